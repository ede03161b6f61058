#pragma once
// The live editing tools as the application's developer keys reach them: the overlay (published
// process-wide only when enabled), the property window, the property managers, and what goes at
// shut-down.
//
//   app.set_developer_tools(std::make_unique<velto::kit::KitDeveloperTools>());
#include "velto/kit/dev/app_developer_tools.h"
#include "velto/kit/dev/visual_holders_manager.h"

namespace velto::kit {

class KitDeveloperTools : public AppDeveloperTools {
public:
    KitDeveloperTools() = default;
    // Unpublishes the overlay when it is the published one.
    ~KitDeveloperTools() override;

    void publish_overlay(bool enabled) override;
    bool overlay_published() const override;
    void toggle_overlay() override;
    bool property_window_shown() override;
    void show_property_window() override;
    void hide_property_window() override;
    void save_property_managers() override;
    void clean_up() override;

    KitVisualHoldersManager& overlay() { return overlay_; }

private:
    KitVisualHoldersManager overlay_;
};

}  // namespace velto::kit
