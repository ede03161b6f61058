#include "petalines/ui/scroll_bar_control.h"

#include "kit/widgets/scrollbutton_widget.h"

namespace velto::petalines {

ScrollBarControl::ScrollBarControl(const std::string& skin_path) : ScrollBar(skin_path) {}

ScrollBarControl::~ScrollBarControl() = default;

void ScrollBarControl::attach(Kit::ListWidget* list)
{
    ScrollBar::attach(list);
    mUpButton->mHeight = 20;
}

int ScrollBarControl::GetTrackSize() { return mHeight - mUpButton->mHeight - 12; }

int ScrollBarControl::GetThumbPosition()
{
    // A list that exactly fits has no range to divide by: its thumb stays at the top as well.
    if (mMaxValue <= mPageSize)
        return mUpButton->mHeight;
    return mUpButton->mHeight +
           static_cast<int>((GetTrackSize() - GetThumbSize()) * mValue / (mMaxValue - mPageSize) + 0.5);
}

}  // namespace velto::petalines
