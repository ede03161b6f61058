/*
 * Forwards the static's constructors to Control and switches its widget between taking and
 * ignoring the mouse.
 */
#include "velto/kit/gui/spots/basic_static.h"

#include "kit/widgets/widget_container.h"

namespace velto::kit {

BasicStatic::BasicStatic() = default;

BasicStatic::BasicStatic(Control* parent, const std::string& skin_path, const std::string& property_manager_id)
    : Control(parent, skin_path, property_manager_id)
{}

BasicStatic::BasicStatic(const std::string& skin_path, const std::string& property_manager_id)
    : Control(skin_path, property_manager_id)
{}

BasicStatic::~BasicStatic() = default;

void BasicStatic::set_mouse_transparent(bool transparent)
{
    Kit::FlagsModifier& modifier = get_widget()->mWidgetFlagsMod;
    // The two modifiers differ only in which field holds WIDGETFLAGS_ALLOW_MOUSE; the whole
    // modifier is replaced, so any other flags it held are dropped.
    modifier = transparent ? Kit::FlagsModifier{0, Kit::WIDGETFLAGS_ALLOW_MOUSE}
                           : Kit::FlagsModifier{Kit::WIDGETFLAGS_ALLOW_MOUSE, 0};
}

}  // namespace velto::kit
