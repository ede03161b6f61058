// The GUI application's life in a temporary program folder: the documents of a first start, the
// frame time from the configuration, the screen step, the shut-down order, the inactive-window
// throttle, refused closes, a termination request while the screens never settle and a read-only
// program folder.
#include "kit/app/dialog.h"
#include "kit/raster/triangle_rasterizer.h"
#include "kit/sound/dsound_manager.h"
#include "properties/properties.h"
#include "resources/group_resource_manager.h"
#include "support/bounded_child.h"
#include "velto/kit/app/app_fixture.h"
#include "velto/kit/app/detail/program_documents.h"
#include "velto/kit/app/window_screens.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/io/path_manager.h"
#include "velto/kit/net/curl_global.h"
#include "velto/log_capture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_fixture::AppTest;
using app_fixture::CountingScreen;
using app_fixture::TestApp;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string read_if_exists(const std::string& file)
{
    return fs::exists(file) ? test_support::read_file(file) : std::string();
}

TEST_F(AppTest, FirstStartCreatesThePublisherDocumentAndBothConfigurations)
{
    {
        TestApp app;
        app.Init();
        ASSERT_FALSE(app.mShutdown);
        EXPECT_EQ(app.publisher(), "veltomark");
        EXPECT_EQ(velto::kit::language(), "en");
        EXPECT_EQ(app.statistics_started, 1);
        EXPECT_EQ(app.mRegKey, "Veltomark\\PetalinesTest");
        EXPECT_EQ(app.app_config_path(), program_file("config/config.cfg.xml"));
        EXPECT_EQ(app.user_config_path(), user_file("config/config_user.cfg.xml"));
        EXPECT_TRUE(velto::kit::net::CurlGlobal::active());
    }
    EXPECT_FALSE(velto::kit::net::CurlGlobal::active());

    const std::string publisher = read_if_exists(program_file("publisher/app.xml"));
    EXPECT_TRUE(contains(publisher, "language=\"en\"")) << publisher;
    EXPECT_TRUE(contains(publisher, "publisher=\"veltomark\"")) << publisher;

    const std::string config = read_if_exists(program_file("config/config.cfg.xml"));
    for (const char* attribute : {"dt=\"0.0320000015\"", "dt_fixed=\"false\"", "allow_sleep=\"true\"",
                                  "mouse_hover_time=\"-1\"", "grm_create=\"false\""})
        EXPECT_TRUE(contains(config, attribute)) << attribute << "\n" << config;
    EXPECT_TRUE(fs::exists(user_file("config/config_user.cfg.xml")));
    // Nothing of the user's lands in the program folder.
    EXPECT_FALSE(fs::exists(program_file("config/config_user.cfg.xml")));
    EXPECT_FALSE(fs::exists(program_file("grm.dat")));
    EXPECT_TRUE(fs::exists(user_file("grm.dat")));
}

TEST_F(AppTest, DocumentsThatHoldEverythingAreNotWrittenAgain)
{
    // Hand-written layouts, which a rewrite would change.
    const std::string publisher = "<app language=\"de\" publisher=\"acme\"/>\n";
    const std::string config =
        "<root><app dt=\"0.02\" dt_fixed=\"true\" allow_sleep=\"true\" mouse_hover_time=\"-1\" grm_create=\"false\" "
        "use_visual_property_holders=\"false\" save_window_pos=\"false\" create_missing_sounds=\"false\"/></root>\n";
    write_program_file("publisher/app.xml", publisher);
    write_program_file("config/config.cfg.xml", config);
    {
        TestApp app;
        app.Init();
        EXPECT_EQ(app.publisher(), "acme");
        EXPECT_EQ(velto::kit::language(), "de");
        EXPECT_EQ(app.frame_time(), 20);
    }
    EXPECT_EQ(test_support::read_file(program_file("publisher/app.xml")), publisher);
    EXPECT_EQ(test_support::read_file(program_file("config/config.cfg.xml")), config);
    EXPECT_TRUE(fs::exists(dir_.file("user/Veltomark/PetalinesTest/acme/config/config_user.cfg.xml")));
}

