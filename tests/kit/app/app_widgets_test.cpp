// The application drives its widget manager: every update step updates the widgets, every drawn
// frame draws them, and screenshots show them.
#include "imagelib/image_lib.h"
#include "kit/app/app_test_fixture.h"
#include "kit/app/dialog.h"
#include "kit/graphics/memory_image.h"
#include "kit/widgets/widget_manager.h"
#include "support/gui_recorders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using app_test::TestApp;
using test_support::EventLog;
using test_support::RecordingWidget;

// Every test starts with a 40 by 30 application in fixed steps of 10 ms and one red
// RecordingWidget at (5,5), 10 by 10, so it covers pixels 5 to 14 on each axis.
class AppWidgets : public ::testing::Test {
protected:
    AppWidgets()
    {
        app_test::use_temporary_user_data();
        app.mAppDataFolder = dir.path().string() + "/";
        app.mWidth = 40;
        app.mHeight = 30;
        app.mIsVariableStep = false;
        app.mFrameTime = 10;
        // Starting the time check at the clock's time means no step is due until a test moves the
        // clock.
        app.mLastTimeCheck = app.clock->now;
        red.SetColor(0, Kit::Color(255, 0, 0));
        red.record_updates = red.record_draws = true;
        app.mWidgetManager->AddWidget(&red);
    }

    test_support::TempDir dir;
    TestApp app;
    EventLog log;
    RecordingWidget red{log, "red", 5, 5, 10, 10};
};

TEST_F(AppWidgets, TheLoopUpdatesAndDrawsTheWidgets)
{
    Kit::MemoryImage screen(nullptr);
    screen.Create(40, 30);
    screen.Clear();
    app.mWidgetManager->mImage = &screen;
    // One frame time later a step is due; the loop stops at the first drawn frame, or after four
    // tries.
    app.clock->now += 10;
    for (int i = 0; i < 4 && app.widgets->draws == 0; ++i)
        EXPECT_TRUE(app.UpdateApp());
    ASSERT_GE(app.widgets->draws, 1);
    const std::vector<std::string> lines = log.take();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "red update");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "red draw"), lines.end());
    const std::uint32_t* bits = screen.GetBits();
    // Pixel (7,7) lies inside the widget, while (20,20) is past its last pixel at 14, so it keeps
    // the cleared value.
    EXPECT_EQ(bits[7 * 40 + 7], 0xFFFF0000u);
    EXPECT_EQ(bits[20 * 40 + 20], 0u);
    // Cleared before `screen` goes out of scope so the manager keeps no pointer to it.
    app.mWidgetManager->mImage = nullptr;
}

TEST_F(AppWidgets, ScreenshotsShowTheWidgets)
{
    const std::string name = app.SaveScreenshot();
    std::unique_ptr<ImageLib::Image> png(ImageLib::ReadPngImage(name));
    ASSERT_NE(png, nullptr);
    ASSERT_EQ(png->GetWidth(), 40);
    // (5,5) and (14,14) are the widget's first and last pixels; (15,15) is just outside.
    EXPECT_EQ(png->GetBits()[5 * 40 + 5], 0xFFFF0000u);
    EXPECT_EQ(png->GetBits()[14 * 40 + 14], 0xFFFF0000u);
    EXPECT_EQ(png->GetBits()[15 * 40 + 15], 0u);
    // Taking a screenshot draws the widgets once and updates nothing.
    EXPECT_EQ(log.take(), std::vector<std::string>{"red draw"});
}

TEST_F(AppWidgets, AHandCursorWidgetSetsTheCursorKindWhileHovered)
{
    red.mDoFinger = true;
    app.mWidgetManager->MouseMove(7, 7);
    // While the pointer is over a widget with mDoFinger set, the cursor kind is 1; moving off it
    // restores 0.
    EXPECT_EQ(app.GetCursorKind(), 1);
    app.mWidgetManager->MouseMove(30, 25);
    EXPECT_EQ(app.GetCursorKind(), 0);
    // A widget outside the tree changes no cursor.
    RecordingWidget detached(log, "detached");
    app.SetCursorKind(3);
    detached.ShowFinger(true);
    EXPECT_EQ(app.GetCursorKind(), 3);
}

TEST_F(AppWidgets, AModalDialogShutsOutTheWidgetsBehindItUntilClosed)
{
    Kit::Dialog* dialog = app.ShowDialog(3, true, L"Header", L"Lines", L"", 0);
    EXPECT_EQ(app.mWidgetManager->mBaseModalWidget, dialog);
    // The modal dialog hides the red widget at (7,7) from hit tests.
    EXPECT_EQ(app.mWidgetManager->GetWidgetAt(7, 7), nullptr);
    app.CloseDialogById(3);
    EXPECT_EQ(app.mWidgetManager->mBaseModalWidget, nullptr);
    EXPECT_FALSE(app.mWidgetManager->HasWidget(dialog));
    EXPECT_EQ(app.mWidgetManager->GetWidgetAt(7, 7), &red);
    // Runs the application's pending deletions before the fixture is torn down.
    app.ProcessSafeDeleteList();
}

}  // namespace
