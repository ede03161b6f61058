// The main loop's profiler scopes: nested as the loop calls them, counted per entry.
#include "kit/app/app_test_fixture.h"
#include "velto/time/profile.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(AppProfile, LoopScopesNestAndCountUpdates)
{
    app_test::use_temporary_user_data();
    app_test::TestApp app;
    app.mIsVariableStep = false;
    app.mFrameTime = 10;
    app.mLastTimeCheck = app.clock->now;
    velto::profile_reset();
    for (int i = 0; i < 7; ++i)
        app.UpdateApp();
    std::ostringstream out;
    velto::write_profile_report(out, 0.0f);
    const std::string report = out.str();
    // Each scope's line begins with its indentation and name; UpdateFrames runs once per update.
    for (const char* line :
         {"\n  KitAppBase::UpdateAppStep: ", "\n    KitAppBase::UpdateAppStep.UPDATESTATE_MESSAGES: ",
          "\n    KitAppBase::UpdateAppStep.Process: ", "\n      KitAppBase::Process: ",
          "\n        KitAppBase::Process.UPDATESTATE_PROCESS_1: ", "\n          UpdateFrames(): ",
          "\n        KitAppBase::Process.Sleep: "})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    const std::size_t updates = report.find("\n          UpdateFrames(): ");
    ASSERT_NE(updates, std::string::npos);
    const std::string line = report.substr(updates, report.find('\n', updates + 1) - updates);
    EXPECT_NE(line.find(". n: 7. "), std::string::npos) << line;
}

}  // namespace