TEST_F(AppTest, AMissingAttributeIsAddedToThePublisherDocument)
{
    write_program_file("publisher/app.xml", "<app publisher=\"acme\"/>\n");
    TestApp app;
    app.Init();
    EXPECT_EQ(app.publisher(), "acme");
    const std::string publisher = test_support::read_file(program_file("publisher/app.xml"));
    EXPECT_TRUE(contains(publisher, "language=\"en\"")) << publisher;
    EXPECT_TRUE(contains(publisher, "publisher=\"acme\"")) << publisher;
}

// A damaged document is neither used nor overwritten; names that would leave the user's folder
// are refused.
TEST_F(AppTest, ADamagedOrUnsafePublisherDocumentIsNotTrusted)
{
    const std::string damaged = "<app language=\"de\" publisher=\"acme\"><unclosed></app>";
    write_program_file("publisher/app.xml", damaged);
    {
        DefaultLogCapture log;
        TestApp app;
        app.Init();
        EXPECT_EQ(app.publisher(), "");
        EXPECT_EQ(velto::kit::language(), "en");
        EXPECT_TRUE(contains(log.text(), "Cannot read ./publisher/app.xml")) << log.text();
    }
    EXPECT_EQ(test_support::read_file(program_file("publisher/app.xml")), damaged);

    velto::kit::PathManager::reset();
    velto::kit::reset_language();
    write_program_file("publisher/app.xml", "<app language=\"../de\" publisher=\"../../x\"/>\n");
    TestApp app;
    app.Init();
    EXPECT_EQ(app.publisher(), "veltomark");
    EXPECT_EQ(velto::kit::language(), "en");
    EXPECT_EQ(velto::kit::PathManager::postfix(), "Veltomark/PetalinesTest/veltomark");
}

struct StepCase {
    const char* dt;
    const char* fixed;
    std::int64_t milliseconds;
};

TEST_F(AppTest, TheStepComesFromTheConfiguredFrameTime)
{
    const StepCase cases[] = {
        {"0.032", "false", 32},
        {"0.0004", "true", 1},
        {"0.0166", "true", 17},
        {"0", "false", 1},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.dt);
        write_app_config(std::string("dt=\"") + c.dt + "\" dt_fixed=\"" + c.fixed + "\" allow_sleep=\"false\"");
        TestApp app;
        app.Init();
        const bool fixed = std::string(c.fixed) == "true";
        EXPECT_EQ(app.mFrameTime, c.milliseconds);
        EXPECT_EQ(app.frame_time(), c.milliseconds);
        EXPECT_EQ(app.fixed_step(), fixed);
        EXPECT_EQ(app.mIsVariableStep, !fixed);
        EXPECT_FALSE(app.mAllowSleep);

        // In fixed steps the screens see exactly the configured step.
        if (fixed) {
            auto screen = boost::make_shared<CountingScreen>();
            std::vector<std::int64_t> seen;
            std::vector<float> seconds;
            screen->on_step = [&](CountingScreen&) {
                seen.push_back(app.frame_time());
                seconds.push_back(app.step_seconds());
            };
            app.screen_system()->push(screen);
            ASSERT_TRUE(app.run_until([&] { return screen->calculated >= 3; }));
            for (std::size_t i = 0; i < seen.size(); ++i) {
                EXPECT_EQ(seen[i], c.milliseconds);
                EXPECT_FLOAT_EQ(seconds[i], static_cast<float>(c.milliseconds) / 1000.0f);
            }
        }
        velto::kit::PathManager::reset();
    }
}

TEST_F(AppTest, TheRasteriserTableIsFilledByInit)
{
    std::fill(std::begin(Kit::gTriangleRasterizers), std::end(Kit::gTriangleRasterizers), nullptr);
    TestApp app;
    app.Init();
    EXPECT_TRUE(std::all_of(std::begin(Kit::gTriangleRasterizers), std::end(Kit::gTriangleRasterizers),
                            [](Kit::TriangleRasterizer r) { return r != nullptr; }));
}

std::string property_value(velto::properties::PropertyManager* manager, const std::string& path,
                           const std::string& name)
{
    velto::properties::Properties* set = manager ? manager->properties(path) : nullptr;
    velto::properties::Property* property = set ? set->property(name) : nullptr;
    return property ? property->value() : "<none>";
}

