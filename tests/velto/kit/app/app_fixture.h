#pragma once
// The GUI application in a temporary program folder: the executable's path points into it, the
// user's folder is another temporary folder, the clock only moves when the test or the loop moves
// it, and the renderer is a stand-in, so the whole life of an application runs headless and
// without sleeping.
#include "kit/app/app_test_fixture.h"
#include "platform/folders.h"
#include "platform/registry/registry.h"
#include "platform/win32/process/command_line.h"
#include "platform/win32/windows/message_queue.h"
#include "support/temp_dir.h"
#include "velto/kit/app/app.h"
#include "velto/kit/config/config_store.h"
#include "velto/kit/io/path_manager.h"
#include "velto/kit/text/language.h"
#include "velto/screens/screen.h"
#include "velto/screens/screen_system.h"

#include <boost/function.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

namespace app_fixture {

// A clock whose every reading moves it on by `step` milliseconds, so that a loop that never
// sleeps still sees time pass; sleeps move it by their length and are recorded.
class SteppingClock : public Kit::AppClock {
public:
    DWORD TimeGetTime() override { return now += step; }
    DWORD GetTickCount() override { return now; }
    void Sleep(DWORD ms) override
    {
        sleeps.push_back(ms);
        now += ms;
    }

    DWORD now = 100000;
    DWORD step = 1;
    std::vector<DWORD> sleeps;
};

// A screen that counts its hooks and runs a call-back from its update.
class CountingScreen : public velto::screens::Screen {
public:
    void on_calculate() override
    {
        ++calculated;
        if (on_step)
            on_step(*this);
    }
    void release_resources() override { ++released; }

    int calculated = 0;
    int released = 0;
    boost::function<void(CountingScreen&)> on_step;
};

class TestApp : public velto::kit::App {
public:
    TestApp()
    {
        mProductName = "PetalinesTest";
        mTitle = L"Test";
        clock = new SteppingClock;
        mClock.reset(clock);
        mLastDrawStart = mLastDrawEnd = clock->now;
        mTimeLoaded = clock->now;
        delete mD3DInterface;
        renderer = new app_test::FakeRenderer(this);
        mD3DInterface = renderer;
    }

    bool is_finished() override
    {
        const velto::screens::ScreenSystem* screens = screen_system();
        return finish_when_empty && screens && screens->is_empty() && screens->commands_done();
    }
    velto::screens::ScreenSystem* create_screen_system() override { return new velto::screens::ScreenSystem; }
    bool can_close() override { return close_allowed; }
    void start_web_statistics() override { ++statistics_started; }
    bool can_write_program_file(const std::string& file) override
    {
        return !program_folder_read_only && App::can_write_program_file(file);
    }

    // Runs updates until the condition holds or `limit` passes of the loop went by.
    template <class Condition>
    bool run_until(Condition condition, int limit = 2000)
    {
        for (int i = 0; i < limit && !mShutdown; ++i) {
            if (condition())
                return true;
            UpdateApp();
        }
        return condition();
    }

    SteppingClock* clock;
    app_test::FakeRenderer* renderer;
    bool finish_when_empty = true;
    bool close_allowed = true;
    // Stands in for a read-only folder where the file system does not refuse (the super-user).
    bool program_folder_read_only = false;
    int statistics_started = 0;
};

// A fresh program folder ("<tmp>/bin", the executable "<tmp>/bin/petalines") and user folder
// ("<tmp>/user") for every test; the current folder and the process-wide settings are restored.
class AppTest : public ::testing::Test {
protected:
    AppTest()
    {
        namespace fs = std::filesystem;
        fs::create_directories(bin());
        saved_cwd_ = fs::current_path();
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            saved_data_home_ = old;
        setenv("XDG_DATA_HOME", dir_.file("user").c_str(), 1);
        // The single-instance lock lives in the runtime folder: a test of its own, so that test
        // programs running side by side never take each other for a running copy (which ends
        // the later one inside Init).
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            saved_runtime_dir_ = old;
        fs::create_directories(dir_.file("run"));
        setenv("XDG_RUNTIME_DIR", dir_.file("run").c_str(), 1);
        platform::override_module_path(bin() + "/petalines");
        platform::set_command_line({"petalines"});
        platform::clear_message_queue();
        platform::registry::set_store_file(dir_.file("registry.dat"));
        velto::kit::PathManager::reset();
        velto::kit::reset_language();
    }
    ~AppTest() override
    {
        std::filesystem::current_path(saved_cwd_);
        platform::override_module_path("");
        platform::reset_command_line();
        platform::registry::set_store_file(dir_.file("unused.dat"));
        velto::kit::PathManager::reset();
        velto::kit::reset_language();
        if (saved_data_home_)
            setenv("XDG_DATA_HOME", saved_data_home_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        if (saved_runtime_dir_)
            setenv("XDG_RUNTIME_DIR", saved_runtime_dir_->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }

    std::string bin() const { return dir_.file("bin"); }
    std::string program_file(const std::string& name) const { return bin() + "/" + name; }
    // The product folder of the publisher "veltomark".
    std::string user_file(const std::string& name) const
    {
        return dir_.file("user") + "/Veltomark/PetalinesTest/veltomark/" + name;
    }
    void write_program_file(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(program_file(name)).parent_path());
        test_support::write_file(program_file(name), bytes);
    }
    // An application configuration with the given attributes of "app".
    void write_app_config(const std::string& attributes) const
    {
        write_program_file("config/config.cfg.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<root>\r\n"
                                                    "  <app " +
                                                        attributes + "/>\r\n</root>\r\n");
    }

    test_support::TempDir dir_;

private:
    std::filesystem::path saved_cwd_;
    std::optional<std::string> saved_data_home_;
    std::optional<std::string> saved_runtime_dir_;
};

}  // namespace app_fixture
