#pragma once
// A drawing target that records the blits it is asked for instead of drawing them, so a test can
// see which of the image's blits a draw chose and with which rectangles and colour.
#include "kit/graphics/image.h"

#include <ostream>
#include <string>
#include <vector>

namespace view_test {

struct BlitCall {
    std::string kind;  // "blt", "blt_f" or "stretch"
    const Kit::Image* image = nullptr;
    float x = 0, y = 0;     // blt and blt_f
    Kit::Rect destination;  // stretch
    Kit::Rect source;
    Kit::Rect clip;  // blt_f and stretch
    int alpha = 0;   // of the colour; its red, green and blue are always 255 here
    int draw_mode = 0;
    bool fast_stretch = false;

    static BlitCall blt(int x, int y, const Kit::Rect& source, int alpha)
    {
        BlitCall call;
        call.kind = "blt";
        call.x = static_cast<float>(x);
        call.y = static_cast<float>(y);
        call.source = source;
        call.alpha = alpha;
        return call;
    }
    static BlitCall blt_f(float x, float y, const Kit::Rect& source, const Kit::Rect& clip, int alpha)
    {
        BlitCall call = blt(0, 0, source, alpha);
        call.kind = "blt_f";
        call.x = x;
        call.y = y;
        call.clip = clip;
        return call;
    }
    static BlitCall stretch(const Kit::Rect& destination, const Kit::Rect& source, const Kit::Rect& clip, int alpha)
    {
        BlitCall call = blt(0, 0, source, alpha);
        call.kind = "stretch";
        call.destination = destination;
        call.clip = clip;
        return call;
    }

    bool operator==(const BlitCall& o) const
    {
        const auto same = [](const Kit::Rect& a, const Kit::Rect& b) {
            return a.mX == b.mX && a.mY == b.mY && a.mWidth == b.mWidth && a.mHeight == b.mHeight;
        };
        return kind == o.kind && image == o.image && x == o.x && y == o.y && same(destination, o.destination) &&
               same(source, o.source) && same(clip, o.clip) && alpha == o.alpha && draw_mode == o.draw_mode &&
               fast_stretch == o.fast_stretch;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Kit::Rect& r)
{
    return out << "(" << r.mX << ", " << r.mY << ", " << r.mWidth << ", " << r.mHeight << ")";
}

inline void PrintTo(const BlitCall& c, std::ostream* out)
{
    *out << c.kind << " image " << c.image << " at (" << c.x << ", " << c.y << ") destination " << c.destination
         << " source " << c.source << " clip " << c.clip << " alpha " << c.alpha << " mode " << c.draw_mode
         << (c.fast_stretch ? " fast" : "");
}

class ImageRecorder : public Kit::Image {
public:
    ImageRecorder(int width, int height)
    {
        mWidth = width;
        mHeight = height;
    }

    void Blt(Kit::Image* src, int x, int y, const Kit::Rect& srcRect, const Kit::Color& color, int drawMode) override
    {
        BlitCall call = BlitCall::blt(x, y, srcRect, color.mAlpha);
        record(call, src, color, drawMode);
    }
    void BltF(Kit::Image* src, float x, float y, const Kit::Rect& srcRect, const Kit::Rect& clipRect,
              const Kit::Color& color, int drawMode) override
    {
        BlitCall call = BlitCall::blt_f(x, y, srcRect, clipRect, color.mAlpha);
        record(call, src, color, drawMode);
    }
    void StretchBlt(Kit::Image* src, const Kit::Rect& destRect, const Kit::Rect& srcRect, const Kit::Rect& clipRect,
                    const Kit::Color& color, int drawMode, bool fastStretch) override
    {
        BlitCall call = BlitCall::stretch(destRect, srcRect, clipRect, color.mAlpha);
        call.fast_stretch = fastStretch;
        record(call, src, color, drawMode);
    }

    // The images of the recorded calls, in order.
    std::vector<const Kit::Image*> drawn_images() const
    {
        std::vector<const Kit::Image*> images;
        for (const BlitCall& call : calls)
            images.push_back(call.image);
        return images;
    }

    std::vector<BlitCall> calls;
    // Colours other than white are kept apart: every draw of the views is white.
    std::vector<std::string> non_white;

private:
    void record(BlitCall& call, Kit::Image* src, const Kit::Color& color, int drawMode)
    {
        call.image = src;
        call.draw_mode = drawMode;
        if (color.mRed != 255 || color.mGreen != 255 || color.mBlue != 255)
            non_white.push_back(call.kind);
        calls.push_back(call);
    }
};

}  // namespace view_test
