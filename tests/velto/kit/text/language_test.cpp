/*
 * Checks that set_language takes only codes fit to name a folder. The default is "en"; empty,
 * path-like, spaced or overlong codes are refused and leave the current language as it was.
 */
#include "velto/kit/text/language.h"

#include <gtest/gtest.h>

namespace {

TEST(Language, CodesNameFoldersSoOnlyPlainNamesAreTaken)
{
    EXPECT_EQ(velto::kit::language(), "en");
    EXPECT_TRUE(velto::kit::set_language("pt-BR"));
    EXPECT_EQ(velto::kit::language(), "pt-BR");
    for (const char* bad : {"", "../etc", "de/x", "de\\x", "..", "a b", "abcdefghijklmnopqrstuvwxyz0123456"}) {
        EXPECT_FALSE(velto::kit::set_language(bad)) << bad;
        EXPECT_EQ(velto::kit::language(), "pt-BR");
    }
    // Restores "en", since the language is process-wide state.
    EXPECT_TRUE(velto::kit::set_language("en"));
}

}  // namespace