// A selecter that tells what the application registers and unregisters, in order.
class RecordingSelecter : public velto::kit::PropertyManagerSelecter {
public:
    explicit RecordingSelecter(std::vector<std::string>* calls) : calls_(calls) {}
    void register_property_manager(std::string id, const std::string& file) override
    {
        calls_->push_back("+" + id + " " + file);
        PropertyManagerSelecter::register_property_manager(id, file);
    }
    void unregister_property_manager(std::string id) override
    {
        calls_->push_back("-" + id);
        PropertyManagerSelecter::unregister_property_manager(id);
    }

private:
    std::vector<std::string>* calls_;
};

// The record outlives the application: the base's destructor unregisters the managers.
class SelecterApp : public TestApp {
public:
    explicit SelecterApp(std::vector<std::string>* calls) : calls_(calls) {}
    boost::shared_ptr<velto::kit::PropertyManagerSelecter> create_property_manager_selecter() override
    {
        calls_->push_back("made");
        return boost::make_shared<RecordingSelecter>(calls_);
    }

private:
    std::vector<std::string>* calls_;
};

// The application owns the property managers: Init installs its selecter and registers the
// common and the language manager with the files set before it; the end unregisters both (each
// saves its edits) and removes the selecter.
TEST_F(AppTest, InitRegistersThePropertyManagersAndTheEndLetsThemGo)
{
    write_program_file("xml/properties.xml", "<a x=\"1\"/>");
    write_program_file("xml/properties_de.xml", "<b y=\"2\"/>");
    std::vector<std::string> calls;
    {
        SelecterApp app(&calls);
        app.set_lang_properties_file("xml/properties_de.xml");
        app.Init();
        EXPECT_EQ(calls, (std::vector<std::string>{"made", "+common_property_manager_id xml/properties.xml",
                                                   "+lang_property_manager_id xml/properties_de.xml"}));
        ASSERT_TRUE(velto::kit::property_manager_selecter());
        EXPECT_EQ(property_value(velto::kit::common_property_manager(), "a", "x"), "1");
        EXPECT_EQ(property_value(velto::kit::lang_property_manager(), "b", "y"), "2");
        velto::kit::common_property_manager()->properties("a")->property("x")->set_value("7");
        calls.clear();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"-common_property_manager_id", "-lang_property_manager_id"}));
    EXPECT_EQ(velto::kit::property_manager_selecter(), nullptr);
    EXPECT_NE(test_support::read_file(program_file("xml/properties.xml")).find("x=\"7\""), std::string::npos);
    EXPECT_EQ(test_support::read_file(program_file("xml/properties_de.xml")), "<b y=\"2\"/>");
}

// A properties file that does not parse is left as it is; its id still reaches an empty manager
// and the program starts.
TEST_F(AppTest, ADamagedPropertiesFileGivesAnEmptyManager)
{
    const std::string damaged = "<a>\n<b x=\"1\">\n</a>";
    write_program_file("xml/properties.xml", damaged);
    {
        DefaultLogCapture log;
        TestApp app;
        app.Init();
        ASSERT_FALSE(app.mShutdown);
        EXPECT_TRUE(contains(log.text(), "Cannot load the properties xml/properties.xml")) << log.text();
        ASSERT_TRUE(velto::kit::common_property_manager());
        EXPECT_EQ(property_value(velto::kit::common_property_manager(), "a", "x"), "<none>");
        ASSERT_TRUE(velto::kit::lang_property_manager());
        ASSERT_TRUE(app.screen_system());
    }
    EXPECT_EQ(test_support::read_file(program_file("xml/properties.xml")), damaged);
}

// Scenes and sounds are group resources of their own types, and decoded sounds are cached in the
// user's folder.
TEST_F(AppTest, InitRegistersTheSceneAndSoundLoadersAndCachesSoundsPerUser)
{
    TestApp app;
    app.Init();
    ASSERT_TRUE(app.mGroupResourceManager);
    EXPECT_TRUE(app.mGroupResourceManager->loader("velto::kit::sound"));
    EXPECT_TRUE(app.mGroupResourceManager->loader("a3d::animation"));
    EXPECT_TRUE(app.mGroupResourceManager->loader("kit::image"));
    auto* sounds = dynamic_cast<Kit::DSoundManager*>(app.mSoundManager);
    ASSERT_TRUE(sounds);
    EXPECT_EQ(sounds->mCacheFolder, velto::kit::PathManager::make_path("cached"));
}

