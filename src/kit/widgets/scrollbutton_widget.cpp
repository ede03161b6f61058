/*
 * Draws a scroll arrow button as a raised bevel, or a flat outlined face while pressed, with an
 * arrowhead of four lines whose direction comes from the button's id, type and orientation; the
 * bevel also draws the scroll bar's thumb.
 */
#include "kit/widgets/scrollbutton_widget.h"

#include "kit/graphics/graphics.h"

namespace Kit {

ScrollbuttonWidget::ScrollbuttonWidget(int id, ButtonListener* listener, int type)
    : ButtonWidget(id, listener), mType(type)
{}

bool ScrollbuttonWidget::IsHorizontalArrow() const { return mHorizontal || mType == 3 || mType == 4; }

// Id 0 always points back; another id points forward unless its type is 1 on a vertical arrow or 3
// on a horizontal one.
bool ScrollbuttonWidget::PointsForward() const { return mId != 0 && mType != (IsHorizontalArrow() ? 3 : 1); }

// White top and left edges with black and grey bottom and right edges over a grey face give the
// raised look.
void DrawScrollBevel(Graphics* g, int x, int y, int width, int height)
{
    g->SetColor(Color(212, 212, 212));
    g->FillRect(x, y, width, height);
    g->SetColor(Color(255, 255, 255));
    g->FillRect(x + 1, y + 1, width - 2, 1);
    g->FillRect(x + 1, y + 1, 1, height - 2);
    g->SetColor(Color(0, 0, 0));
    g->FillRect(x, y + height - 1, width, 1);
    g->FillRect(x + width - 1, y, 1, height);
    g->SetColor(Color(132, 132, 132));
    g->FillRect(x + 1, y + height - 2, width - 2, 1);
    g->FillRect(x + width - 2, y + 1, 1, height - 2);
}

void ScrollbuttonWidget::Draw(Graphics* g)
{
    const bool pressed = IsButtonDown();
    if (pressed) {
        g->SetColor(Color(212, 212, 212));
        g->FillRect(0, 0, mWidth, mHeight);
        g->SetColor(Color(132, 132, 132));
        g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
    } else {
        DrawScrollBevel(g, 0, 0, mWidth, mHeight);
    }
    g->SetColor(mDisabled ? Color(132, 132, 132) : Color(0, 0, 0));
    const int shift = pressed ? 1 : 0;
    const bool forward = PointsForward();
    // Lines of lengths 1, 3, 5 and 7 across the arrow's axis.
    for (int i = 0; i < 4; ++i) {
        if (IsHorizontalArrow()) {
            const int y = mHeight / 2 - i - (pressed ? 0 : 1);
            // Width 16 going forward puts the lines at x 9, 8, 7 and 6 with lengths 1, 3, 5 and 7,
            // so the tip faces right; backward they run 6 to 9 and the tip faces left. A press
            // moves the arrow one pixel right and down.
            const int x = (forward ? (mWidth - 4) / 2 - i + 3 : (mWidth - 4) / 2 + i) + shift;
            g->FillRect(x, y, 1, 2 * i + 1);
        } else {
            const int x = mWidth / 2 - i - (pressed ? 0 : 1);
            const int y = (forward ? (mHeight - 4) / 2 - i + 3 : (mHeight - 4) / 2 + i) + shift;
            g->FillRect(x, y, 2 * i + 1, 1);
        }
    }
}

}  // namespace Kit
