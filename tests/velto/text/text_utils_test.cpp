/*
 * Checks GUID formatting and the to_lower overloads against fixed strings.
 */
#include "velto/text/text_utils.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

TEST(TextUtils, GuidInRegistryForm)
{
    // Leading zeros in every field must survive: 0x00EF prints as 00EF, and the last eight bytes
    // split two then six.
    const GUID guid{0x0123ABCD, 0x00EF, 0xA0B1, {0x00, 0x9C, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB}};
    std::ostringstream out;
    velto::write_guid(out, guid);
    EXPECT_EQ(out.str(), "{0123ABCD-00EF-A0B1-009C-0123456789AB}");
}

TEST(TextUtils, LowerCaseThroughTheLocale)
{
    std::string text = "Data/XML/Ab1.XmL";
    velto::to_lower(text);
    EXPECT_EQ(text, "data/xml/ab1.xml");
    EXPECT_EQ(velto::to_lower_copy("ÄBC"), "Äbc");  // the classic locale leaves other bytes alone
    std::string out = "longer old text";
    const char range[] = "QWE";
    // The result replaces out whole, so none of its longer old text remains.
    velto::to_lower(range, range + 3, out);
    EXPECT_EQ(out, "qwe");
}

}  // namespace