TEST_F(AppTest, PoppingTheLastScreenShutsDownInOrderAndKeepsTheState)
{
    DefaultLogCapture log;
    {
        TestApp app;
        app.Init();
        ASSERT_NE(app.group_resource_manager(), nullptr);
        EXPECT_EQ(app.group_resource_manager()->loader_count(), 4);
        auto screen = boost::make_shared<CountingScreen>();
        screen->on_step = [](CountingScreen& s) {
            if (s.calculated == 3)
                s.close();
        };
        app.screen_system()->push(screen);
        velto::kit::user_config()->set_int("options/@music_volume", 7);
        ASSERT_TRUE(app.run_until([&] { return app.mShutdown.load(); }));
        EXPECT_EQ(screen->calculated, 3);
        EXPECT_EQ(screen->released, 1);
        EXPECT_TRUE(app.screen_system()->is_empty());
        EXPECT_FALSE(contains(log.text(), "kit::~App()"));
    }
    const std::string text = log.text();
    const std::size_t app_line = text.find("kit::~App()");
    const std::size_t screens_line = text.find("screens::~ScreenSystem_Impl_");
    ASSERT_NE(app_line, std::string::npos) << text;
    ASSERT_NE(screens_line, std::string::npos) << text;
    EXPECT_LT(app_line, screens_line);
    EXPECT_TRUE(fs::exists(user_file("grm.dat")));
    EXPECT_TRUE(contains(read_if_exists(user_file("config/config_user.cfg.xml")), "music_volume=\"7\""));
}

// Screens still on the stack at exit are dropped without their hooks, and the widgets go with
// the application.
TEST_F(AppTest, DestructionDiscardsTheScreensWithoutTheirHooks)
{
    auto screen = boost::make_shared<CountingScreen>();
    {
        TestApp app;
        app.Init();
        app.screen_system()->push(screen);
        ASSERT_TRUE(app.run_until([&] { return screen->calculated >= 1; }));
        EXPECT_FALSE(app.mWidgetManager->mWidgets.empty());
    }
    EXPECT_EQ(screen->released, 0);
}

// A dialog still open at exit is a widget of the manager and a dialog of the framework: it is
// deleted once.
class CountedDialog : public Kit::Dialog {
public:
    explicit CountedDialog(int* deleted)
        : Dialog(nullptr, nullptr, 5, false, L"header", L"lines", L"footer", 0), deleted_(deleted)
    {
        Resize(10, 10, 100, 50);
    }
    ~CountedDialog() override { ++*deleted_; }

private:
    int* deleted_;
};

TEST_F(AppTest, AnOpenDialogIsDeletedOnceAtExit)
{
    int deleted = 0;
    {
        TestApp app;
        app.Init();
        app.AddDialogWithId(5, new CountedDialog(&deleted));
    }
    EXPECT_EQ(deleted, 1);
}

// An application that never started writes nothing anywhere.
TEST_F(AppTest, AnApplicationThatNeverStartedWritesNothing)
{
    {
        TestApp app;
    }
    // (The log may open beside the program; no document is written.)
    for (const char* name : {"publisher", "config", "data", "grm.dat"})
        EXPECT_FALSE(fs::exists(program_file(name))) << name;
    EXPECT_FALSE(fs::exists(dir_.file("user/Veltomark")));
}

