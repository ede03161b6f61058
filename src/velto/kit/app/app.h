#pragma once
// The application object of the GUI layer. Over the framework's application it adds what every
// program of this layer shares: the publisher document ("publisher/app.xml": language and
// publisher), the application and user configurations with the frame-time settings read from
// them, the group resource manager with its state file "grm.dat", the screen system stepped once
// per framework update through a hidden widget, a throttle while the window is inactive, a hook
// on the main window's procedure (close requests the program may refuse) and an orderly shut-down.
// libcurl is set up for the whole life of the object.
//
//   class Game : public velto::kit::App {
//       velto::screens::ScreenSystem* create_screen_system() override { return new GameScreens; }
//       bool is_finished() override { return screen_system()->is_empty() && screen_system()->commands_done(); }
//   };
//   Game game;
//   game.Init();                                      // configurations, window, screen system
//   game.screen_system()->push(first_screen);
//   game.Start();                                     // runs until the stack is empty or the window closes
//
// The program folder may be read-only: documents are read from it and written back only when
// their content changed and the folder can be written (else one log line); the user's files live
// in the per-user folder. Main thread only.
#include "kit/app/kit_app_base.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace velto::resources {
class GroupResourceManager;
}

namespace velto::screens {
class ScreenSystem;
}

namespace velto::kit {

class AppDeveloperTools;
class PropertyManagerSelecter;
class ResourceManager;

class App : public Kit::KitAppBase {
public:
    // Sets the program folder as the current folder and the company name "Veltomark", installs
    // the GUI layer's resource manager and the hidden widget that steps the screen system.
    App();
    // Discards the screens, gives the window its procedure back, deletes the widgets, saves the
    // user configuration and the group manager's state ("grm.dat"), then lets the property
    // managers go (each saves its unsaved edits) with the selecter.
    ~App() override;

    // Framework operations.
    bool DoUpdateFrames() override;
    void MainLoop() override;
    // The window, then the procedure hook and, in a window, the window centred on the work area.
    void MakeWindow() override;
    // A group resource manager with four loader threads and its state file in the user's folder
    // (or, with "app/@grm_create", in "data/").
    void CreateGroupResourceManager() override;
    // The path localizer of the language, when one is set, then the framework's loaders.
    void RegisterResourceLoaders() override;
    // The property-manager selecter first, then configurations and frame time, the framework's
    // initialisation, the screen system, the two property managers and the rasteriser table.
    void Init() override;
    // The framework's update; after five seconds of an inactive window, 10 ms of sleep per update.
    bool UpdateApp() override;

    // The selecter that Init installs process-wide and registers the common and the language
    // property manager with (from the properties files set before Init); the application's
    // destruction unregisters both and removes the selecter.
    virtual boost::shared_ptr<PropertyManagerSelecter> create_property_manager_selecter();
    // The game's statistics client starts here, once the configurations are loaded and the
    // client's host is set from "web_statistics/@host" of the application configuration.
    virtual void start_web_statistics();
    // Asked after every screen step; true shuts the application down.
    virtual bool is_finished() = 0;
    // The screen system of the game; called once by Init.
    virtual velto::screens::ScreenSystem* create_screen_system() = 0;
    // A close request of the window (WM_CLOSE) is refused when this answers false.
    virtual bool can_close();

    // Null before Init.
    velto::screens::ScreenSystem* screen_system() const;
    // Discards every screen without their hooks and deletes the system.
    void destroy_screen_system();
    ResourceManager* resource_manager() const;
    // Null unless the framework's group manager is a caching group manager.
    velto::resources::GroupResourceManager* group_resource_manager() const;
    // The duration of the last update step in milliseconds (the configured step before the first);
    // screens divide it by 1000.
    std::int64_t frame_time() const;
    float step_seconds() const;
    bool fixed_step() const;

    const std::string& publisher() const;
    void set_publisher(const std::string& publisher);
    // The configuration name N of "config/N.cfg.xml" and "N_user.cfg.xml" ("config").
    void set_config_name(const std::string& name);
    const std::string& config_name() const;
    // The properties files; set before Init.
    void set_properties_file(const std::string& file);
    void set_lang_properties_file(const std::string& file);
    const std::string& properties_file() const;
    const std::string& lang_properties_file() const;
    void set_grm_start_argument(int argument);

    // Reads the publisher document, sets the user folder's postfix (company/product/publisher)
    // and, the first time, loads both configurations.
    void load_configs();
    // Language and publisher from "publisher/app.xml", made with "en" and "veltomark" when absent.
    void load_app_config();
    // "<program folder>/config/<N>.cfg.xml" ("_velto.cfg.xml" when the program's path is unknown).
    std::string app_config_path() const;
    std::string app_config_file() const { return app_config_path(); }
    // "<user folder>/config/<N>_user.cfg.xml".
    std::string user_config_path() const;
    // The shipped copy: "<program folder>/config/<N>_user.cfg.xml".
    std::string user_config_default_path() const;

    // Fits the window into the desktop's work area (keeping the client's aspect) and centres it.
    void centre_window();

    // The live editing tools behind F9 and Control+H; set before Init.
    void set_developer_tools(std::unique_ptr<AppDeveloperTools> tools);
    AppDeveloperTools* developer_tools() const;
    // The window's top-left corner in the registry, under "Software\Veltomark\CommonParam\AppPos"
    // and "\widescreen" or "\3x4" by the client's aspect, as "left; top". A position far off the
    // desktop is neither written nor taken; restoring keeps the window's size and answers whether
    // the window moved.
    void save_window_position();
    bool restore_window_position();
    // The position is saved first while the property window is shown in a window (with
    // "app/@save_window_pos").
    void SwitchScreenMode(bool windowed, bool is_3d, bool force) override;

    // The hook on the main window's procedure.
    static LRESULT window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

protected:
    // The developer keys, after the window's own procedure: F9 the property window, Control with
    // P the profile report, H the overlay, R, G and M the resources, NumPad + and - the speed.
    virtual void developer_key_down(int key);
    // Whether a document of the program folder may be written: its folder is writable.
    virtual bool can_write_program_file(const std::string& file);

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
