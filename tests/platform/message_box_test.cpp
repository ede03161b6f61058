#include "platform/message_box.h"

#include "platform/debug_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MessageBox, HeadlessRunsReturnTheDefaultButtonAtOnce)
{
    ASSERT_FALSE(platform::has_display());  // the tests run with the offscreen driver
    struct Case {
        unsigned type;
        int expected;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_OKCANCEL | MB_ICONERROR | MB_TOPMOST, IDOK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.expected) << c.type;
}

TEST(MessageBox, HandlerReplacesTheBox)
{
    std::string seen;
    platform::set_message_box_handler([&](const std::string& text, const std::string& caption, unsigned) {
        seen = caption + ":" + text;
        return IDCANCEL;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "body", "title", MB_OKCANCEL), IDCANCEL);
    platform::set_message_box_handler(nullptr);
    EXPECT_EQ(seen, "title:body");
}

TEST(DebugOutput, CaptureStandsInForADebugger)
{
    std::vector<std::string> seen;
    platform::set_debug_output_capture([&](std::string_view text) { seen.emplace_back(text); });
    EXPECT_TRUE(IsDebuggerPresent());
    OutputDebugStringA("one");
    // A null string is dropped rather than captured.
    OutputDebugStringA(nullptr);
    platform::set_debug_output_capture(nullptr);
    OutputDebugStringA("not captured");
    EXPECT_EQ(seen, std::vector<std::string>{"one"});
}

}  // namespace