TEST_F(AppTest, AnInactiveWindowIsThrottledAfterFiveSeconds)
{
    // Without the framework's own sleeps every sleep is the throttle's.
    write_app_config("allow_sleep=\"false\" dt_fixed=\"false\"");
    TestApp app;
    app.finish_when_empty = false;
    app.Init();
    auto update = [&](bool active) {
        app.mActive = active;
        app.UpdateApp();
    };

    const DWORD start = app.clock->now;
    while (app.clock->now - start < 7000)
        update(true);
    EXPECT_TRUE(app.clock->sleeps.empty());

    const DWORD inactive = app.clock->now;
    while (app.clock->now - inactive < 4900)
        update(false);
    EXPECT_TRUE(app.clock->sleeps.empty());
    while (app.clock->now - inactive < 5200)
        update(false);
    ASSERT_FALSE(app.clock->sleeps.empty());
    // Once it began, every update sleeps 10 ms.
    const std::size_t before = app.clock->sleeps.size();
    for (int i = 0; i < 5; ++i)
        update(false);
    EXPECT_EQ(app.clock->sleeps.size(), before + 5);
    EXPECT_TRUE(std::all_of(app.clock->sleeps.begin(), app.clock->sleeps.end(), [](DWORD ms) { return ms == 10; }));

    // Activation stops it at once; the next inactive spell counts from zero.
    update(true);
    const std::size_t after_activation = app.clock->sleeps.size();
    EXPECT_EQ(after_activation, before + 5);
    const DWORD again = app.clock->now;
    while (app.clock->now - again < 4900)
        update(false);
    EXPECT_EQ(app.clock->sleeps.size(), after_activation);
}

TEST_F(AppTest, ACloseRequestIsRefusedWhileTheProgramSaysSo)
{
    TestApp app;
    app.Init();
    ASSERT_NE(app.mHWnd, nullptr);
    app.close_allowed = false;
    SendMessageW(app.mHWnd, WM_CLOSE, 0, 0);
    app.HandleDeferredMessages(false);
    EXPECT_FALSE(app.mShutdown);
    EXPECT_TRUE(IsWindow(app.mHWnd));

    // Not a plain close request: the program is not asked.
    SendMessageW(app.mHWnd, WM_CLOSE, 1, 0);
    app.HandleDeferredMessages(false);
    EXPECT_TRUE(app.mShutdown);
}

// The window asks for hover and leave notifications; with the cursor elsewhere the leave comes
// at once.
TEST_F(AppTest, TheWindowTracksTheMouse)
{
    TestApp app;
    app.Init();
    MSG message;
    EXPECT_TRUE(PeekMessageW(&message, app.mHWnd, WM_MOUSELEAVE, WM_MOUSELEAVE, PM_NOREMOVE));
}

struct WindowCase {
    int width, height;
};

// In a window the frame is centred on the work area; one larger than the work area is shrunk to
// it, keeping the client's aspect.
TEST_F(AppTest, TheWindowIsFittedIntoTheWorkAreaAndCentred)
{
    RECT work{0, 0, 0, 0};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    const int work_width = work.right - work.left, work_height = work.bottom - work.top;
    const WindowCase cases[] = {{400, 300}, {work_width * 2, work_height}, {work_width / 2, work_height * 3}};
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        TestApp app;
        app.mWidth = c.width;
        app.mHeight = c.height;
        app.Init();
        ASSERT_NE(app.mHWnd, nullptr);
        RECT window{}, client{};
        GetWindowRect(app.mHWnd, &window);
        GetClientRect(app.mHWnd, &client);
        const int width = window.right - window.left, height = window.bottom - window.top;
        EXPECT_LE(width, work_width);
        EXPECT_LE(height, work_height);
        EXPECT_EQ(window.left, work.left + (work_width - width) / 2);
        EXPECT_EQ(window.top, work.top + (work_height - height) / 2);
        // The client keeps the asked aspect within a pixel of rounding.
        const std::int64_t cross = std::int64_t{client.right} * c.height - std::int64_t{client.bottom} * c.width;
        EXPECT_LE(std::abs(cross), std::max(c.width, c.height));
        velto::kit::PathManager::reset();
    }
}

TEST_F(AppTest, AnAllowedCloseShutsDown)
{
    TestApp app;
    app.Init();
    SendMessageW(app.mHWnd, WM_CLOSE, 0, 0);
    app.HandleDeferredMessages(false);
    EXPECT_TRUE(app.mShutdown);
}

// A screen that runs a call-back on each activation.
class ActivatedScreen : public velto::screens::Screen {
public:
    void on_activated() override
    {
        if (on_activate)
            on_activate();
    }
    boost::function<void()> on_activate;
};

