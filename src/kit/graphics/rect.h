#pragma once
// Rectangles with an exclusive right (x + width) and bottom (y + height) edge, and the integer
// point of polygon fills.
#include <algorithm>
#include <type_traits>

namespace Kit {

template <class T>
class BasicRect {
public:
    BasicRect() : mX(0), mY(0), mWidth(0), mHeight(0) {}
    BasicRect(T x, T y, T width, T height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

    // Rectangles that only touch give an empty rectangle at the touching edge; disjoint ones
    // give (0, 0, 0, 0).
    BasicRect Intersection(const BasicRect& o) const
    {
        // Integer edges are summed in 64 bits so that huge sizes cannot wrap.
        using W = std::conditional_t<std::is_integral_v<T>, long long, T>;
        const W left = mX > o.mX ? mX : o.mX;
        const W top = mY > o.mY ? mY : o.mY;
        const W right = std::min(W(mX) + W(mWidth), W(o.mX) + W(o.mWidth));
        const W bottom = std::min(W(mY) + W(mHeight), W(o.mY) + W(o.mHeight));
        if (right - left < 0 || bottom - top < 0)
            return BasicRect();
        return BasicRect(T(left), T(top), T(right - left), T(bottom - top));
    }

    bool operator==(const BasicRect& o) const
    {
        return mX == o.mX && mY == o.mY && mWidth == o.mWidth && mHeight == o.mHeight;
    }
    bool operator!=(const BasicRect& o) const { return !(*this == o); }

    T mX, mY, mWidth, mHeight;
};

typedef BasicRect<int> Rect;
typedef BasicRect<double> RectD;

struct Point {
    int mX = 0, mY = 0;
};

}  // namespace Kit
