// The marker list and jump-to-time dialogs run modally over the main window and take its input.
#include "kit/demo/demo_dialogs.h"

#include "kit/app/app_test_fixture.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "platform/message_box.h"
#include "platform/registry/registry.h"
#include "platform/win32/input/virtual_keys.h"

#include <gtest/gtest.h>

namespace {

using app_test::TestApp;

class DemoDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        app_test::use_temporary_user_data();
        platform::clear_message_queue();
        app.mRegKey = "Veltomark\\DialogTest";
        app.Init();
        ASSERT_NE(app.mHWnd, nullptr);
        app.mFrameTime = 10;
        app.mDemoEndTick = 400000;
        app.mUpdateCount = 1000;
        app.mDemoJumpTarget = 0;
    }
    void TearDown() override { platform::clear_message_queue(); }

    void post(UINT msg, WPARAM wparam, LPARAM lparam = 0) { PostMessageW(app.mHWnd, msg, wparam, lparam); }
    void type(const std::string& text)
    {
        for (char c : text)
            post(WM_CHAR, static_cast<unsigned char>(c));
    }

    test_support::TempDir dir;
    app_test::ScopedStoreFile store{dir.file("registry.dat")};
    TestApp app;
};

TEST_F(DemoDialogs, MarkerListJumpsToTheChosenMarker)
{
    app.mDemoMarkers = {{"intro", 200}, {"boss", 40000}, {"end", 399000}};
    post(WM_KEYDOWN, VK_DOWN);
    post(WM_KEYDOWN, VK_DOWN);  // stays on the last line
    post(WM_KEYDOWN, VK_UP);
    post(WM_CHAR, 'a');  // the dialog's, not the widgets'
    post(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(app.ShowMarkerListDialog(), IDOK);
    EXPECT_EQ(app.mDemoJumpTarget, 40000);
    EXPECT_EQ(app.mDemoDialog, nullptr);
    EXPECT_TRUE(app.mDeferredMessages.empty());

    // Closing leaves the target alone.
    post(WM_KEYDOWN, VK_DOWN);
    post(WM_CLOSE, 0);
    EXPECT_EQ(app.ShowMarkerListDialog(), IDCANCEL);
    EXPECT_EQ(app.mDemoJumpTarget, 40000);
}

TEST_F(DemoDialogs, JumpToTimeStartsWithTheLastTimeAndStoresTheNewOne)
{
    app.WriteDemoJumpTime("1:30");
    post(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(app.ShowJumpToTimeDialog(), IDCANCEL);
    EXPECT_EQ(app.mDemoJumpTarget, 0);

    // Typing replaces the selected old time; Backspace takes back one character.
    type("2:05x");
    post(WM_CHAR, '\b');
    post(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(app.ShowJumpToTimeDialog(), IDOK);
    EXPECT_EQ(app.mDemoJumpTarget, 400000 - 126 * 100);
    EXPECT_EQ(app.ReadDemoJumpTime(), "2:05");

    // The stored text is read back as the next dialog's start.
    post(WM_KEYDOWN, VK_RETURN);
    app.mDemoJumpTarget = 0;
    EXPECT_EQ(app.ShowJumpToTimeDialog(), IDOK);
    EXPECT_EQ(app.mDemoJumpTarget, 400000 - 126 * 100);
}

TEST_F(DemoDialogs, TheDialogsDrawTheirLines)
{
    app.mDemoMarkers = {{"boss", 40000}};
    Kit::MarkerListDialog markers(&app);
    Kit::MemoryImage image(&app);
    image.Create(300, 120);
    image.Clear();
    {
        Kit::Graphics g(&image);
        markers.Draw(g, app.EnsureOverlayFont());
    }
    // The frame starts at (10, 10); the selected line is highlighted.
    const std::uint32_t* bits = image.GetBits();
    EXPECT_EQ(bits[0], 0u);
    EXPECT_EQ(bits[12 * 300 + 12], 0xFF0A246Au);  // caption
    int highlighted = 0;
    for (int i = 0; i < 300 * 120; ++i)
        highlighted += bits[i] == 0xFF0A246Au;
    EXPECT_GT(highlighted, 190 * 10);
}

}  // namespace
