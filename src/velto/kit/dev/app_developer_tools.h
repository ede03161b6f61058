#pragma once
// What the application's developer keys and its start and end need of the live editing tools
// (the overlay, the property window and their companions). A program installs them with
// App::set_developer_tools; without them F9 and Control+H find no property window and no overlay.
namespace velto::kit {

class AppDeveloperTools {
public:
    virtual ~AppDeveloperTools() = default;

    // Initialisation: makes the overlay reachable process-wide when enabled, else nothing.
    virtual void publish_overlay(bool enabled) = 0;
    virtual bool overlay_published() const = 0;
    // Shows the overlay when hidden, hides it when shown.
    virtual void toggle_overlay() = 0;

    virtual bool property_window_shown() = 0;
    virtual void show_property_window() = 0;
    virtual void hide_property_window() = 0;
    // Saves the common and the language property managers.
    virtual void save_property_managers() = 0;

    // Shut-down, while the window and the widget tree still exist: the overlay leaves the tree,
    // and the file drops, the font cache and the property window go.
    virtual void clean_up() = 0;
};

}  // namespace velto::kit
