#pragma once
// The arrow button at either end of the framework's scroll bar, drawn as a bevelled box with an
// arrow of four lines.
#include "kit/widgets/button_widget.h"

namespace Kit {

class ScrollbuttonWidget : public ButtonWidget {
public:
    // type: 0 from the scroll bar (the id picks the direction), 1 up, 2 down, 3 left, 4 right.
    ScrollbuttonWidget(int id, ButtonListener* listener, int type = 0);

    void Draw(Graphics* g) override;

    bool mHorizontal = false;
    int mType;

    // The arrow's direction and axis.
    bool PointsForward() const;
    bool IsHorizontalArrow() const;
};

// The raised bevel of scroll bar thumbs and arrow buttons over (x, y, width, height).
void DrawScrollBevel(Graphics* g, int x, int y, int width, int height);

}  // namespace Kit
