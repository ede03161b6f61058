#include "kit/app/app_test_fixture.h"
#include "kit/app/cursors.h"
#include "kit/graphics/memory_image.h"
#include "kit/renderer/cursor_image_drawer.h"
#include "platform/clock.h"
#include "platform/win32/input/input.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class Cursors : public ::testing::Test {
protected:
    Cursors()
    {
        app_test::use_temporary_user_data();
        app.mHandCursor = hand = Kit::CreateCursorFromMasks(Kit::HandCursorMasks());
        app.mDraggingCursor = dragging = Kit::CreateCursorFromMasks(Kit::DraggingCursorMasks());
        app.mMouseIn = true;
    }
    ~Cursors() override { SetCursor(nullptr); }

    // The drawer the renderer holds, or null.
    Kit::Image* drawn() const
    {
        auto* drawer = dynamic_cast<Kit::CursorImageDrawer*>(app.renderer->mCursorDrawer.get());
        return drawer ? drawer->GetImage() : nullptr;
    }

    app_test::TestApp app;
    HCURSOR hand, dragging;
    Kit::MemoryImage image{nullptr};
};

TEST_F(Cursors, KindsWithoutImagesShowTheirSystemCursor)
{
    const struct {
        int kind;
        HCURSOR cursor;
    } cases[] = {
        {0, LoadCursorA(nullptr, IDC_ARROW)}, {1, hand},     {2, dragging}, {3, LoadCursorA(nullptr, IDC_IBEAM)},
        {10, LoadCursorA(nullptr, IDC_WAIT)}, {11, nullptr}, {12, nullptr}, {40, LoadCursorA(nullptr, IDC_ARROW)},
    };
    for (const auto& c : cases) {
        app.SetCursorKind(c.kind);
        EXPECT_EQ(app.GetCursorKind(), c.kind);
        EXPECT_EQ(GetCursor(), c.cursor) << c.kind;
        EXPECT_TRUE(app.mSysCursor);
        EXPECT_EQ(drawn(), nullptr);
    }
}

TEST_F(Cursors, AnImageIsDrawnForKind12OrWhenCustomCursorsAreOn)
{
    app.SetCursorImage(1, &image);
    app.SetCursorKind(1);
    EXPECT_EQ(GetCursor(), hand);  // custom cursors off: the system's hand
    EXPECT_EQ(drawn(), nullptr);

    app.mForceDraw = false;
    app.SetForceCustomCursor(true);
    EXPECT_EQ(drawn(), &image);
    EXPECT_EQ(GetCursor(), nullptr);  // the drawn cursor replaces the system one
    EXPECT_FALSE(app.mSysCursor);
    EXPECT_TRUE(app.mForceDraw);  // the next frame presents the change

    app.SetForceCustomCursor(false);
    app.SetCursorImage(12, &image);
    app.SetCursorKind(12);
    EXPECT_EQ(drawn(), &image);
    EXPECT_FALSE(app.mSysCursor);
}

TEST_F(Cursors, LeavingTheWindowShowsTheArrowAndRemovesTheDrawnCursor)
{
    app.SetCursorImage(12, &image);
    app.SetCursorKind(12);
    ASSERT_EQ(drawn(), &image);
    app.mMouseIn = false;
    app.ApplyCursor();
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(drawn(), nullptr);
    EXPECT_TRUE(app.mSysCursor);

    app.mMouseIn = true;
    app.mHidden = true;
    app.ApplyCursor();
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

TEST_F(Cursors, ADemoReplayDrawsTheImageAndBarsTheRealMouse)
{
    app.SetCursorImage(1, &image);
    app.mPlayingDemo = true;
    // Without a main window the client area starts at the screen origin.
    POINT mouse{0, 0};
    GetCursorPos(&mouse);
    ASSERT_GE(mouse.x, 0);
    ASSERT_GE(mouse.y, 0);
    app.mWidth = mouse.x + 1;
    app.mHeight = mouse.y + 1;
    app.SetCursorKind(1);  // custom cursors are off, yet the replay draws the recorded cursor
    EXPECT_EQ(drawn(), &image);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_NO));
    EXPECT_FALSE(app.mSysCursor);

    app.mWidth = mouse.x;  // the real mouse now lies right of the client area
    app.ApplyCursor();
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(drawn(), &image);

    app.mDemoLoadingMode = true;  // loading mode: no replay, the system's hand again
    app.ApplyCursor();
    EXPECT_EQ(GetCursor(), hand);
    EXPECT_EQ(drawn(), nullptr);
}

TEST_F(Cursors, KindsBeyondTheTableTakeNoImage)
{
    app.SetCursorImage(13, &image);
    app.SetCursorImage(-1, &image);
    for (const auto& drawer : app.mCursorDrawers)
        EXPECT_FALSE(drawer);
}

TEST_F(Cursors, TheCursorThreadFollowsTheMouseUntilShutdown)
{
    app.renderer->mCursorPos.Set(-5, -5);
    app.StartCursorThread();
    EXPECT_TRUE(app.mCursorThreadRunning);
    app.StartCursorThread();  // once only
    int x = -5, y = -5;
    for (int i = 0; i < 500 && x == -5; ++i) {
        Sleep(2);
        app.renderer->mCursorPos.Get(x, y);
    }
    EXPECT_NE(x, -5);
    app.Shutdown();  // waits for the thread
    EXPECT_FALSE(app.mCursorThreadRunning);
}

TEST_F(Cursors, DuringAReplayTheCursorThreadFollowsTheRecordedMouse)
{
    app.mPlayingDemo = true;
    app.mDemoMouseX = 321;
    app.mDemoMouseY = -7;
    app.StartCursorThread();
    int x = 0, y = 0;
    for (int i = 0; i < 500 && x != 321; ++i) {
        Sleep(2);
        app.renderer->mCursorPos.Get(x, y);
    }
    app.Shutdown();
    EXPECT_EQ(x, 321);
    EXPECT_EQ(y, -7);
}

TEST(CursorMapping, RemappingWhileTheRectanglesChangeUsesOneWholeMapping)
{
    // The cursor thread remaps while a screen-mode switch sets new rectangles. The point
    // (400, 300) maps to (400, 300) under the first mapping and to (600, 500) under the second;
    // anything else mixes the two.
    Kit::WidgetManager widgets(nullptr);
    const Kit::Rect app_rect(0, 0, 800, 600);
    const Kit::Rect windows[2] = {{0, 0, 800, 600}, {100, 50, 400, 300}};
    widgets.SetScreenRects(app_rect, windows[0]);
    std::atomic<bool> done{false};
    std::thread main_thread([&] {
        for (int i = 0; i < 200000; ++i)
            widgets.SetScreenRects(app_rect, windows[i % 2]);
        done = true;
    });
    int mixed = 0;
    while (!done) {
        int x = 400, y = 300;
        widgets.RemapMouse(x, y);
        mixed += !((x == 400 && y == 300) || (x == 600 && y == 500));
    }
    main_thread.join();
    EXPECT_EQ(mixed, 0);
}

}  // namespace
