/*
 * Carries out the developer actions on process-wide pieces: the overlay is published as a pointer
 * to this object's own member, and the property window, drop manager, font cache and property
 * managers are reached through their single instances, which clean_up takes down at shut-down.
 */
#include "velto/kit/dev/kit_developer_tools.h"

#include "velto/kit/dev/drop_target.h"
#include "velto/kit/dev/font_cache.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/dev/property_wnd.h"
#include "velto/kit/dev/property_wnd_info_holder.h"
#include "velto/kit/dev/visual_holders.h"

namespace velto::kit {

KitDeveloperTools::~KitDeveloperTools()
{
    // Only a pointer to this object's member is cleared; another object's published overlay stays.
    if (visual_holders_manager() == &overlay_)
        set_visual_holders_manager(nullptr);
}

void KitDeveloperTools::publish_overlay(bool enabled) { set_visual_holders_manager(enabled ? &overlay_ : nullptr); }

bool KitDeveloperTools::overlay_published() const { return visual_holders_manager() == &overlay_; }

void KitDeveloperTools::toggle_overlay()
{
    if (overlay_.is_active())
        overlay_.deactivate();
    else
        overlay_.activate();
}

bool KitDeveloperTools::property_window_shown() { return PropertyWnd::instance()->is_shown(); }
void KitDeveloperTools::show_property_window() { PropertyWnd::instance()->show(); }
void KitDeveloperTools::hide_property_window() { PropertyWnd::instance()->hide(); }

void KitDeveloperTools::save_property_managers()
{
    // A manager that is not registered is skipped, and the other one still saves.
    if (properties::PropertyManager* common = common_property_manager())
        common->save();
    if (properties::PropertyManager* language = lang_property_manager())
        language->save();
}

void KitDeveloperTools::clean_up()
{
    // A shown overlay would otherwise be deleted with the widget tree while this object owns it.
    overlay_.deactivate();
    destroy_info_holder();
    destroy_drop_manager();
    clear_font_cache();
    PropertyWnd::destroy_instance();
}

}  // namespace velto::kit
