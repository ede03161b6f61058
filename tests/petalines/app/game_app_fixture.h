#pragma once
// The game's application object headless in a temporary program folder (see app_fixture.h),
// recording the volumes, screen-mode switches and cursor applications it is asked for, in order.
#include "petalines/app/app.h"
#include "velto/kit/app/app_fixture.h"

#include <string>
#include <vector>

namespace game_app_fixture {

class GameApp : public velto::petalines::App {
public:
    GameApp()
    {
        clock = new app_fixture::SteppingClock;
        mClock.reset(clock);
        mLastDrawStart = mLastDrawEnd = clock->now;
        mTimeLoaded = clock->now;
        delete mD3DInterface;
        renderer = new app_test::FakeRenderer(this);
        mD3DInterface = renderer;
        mWidth = 800;
        mHeight = 600;
    }

    void SetMusicVolume(double volume) override
    {
        calls.push_back("music " + std::to_string(volume));
        App::SetMusicVolume(volume);
    }
    void SetSfxVolume(double volume) override
    {
        calls.push_back("sfx " + std::to_string(volume));
        App::SetSfxVolume(volume);
    }
    void SwitchScreenMode(bool windowed, bool is_3d, bool force) override
    {
        calls.push_back(std::string("switch ") + (windowed ? "windowed" : "full") + (is_3d ? " 3d" : " no-3d"));
        App::SwitchScreenMode(windowed, is_3d, force);
    }
    void ApplyCursor() override
    {
        calls.push_back(std::string("cursor ") + (mCustomCursorsEnabled ? "custom" : "system"));
        App::ApplyCursor();
    }

    // Runs updates until the condition holds or `limit` updates went by.
    template <class Condition>
    bool run_until(Condition condition, int limit)
    {
        for (int i = 0; i < limit && !mShutdown; ++i) {
            if (condition())
                return true;
            UpdateApp();
        }
        return condition();
    }

    app_fixture::SteppingClock* clock;
    app_test::FakeRenderer* renderer;
    std::vector<std::string> calls;
};

// The user configuration shipped beside the program with these attributes of "options".
inline std::string user_config_with(const std::string& attributes)
{
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<root>\r\n  <options " + attributes +
           "/>\r\n</root>\r\n";
}

}  // namespace game_app_fixture