// Screens whose hooks never let the stack settle (the one below pushes an overlay on each
// activation, the overlay closes itself on its own): the loop still reads its messages between
// updates, so a termination request (a signal, which the window layer turns into a close request)
// ends the program.
TEST_F(AppTest, ATerminationRequestEndsTheProgramWhileTheScreensNeverSettle)
{
    EXPECT_FINISHES_IN_CHILD({
        TestApp app;
        app.Init();
        auto below = boost::make_shared<ActivatedScreen>();
        auto above = boost::make_shared<ActivatedScreen>();
        velto::screens::ScreenSystem& screens = *app.screen_system();
        below->on_activate = [&] { screens.push_overlay(above); };
        above->on_activate = [&] { screens.pop_screen(above.get()); };
        screens.push(below);
        // Shown as the loop's start shows it: the request closes the windows on the screen.
        ShowWindow(app.mHWnd, SW_SHOW);
        ASSERT_FALSE(app.run_until([] { return false; }, 3));
        std::raise(SIGTERM);
        EXPECT_TRUE(app.run_until([&] { return app.mShutdown.load(); }, 20));
        below->on_activate.clear();
        above->on_activate.clear();
    });
}

// A termination request ends the program whatever its window shows: a minimised window is
// unmapped by the window manager, and a desktop log-out must still let the game save and end. A
// log-out sends SIGTERM and at once SIGHUP; a closed terminal SIGHUP alone. The log says why.
TEST_F(AppTest, ATerminationRequestEndsTheProgramWhateverItsWindowShows)
{
    const struct {
        const char* name;
        int show;  // -1: never shown
    } states[] = {{"shown", SW_SHOW}, {"hidden", SW_HIDE}, {"minimised", SW_MINIMIZE}, {"never shown", -1}};
    const struct {
        const char* name;
        std::vector<int> signals;
    } requests[] = {{"SIGTERM", {SIGTERM}}, {"SIGHUP", {SIGHUP}}, {"SIGTERM and SIGHUP", {SIGTERM, SIGHUP}}};
    for (const auto& state : states)
        for (const auto& request : requests) {
            SCOPED_TRACE(std::string(state.name) + ", " + request.name);
            EXPECT_FINISHES_IN_CHILD({
                DefaultLogCapture log;
                TestApp app;
                app.Init();
                app.screen_system()->push(boost::make_shared<CountingScreen>());
                if (state.show != SW_SHOW)
                    ShowWindow(app.mHWnd, SW_HIDE);
                if (state.show >= 0)
                    ShowWindow(app.mHWnd, state.show);
                ASSERT_FALSE(app.run_until([] { return false; }, 3));
                for (const int signal : request.signals)
                    std::raise(signal);
                EXPECT_TRUE(app.run_until([&] { return app.mShutdown.load(); }, 20));
                EXPECT_TRUE(app.mCloseRequested);
                const std::string text = log.text();
                const std::string why = "Ending at the system's request: ";
                EXPECT_EQ(text.find(why), text.rfind(why)) << text;
                for (const int signal : request.signals)
                    EXPECT_NE(text.find(signal == SIGTERM ? "SIGTERM" : "SIGHUP", text.find(why)), std::string::npos)
                        << text;
            });
        }
}

// "app/@grm_create" makes the copy of the state shipped with the program.
TEST_F(AppTest, WithGrmCreateTheStateGoesToTheDataFolder)
{
    write_app_config("grm_create=\"true\"");
    {
        TestApp app;
        app.Init();
    }
    EXPECT_TRUE(fs::exists(program_file("data/grm.dat")));
    EXPECT_FALSE(fs::exists(user_file("grm.dat")));
}

