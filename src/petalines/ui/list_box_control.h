#pragma once
// The list of the user selection screen: the GUI layer's list box with the game's scroll bar.
#include "velto/kit/gui/widgets/list_box.h"

#include <string>

namespace velto::petalines {

class ListBoxControl : public velto::kit::ListBox {
public:
    ListBoxControl(Kit::WidgetContainer* parent, const std::string& skin_path);
    ~ListBoxControl() override;

    // A new ScrollBarControl of the list's skin path + "/scrollbar"; the caller owns it.
    velto::kit::ScrollBar* create_scroll_bar() override;
};

}  // namespace velto::petalines
