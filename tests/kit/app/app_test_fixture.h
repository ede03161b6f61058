#pragma once
// Test doubles for the application object: a clock that only moves when the loop sleeps (or the
// test moves it), a widget manager that counts and records what it is asked, a renderer whose
// set-up can fail, and an application that counts its hooks.
#include "kit/app/app_clock.h"
#include "kit/app/kit_app_base.h"
#include "kit/graphics/memory_image.h"
#include "kit/renderer/d3d_interface.h"
#include "kit/resources/resource_image.h"
#include "kit/widgets/widget_manager.h"
#include "platform/registry/registry.h"
#include "platform/win32/process/command_line.h"
#include "platform/win32/windows/message_queue.h"
#include "resources/group_resource_manager.h"
#include "support/temp_dir.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace app_test {

class FakeClock : public Kit::AppClock {
public:
    DWORD TimeGetTime() override { return now; }
    DWORD GetTickCount() override { return now; }
    void Sleep(DWORD ms) override
    {
        sleeps.push_back(ms);
        if (events)
            events->push_back(std::string(1, 'S').append(std::to_string(ms)));
        now += ms;
    }

    DWORD now = 100000;
    std::vector<DWORD> sleeps;
    std::vector<std::string>* events = nullptr;
};

class CountingWidgetManager : public Kit::WidgetManager {
public:
    explicit CountingWidgetManager(Kit::KitAppBase* app) : WidgetManager(app) {}

    // The real update and draw run; the answers are the test's.
    bool UpdateFrame() override
    {
        WidgetManager::UpdateFrame();
        ++updates;
        events.push_back("U");
        if (on_update)
            on_update();
        return update_result;
    }
    bool DrawScreen() override
    {
        WidgetManager::DrawScreen();
        ++draws;
        events.push_back("D");
        if (on_draw)
            on_draw();
        return draw_result;
    }
    bool MouseMove(int x, int y) override
    {
        WidgetManager::MouseMove(x, y);
        input.push_back("move " + std::to_string(x) + "," + std::to_string(y));
        return true;
    }
    bool MouseDown(int x, int y, int clicks) override
    {
        WidgetManager::MouseDown(x, y, clicks);
        input.push_back("down " + std::to_string(clicks));
        return true;
    }
    bool MouseUp(int x, int y, int clicks) override
    {
        WidgetManager::MouseUp(x, y, clicks);
        input.push_back("up " + std::to_string(clicks));
        return true;
    }
    bool MouseWheel(int delta) override
    {
        input.push_back("wheel " + std::to_string(delta));
        return true;
    }
    bool MouseExit(int x, int y) override
    {
        input.push_back("exit " + std::to_string(x) + "," + std::to_string(y));
        return true;
    }
    bool KeyDown(int key) override
    {
        WidgetManager::KeyDown(key);
        input.push_back("key " + std::to_string(key));
        return true;
    }
    bool KeyUp(int key) override
    {
        WidgetManager::KeyUp(key);
        input.push_back("keyup " + std::to_string(key));
        return true;
    }
    bool KeyChar(wchar_t c) override
    {
        WidgetManager::KeyChar(c);
        input.push_back("char " + std::to_string(static_cast<int>(c)));
        return true;
    }
    void GotFocus() override { input.push_back("gotfocus"); }
    void ReleaseAllKeys() override
    {
        WidgetManager::ReleaseAllKeys();
        input.push_back("releasekeys");
    }
    void MarkAllDirty() override { ++mark_dirty; }
    void SysColorChangedAll() override { ++sys_color; }

    int updates = 0;
    int draws = 0;
    int mark_dirty = 0;
    int sys_color = 0;
    bool update_result = false;
    bool draw_result = true;
    std::function<void()> on_update;
    std::function<void()> on_draw;
    std::vector<std::string> events;
    std::vector<std::string> input;
};

class FakeRenderer : public Kit::D3DInterface {
public:
    explicit FakeRenderer(Kit::KitAppBase* app) : D3DInterface(app) {}