TEST_F(AppTest, AReadOnlyProgramFolderStartsCleanly)
{
    write_app_config("dt=\"0.02\" grm_create=\"true\"");
    const std::string config = test_support::read_file(program_file("config/config.cfg.xml"));
    fs::permissions(bin() + "/config", fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(bin(), fs::perms::owner_read | fs::perms::owner_exec);
    DefaultLogCapture log;
    {
        TestApp app;
        app.program_folder_read_only = geteuid() == 0;
        app.Init();
        ASSERT_FALSE(app.mShutdown);
        EXPECT_EQ(app.publisher(), "veltomark");
        EXPECT_EQ(app.frame_time(), 20);
        auto screen = boost::make_shared<CountingScreen>();
        screen->on_step = [](CountingScreen& s) {
            if (s.calculated == 2)
                s.close();
        };
        app.screen_system()->push(screen);
        ASSERT_TRUE(app.run_until([&] { return app.mShutdown.load(); }));
    }
    fs::permissions(bin(), fs::perms::owner_all);
    fs::permissions(bin() + "/config", fs::perms::owner_all);

    EXPECT_FALSE(fs::exists(program_file("publisher")));
    EXPECT_FALSE(fs::exists(program_file("data")));
    EXPECT_EQ(test_support::read_file(program_file("config/config.cfg.xml")), config);
    EXPECT_TRUE(fs::exists(user_file("config/config_user.cfg.xml")));
    const std::string text = log.text();
    for (const char* file : {"./publisher/app.xml", "config/config.cfg.xml", "data/grm.dat"}) {
        const std::string line = std::string("read-only; not written: ");
        std::size_t count = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            count += text.compare(text.find('\n', at) - std::strlen(file), std::strlen(file), file) == 0;
        EXPECT_EQ(count, 1u) << file << "\n" << text;
    }
}

// A document of the program folder is compared with what would be written before it is written,
// and a file of another size, however large, differs without being read.
TEST_F(AppTest, ADocumentIsComparedWithoutReadingAFileOfAnotherSize)
{
    using velto::kit::detail::DocumentWrite;
    const std::string file = program_file("config/config.cfg.xml");
    const std::string bytes = "<root><app dt=\"0.02\"/></root>\n";
    int writes = 0;
    const auto write = [&] {
        ++writes;
        return true;
    };
    const auto read_only = [](const std::string&) { return false; };
    fs::create_directories(bin() + "/config");
    const struct {
        const char* what;
        std::uint64_t size;
        std::string head;
        DocumentWrite result;
    } cases[] = {
        {"the same bytes", bytes.size(), bytes, DocumentWrite::unchanged},
        {"other bytes of the same size", bytes.size(), std::string(bytes.size(), 'x'), DocumentWrite::read_only},
        {"gigabytes", std::uint64_t(3) << 30, bytes, DocumentWrite::read_only},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::write_sparse_file(file, c.size, c.head);
        const std::int64_t before = test_support::bytes_read_by_process();
        EXPECT_EQ(velto::kit::detail::write_if_changed(file, bytes, write, read_only), c.result);
        if (before >= 0) {
            EXPECT_LT(test_support::bytes_read_by_process() - before, 1 << 20);
        }
    }
    EXPECT_EQ(writes, 0);
}

// A screen system that lives in the window: it sees every message of the window and is asked to
// place its controls whenever the window is made again.
class WindowedScreens : public velto::screens::ScreenSystem, public velto::kit::WindowScreens {
public:
    void place_controls() override { ++placed; }
    void handle_window_message(UINT message, WPARAM wparam, LPARAM) override { messages.push_back({message, wparam}); }
    int placed = 0;
    std::vector<std::pair<UINT, WPARAM>> messages;
};

class WindowedApp : public TestApp {
public:
    velto::screens::ScreenSystem* create_screen_system() override { return screens = new WindowedScreens; }
    WindowedScreens* screens = nullptr;
};

TEST_F(AppTest, TheScreenSystemSeesTheWindowsMessagesAndPlacesItsControlsWhenTheWindowIsMadeAgain)
{
    WindowedApp app;
    app.Init();
    ASSERT_NE(app.screens, nullptr);
    EXPECT_EQ(app.screens->placed, 0);  // the first window comes before the screen system
    app.screens->messages.clear();
    SendMessageW(app.mHWnd, WM_USER + 5, 7, 0);
    app.HandleDeferredMessages(false);
    EXPECT_NE(std::find(app.screens->messages.begin(), app.screens->messages.end(),
                        std::make_pair(UINT(WM_USER + 5), WPARAM(7))),
              app.screens->messages.end());
    app.MakeWindow();
    EXPECT_EQ(app.screens->placed, 1);
}

}  // namespace
