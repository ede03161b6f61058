#pragma once
// The game's vertical scroll bar: the GUI layer's scroll bar with a 20-pixel high up button and a
// track that ends 12 pixels before the bar's bottom, the thumb placed below the up button by its
// height.
#include "velto/kit/gui/widgets/scroll_bar.h"

#include <string>

namespace velto::petalines {

class ScrollBarControl : public velto::kit::ScrollBar {
public:
    explicit ScrollBarControl(const std::string& skin_path);
    ~ScrollBarControl() override;

    // The library's attach, then the up button's height becomes 20 (the field alone, no resize).
    void attach(Kit::ListWidget* list) override;
    // The bar's height less the up button's height and 12.
    int GetTrackSize() override;
    // Right under the up button while everything fits; otherwise moved down along the track by
    // the value.
    int GetThumbPosition() override;
};

}  // namespace velto::petalines
