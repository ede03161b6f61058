#pragma once
// The abstract font of the drawing layer: integer metrics, measuring of wide strings and
// characters, drawing of a wide string through a drawing context, and duplication. Image fonts
// and system fonts implement it.
#include "kit/graphics/color.h"
#include "kit/graphics/rect.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kit {

class Graphics;

class Font {
public:
    Font() = default;
    virtual ~Font() = default;

    // A memory estimate of the font.
    virtual int GetMemorySize() { return 20; }
    virtual int GetAscent() { return mAscent; }
    virtual int GetAscentPadding() { return mAscentPadding; }
    virtual int GetDescent() { return mHeight - mAscent; }
    virtual int GetHeight() { return mHeight; }
    virtual int GetLineSpacingOffset() { return mLineSpacingOffset; }
    virtual int GetLineSpacing() { return mHeight + mLineSpacingOffset; }
    virtual int StringWidth(const std::wstring& text)
    {
        (void)text;
        return 0;
    }
    virtual int CharWidth(wchar_t c) { return StringWidth(std::wstring(1, c)); }
    // The advance of c after prev (0 at the start of a line); the base ignores prev.
    virtual int CharWidthKern(wchar_t c, wchar_t prev)
    {
        (void)prev;
        return CharWidth(c);
    }
    // Draws the string with its baseline at y; clipping is the drawing context's.
    virtual void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip)
    {
        (void)g, (void)x, (void)y, (void)text, (void)color, (void)clip;
    }
    // A new heap copy of the concrete font; the base has none to give.
    virtual Font* Duplicate() { return nullptr; }

    int mAscent = 0;
    int mAscentPadding = 0;  // free space above the tallest capitals
    int mHeight = 0;
    int mLineSpacingOffset = 0;

protected:
    Font(const Font&) = default;
    Font& operator=(const Font&) = default;
};

typedef boost::shared_ptr<Font> FontPtr;

}  // namespace Kit
