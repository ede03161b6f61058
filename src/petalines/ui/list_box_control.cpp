/*
 * Only the scroll bar differs from the library's list box: create_scroll_bar hands back a
 * ScrollBarControl skinned under the list's own skin path.
 */
#include "petalines/ui/list_box_control.h"

#include "petalines/ui/scroll_bar_control.h"

namespace velto::petalines {

ListBoxControl::ListBoxControl(Kit::WidgetContainer* parent, const std::string& skin_path) : ListBox(parent, skin_path)
{}

ListBoxControl::~ListBoxControl() = default;

velto::kit::ScrollBar* ListBoxControl::create_scroll_bar() { return new ScrollBarControl(skin_path() + "/scrollbar"); }

}  // namespace velto::petalines
