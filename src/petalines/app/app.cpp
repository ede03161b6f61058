/*
 * The game's application, built on `velto::kit::App`. A private part holds the music player, the
 * game screen hook, the window icon, the quit-after-frames counter and the menu app, which is
 * created on first use. Each update steps the music player and, once started, the web statistics
 * before the base update. The destructor closes the screens first and then releases the
 * statistics, hook, menu app and music player in that order. A list of game class names can be
 * checked against the registered factories.
 */
#include "petalines/app/app.h"

#include "imagelib/image.h"
#include "imagelib/image_lib.h"
#include "kit/util/string_util.h"
#include "petalines/app/menu_app.h"
#include "petalines/options/options.h"
#include "platform/win32/windows/message_queue.h"
#include "platform/win32/windows/window_icon.h"
#include "velto/io/factory.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/io/path_manager.h"
#include "velto/kit/net/web_statistics.h"
#include "velto/kit/sound/music_player.h"
#include "velto/kit/text/language.h"

#include <exception>

namespace velto::petalines {

struct App::_Impl_ {
    std::unique_ptr<velto::kit::MusicPlayer> music_player = std::make_unique<velto::kit::MusicPlayer>();
    boost::function<void()> game_screen_hook;
    bool statistics_started = false;
    std::unique_ptr<ImageLib::Image> icon;
    int quit_after_frames = 0;
    int frames_presented = 0;
    std::unique_ptr<GameMenuApp> menu_app;
};

App::App() : impl_(std::make_unique<_Impl_>())
{
    mCompanyName = company_name;
    mProductName = product_name;
    mProductVersion = product_version;
    mTitle = Kit::StringToWString(mProductName);
    // The registry key joins the company and product names with a backslash.
    mRegKey = mCompanyName + "\\" + mProductName;
}

App::~App()
{
    // Screens still on the stack (the program stopped on an error) go first, while the parts of
    // the game's application that they use on their way out are still here.
    destroy_screen_system();
    // Statistics are finished only if `start_web_statistics` ran.
    if (impl_->statistics_started)
        velto::kit::net::web_statistics().finish();
    // Released in this order explicitly; the icon goes with the private part afterwards.
    impl_->game_screen_hook.clear();
    impl_->menu_app.reset();
    impl_->music_player.reset();
}

velto::kit::ScreenSystem* App::game_screen_system() const
{
    // Null when there is no screen system or it is not the kit's kind, which
    // `create_screen_system` makes.
    return dynamic_cast<velto::kit::ScreenSystem*>(screen_system());
}

velto::kit::MusicPlayer& App::music_player() { return *impl_->music_player; }

GameMenuApp& App::menu_app()
{
    // Made on the first call and kept until the destructor.
    if (!impl_->menu_app)
        impl_->menu_app = std::make_unique<GameMenuApp>(*this);
    return *impl_->menu_app;
}

void App::set_game_screen_hook(const boost::function<void()>& hook) { impl_->game_screen_hook = hook; }

void App::run_game_screen_hook()
{
    if (impl_->game_screen_hook)
        impl_->game_screen_hook();
}

// Losing focus runs the game screen's hook, if one is set.
void App::LostFocusHook() { run_game_screen_hook(); }

bool App::set_icon_file(const std::string& path)
{
    std::unique_ptr<ImageLib::Image> icon(ImageLib::LoadImageFile(path));
    // A failed load, an image without pixels or with a non-positive size leaves the stored icon as
    // it was.
    if (!icon || !icon->GetBits() || icon->GetWidth() <= 0 || icon->GetHeight() <= 0) {
        log_line(warning_log, "Cannot load the window icon ") << path << std::endl;
        return false;
    }
    impl_->icon = std::move(icon);
    // Without a window yet, the icon is kept and `MakeWindow` shows it once the window exists.
    if (!mHWnd)
        return true;
    // If showing fails, the icon stays stored and `MakeWindow` tries it again.
    if (!platform::set_window_icon(mHWnd, impl_->icon->GetBits(), impl_->icon->GetWidth(), impl_->icon->GetHeight())) {
        log_line(warning_log, "Cannot show the window icon ") << path << std::endl;
        return false;
    }
    log_line(message_log, "Window icon ") << path << std::endl;
    return true;
}

void App::MakeWindow()
{
    velto::kit::App::MakeWindow();
    // The base makes the window first, so the handle is set here.
    if (impl_->icon && mHWnd)
        platform::set_window_icon(mHWnd, impl_->icon->GetBits(), impl_->icon->GetWidth(), impl_->icon->GetHeight());
}

void App::apply_cursors()
{
    // An exception stops the remaining steps and is only logged; the force-custom setting is then
    // left untouched.
    try {
        const bool custom = custom_cursor_option();
        if (custom) {
            velto::kit::Skin* skin = velto::kit::skin();
            if (!skin)
                throw std::runtime_error("no skin for the cursor images");
            // The skin keeps the images alive for the cursors.
            SetCursorImage(0, skin->image("cursor/pointer").get());
            SetCursorImage(1, skin->image("cursor/hand").get());
            // Cursor kinds 1 and 2 share the hand image; kind 0 is selected.
            SetCursorImage(2, skin->image("cursor/hand").get());
            SetCursorKind(0);
        }
        SetForceCustomCursor(custom);
    } catch (const std::exception& e) {
        log_line(warning_log, "The cursors were not applied: ") << e.what() << std::endl;
    }
}

bool App::all_screens_closed()
{
    const velto::screens::ScreenSystem* screens = screen_system();
    // Finished only when a screen system exists, holds no screens and has no pending commands.
    return screens && screens->is_empty() && screens->commands_done();
}

bool App::is_finished() { return all_screens_closed(); }

velto::screens::ScreenSystem* App::create_screen_system()
{
    return new velto::kit::ScreenSystem(mWidgetManager, resource_manager());
}

bool App::UpdateApp()
{
    // Music and statistics are stepped before the base update.
    impl_->music_player->update();
    if (impl_->statistics_started)
        velto::kit::net::web_statistics().update();
    return velto::kit::App::UpdateApp();
}

void App::start_web_statistics()
{
    velto::kit::net::WebStatistics& statistics = velto::kit::net::web_statistics();
    statistics.set_publisher(publisher());
    statistics.set_title(mProductName);
    statistics.set_version(mProductVersion);
    // Still the publisher document's language: the language identifier is read later.
    statistics.set_language(velto::kit::language());
    statistics.start(velto::kit::PathManager::make_path("ws.dat"));
    // The flag lets `UpdateApp` and the destructor touch the statistics only after they have
    // started.
    impl_->statistics_started = true;
}

void App::set_quit_after_frames(int frames) { impl_->quit_after_frames = frames; }

bool App::DrawDirtyStuff()
{
    const bool presented = velto::kit::App::DrawDirtyStuff();
    // Only presented frames count; with 3 the third presented frame posts WM_CLOSE, once, since
    // the test is equality; 0 or less never quits.
    if (presented && impl_->quit_after_frames > 0 && ++impl_->frames_presented == impl_->quit_after_frames)
        PostMessageW(mHWnd, WM_CLOSE, 0, 0);
    return presented;
}

void App::BringToFront(WPARAM wparam, LPARAM lparam)
{
    // Logged before the base brings the window forward.
    log_line(message_log, "Woken by another instance") << std::endl;
    velto::kit::App::BringToFront(wparam, lparam);
}

const std::vector<std::string>& game_class_names()
{
    // Names in the "class ..." form that the factories are looked up by.
    static const std::vector<std::string> names = {
        "class velto::petalines::GameHolder",      "class velto::petalines::SmallComb",
        "class velto::petalines::QuadroComb",      "class velto::petalines::PentaComb",
        "class velto::petalines::LargeComb",       "class velto::petalines::CutBonus",
        "class velto::petalines::HealAllIllBonus", "class velto::petalines::HealAllBonus",
    };
    return names;
}

std::vector<std::string> unregistered_game_classes()
{
    std::vector<std::string> missing;
    // An empty result means every listed class has a factory.
    for (const std::string& name : game_class_names())
        if (!find_factory(name))
            missing.push_back(name);
    return missing;
}

}  // namespace velto::petalines