    bool Setup(HWND hwnd, bool windowed) override
    {
        setups.push_back(windowed);
        mHWnd = hwnd;
        mIsWindowed = windowed;
        mWidth = mApp->mWidth;
        mHeight = mApp->mHeight;
        RECT client{0, 0, 0, 0};
        GetClientRect(hwnd, &client);
        mDisplayWidth = client.right;
        mDisplayHeight = client.bottom;
        mPresentationRect = RECT{0, 0, mDisplayWidth, mDisplayHeight};
        mRefreshRate = refresh_rate;
        return windowed ? windowed_ok : full_screen_ok;
    }
    // Records whether the window the renderer is bound to still existed when it let go of it.
    void CloseScene() override
    {
        closed_on_live_window.push_back(!mHWnd || IsWindow(mHWnd));
        D3DInterface::CloseScene();
    }
    bool Present(const RECT*) override
    {
        ++presents;
        if (on_present)
            on_present();
        return true;
    }

    bool windowed_ok = true;
    bool full_screen_ok = true;
    int refresh_rate = 60;
    int presents = 0;
    std::function<void()> on_present;
    std::vector<bool> setups;
    std::vector<bool> closed_on_live_window;
};

class TestApp : public Kit::KitAppBase {
public:
    TestApp()
    {
        // Init parses the command line: the test program's own arguments are not the game's.
        platform::set_command_line({"petalines"});
        mProductName = "PetalinesTest";
        mCompanyName = "Veltomark";
        mTitle = L"Test";
        clock = new FakeClock;
        mClock.reset(clock);
        mLastDrawStart = mLastDrawEnd = clock->now;
        mTimeLoaded = clock->now;
        delete mWidgetManager;
        widgets = new CountingWidgetManager(this);
        mWidgetManager = widgets;
        delete mD3DInterface;
        renderer = new FakeRenderer(this);
        mD3DInterface = renderer;
    }

    bool KeepWorkingDirectory(const std::string&) override { return true; }
    void GotFocusHook() override { ++got_focus; }
    void LostFocusHook() override { ++lost_focus; }
    void CloseRequestHook() override { ++close_requests; }
    bool KeyDownHook(int key, bool, bool) override { return key == swallowed_key; }

    FakeClock* clock;
    CountingWidgetManager* widgets;
    FakeRenderer* renderer;
    int got_focus = 0;
    int lost_focus = 0;
    int close_requests = 0;
    int swallowed_key = -1;
};

// Every application test keeps its data and lock files in a temporary folder, its user-data and
// runtime folder. A death test's child process takes its parent's folder, which the parent
// removes: a child that dies cannot remove one of its own.
inline const std::string& use_temporary_user_data()
{
    static const std::string folder = [] {
        const char* inherited = std::getenv("PETALINES_TEST_USER_DATA");
        if (inherited && std::filesystem::is_directory(inherited))
            return std::string(inherited);
        static test_support::TempDir dir;
        setenv("PETALINES_TEST_USER_DATA", dir.path().c_str(), 1);
        return dir.path().string();
    }();
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    return folder;
}

// Points the settings store at a test's file for the scope, then at a file of the program's
// temporary user-data folder: a later write never brings a removed test folder back.
class ScopedStoreFile {
public:
    explicit ScopedStoreFile(const std::string& file) { platform::registry::set_store_file(file); }
    ~ScopedStoreFile() { platform::registry::set_store_file(use_temporary_user_data() + "/registry.dat"); }
    ScopedStoreFile(const ScopedStoreFile&) = delete;
    ScopedStoreFile& operator=(const ScopedStoreFile&) = delete;
};

// Gives the application a caching group resource manager in place of its plain one, started
// without state file and without threads.
inline void use_group_resource_manager(Kit::KitAppBase& app)
{
    app.DestroyGroupResourceManager();
    auto* manager = new velto::resources::GroupResourceManager;
    manager->set_threads_enabled(false);
    manager->start("", "", 0);
    app.mGroupResourceManager = manager;
}

// An image resource holding a new memory image (or none).
inline boost::shared_ptr<Kit::ResourceImage> image_resource(const std::string& path, bool with_image = true)
{
    auto resource = boost::make_shared<Kit::ResourceImage>(path, "");
    if (with_image)
        resource->mImage = boost::make_shared<Kit::MemoryImage>(nullptr);
    return resource;
}

}  // namespace app_test
