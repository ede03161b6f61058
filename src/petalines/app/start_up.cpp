#include "petalines/app/start_up.h"

#include "kit/raster/triangle_rasterizer.h"
#include "petalines/app/app.h"
#include "petalines/app/apply_options.h"
#include "petalines/app/data_paths.h"
#include "petalines/options/options.h"
#include "petalines/screens/start/game_loading_screen.h"
#include "petalines/screens/start/logo_screen.h"
#include "petalines/screens/start/main_menu_start.h"
#include "platform/message_box.h"
#include "velto/kit/config/xml_value_map.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/screen_image_utils.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/resources/resource_manager.h"
#include "velto/kit/sound/music_player.h"
#include "velto/kit/text/language.h"
#include "velto/log/log.h"
#include "velto/screens/screen_system.h"

#include <boost/make_shared.hpp>
#include <boost/system/system_error.hpp>

#include <cerrno>
#include <exception>
#include <new>
#include <system_error>

namespace velto::petalines {

namespace {

constexpr const char* common_group = "Common";
constexpr const char* title_key = "root/app/@title";
constexpr const char* window_icon_file = "data/icon/petalines_64.png";

bool plain_code(const std::string& code)
{
    if (code.empty() || code.size() > 32)
        return false;
    for (char c : code) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_';
        if (!plain)
            return false;
    }
    return true;
}

// Loads the properties document into the manager of the id, which the application registered in
// its initialisation.
void load_properties(const char* id, const std::string& file)
{
    properties::PropertyManager* manager = kit::property_manager(id);
    if (!manager) {
        log_line(error_log, "No property manager ") << id << " for " << file << std::endl;
        return;
    }
    try {
        manager->load(file);
    } catch (const std::exception& e) {
        log_line(error_log, "Cannot load the properties ") << file << ": " << e.what() << std::endl;
    }
}

// Holds the stack in place of the main menu: the program ends once its stack is empty.
class FirstScreen : public velto::screens::Screen {};

}  // namespace

void report_stop(HWND window, const std::string& reason, const std::string& advice)
{
    log_line(error_log, "The game stopped: ") << reason << std::endl;
    MessageBoxA(window, ("Petalines cannot go on:\n" + reason + (advice.empty() ? "" : "\n\n" + advice)).c_str(),
                "Petalines", MB_OK | MB_ICONERROR);
}

std::string stop_advice(const std::exception& error)
{
    const auto shortage = [](int value) { return value == ENOMEM || value == EAGAIN; };
    const auto* std_error = dynamic_cast<const std::system_error*>(&error);
    const auto* boost_error = dynamic_cast<const boost::system::system_error*>(&error);
    if (dynamic_cast<const std::bad_alloc*>(&error) || (std_error && shortage(std_error->code().value())) ||
        (boost_error && shortage(boost_error->code().value())))
        return "There is not enough memory for the game: close other programs and start it again.";
    return "Reinstall the game or rebuild its data set.";
}

bool initialise(App& app)
{
    try {
        app.Init();
        return true;
    } catch (const std::exception& error) {
        report_stop(app.mHWnd, error.what());
    }
    return false;
}

// A missing document, or a code that is empty or more than a plain name, falls back to the
// publisher's language instead of leaving the code empty: the code names folders and files
// ("xml/<code>/skin_<code>.xml"), so an empty one would look for "xml//skin_.xml" and one with
// separators could lead outside the data folder.
std::string read_language_id(const std::string& document, const std::string& fallback)
{
    kit::XmlValueMap values;
    if (!values.load(document)) {
        log_line(warning_log, "No language identifier in ")
            << document << "; \"" << fallback << "\" is used" << std::endl;
        return fallback;
    }
    const std::string code = values.get("language/@lang");
    if (plain_code(code))
        return code;
    log_line(warning_log, document) << ": the language \"" << code << "\" is no plain code; \"" << fallback
                                    << "\" is used" << std::endl;
    return fallback;
}

const std::string& load_language_id()
{
    static std::string code;
    if (code.empty())
        code = read_language_id(language_id_document, kit::language());
    return code;
}

void load_properties_files(velto::kit::App& app)
{
    const std::string& code = load_language_id();
    const std::string language_file = xml_dir_path() + "/properties_" + code + ".xml";
    app.set_lang_properties_file(language_file);
    load_properties(kit::lang_property_manager_id, language_file);
    const std::string common_file = xml_dir_path() + "/properties" + ".xml";
    app.set_properties_file(common_file);
    load_properties(kit::common_property_manager_id, common_file);
}

boost::shared_ptr<velto::screens::Screen> make_first_screen() { return boost::make_shared<FirstScreen>(); }

struct GameStart::_Impl_ {
    void release_screens()
    {
        destroy_logo_screen();
        destroy_loading_screen();
        destroy_main_menu();
        released = true;
    }

    App& app;
    StartSession session;
    bool released = false;
};

GameStart::GameStart(App& app, const MainMenuFactory& make_main_menu)
    : impl_(std::make_unique<_Impl_>(_Impl_{app, StartSession{app, make_main_menu, [&app] { app.apply_cursors(); }}}))
{}

GameStart::~GameStart()
{
    // The holders are the process's: screens of a start that never shut down must not outlive it.
    if (!impl_->released)
        impl_->release_screens();
}

void GameStart::run()
{
    App& app = impl_->app;
    // The application's initialisation filled the table already; the fill is the same each time.
    Kit::InitTriangleRasterizers();

    // On the window as it is: making it again only to show the icon would cost a renderer.
    app.set_icon_file(window_icon_file);

    load_properties_files(app);
    const std::string& code = load_language_id();
    kit::set_skin_file(xml_dir_path() + "/" + code + "/skin_" + code + ".xml");
    kit::set_language(code);
    kit::set_language_text_file(xml_dir_path() + "/" + code + "/" + code + ".xml");
    kit::set_resource_definitions_file(xml_dir_path() + "/resource.xml");
    log_line(message_log, "Language ") << code << ": " << kit::skin_file() << ", " << kit::language_text_file() << ", "
                                       << app.lang_properties_file() << ", " << app.properties_file() << std::endl;
    kit::set_screen_size(app.mWidth, app.mHeight);

    const bool progress = show_load_progress();
    if (progress)
        kit::create_skin(app.resource_manager());
    else
        kit::create_skin_and_load(app.resource_manager(), common_group);
    kit::set_common_skin_file(xml_dir_path() + "/common_skin.xml");
    kit::create_common_skin(app.resource_manager());

    apply_options(app, progress ? CursorImages::still_loading : CursorImages::loaded);

    // After the options: their screen-mode switch may have made the window again. The title is
    // kept by the application too, so a window made later carries it; without the text the
    // product name stays.
    if (kit::Skin* skin = kit::skin(); skin && skin->text_exists(title_key)) {
        const std::wstring title = skin->text(title_key);
        if (!title.empty()) {
            app.mTitle = title;
            if (app.mHWnd)
                SetWindowTextW(app.mHWnd, title.c_str());
        }
    }

    if (progress)
        start_logo_screen(impl_->session);
    else
        start_main_menu(impl_->session);

    if (!app.music_player().load_play_list(music_play_list_path()))
        log_line(warning_log, "No music play list ") << music_play_list_path() << std::endl;
}

void GameStart::shut_down()
{
    set_full_screen_option(!impl_->session.app.mIsWindowed);
    impl_->release_screens();
    // The system fonts the screens drew with go with them, while the window they were made for
    // still exists (the developer tools empty the same cache again as the application goes).
    kit::clear_font_cache();
}

}  // namespace velto::petalines
