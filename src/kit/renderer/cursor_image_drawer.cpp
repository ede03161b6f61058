/*
 * Draws a cursor image centred on the pointer and keeps ratios in lowest terms.
 */
#include "kit/renderer/cursor_image_drawer.h"

#include "kit/graphics/graphics.h"

namespace Kit {

namespace {
struct NoDelete {
    void operator()(Image*) const {}
};
}  // namespace

CursorImageDrawer::CursorImageDrawer(Image* image) : mImage(image, NoDelete()) {}

void CursorImageDrawer::Draw(Graphics* g, int x, int y)
{
    if (mImage)
        g->DrawImage(mImage.get(), x - mImage->GetWidth() / 2, y - mImage->GetHeight() / 2);
}

// Euclid's algorithm leaves the greatest common divisor in a; 1920 / 1080 reduces by 120 to 16 /
// 9, and 0 / 5 becomes 0 / 1.
void Ratio::Set(int numerator, int denominator)
{
    int a = numerator, b = denominator;
    while (b != 0) {
        const int r = a % b;
        a = b;
        b = r;
    }
    if (a == 0) {  // both 0: no common divisor
        mNumerator = numerator;
        mDenominator = denominator;
        return;
    }
    mNumerator = numerator / a;
    mDenominator = denominator / a;
}

}  // namespace Kit
