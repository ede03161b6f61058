// Text output of the drawing context: plain strings, strings with colour escapes and
// justification, and word-wrapped paragraphs.
#include "kit/graphics/graphics.h"
#include "kit/util/string_util.h"

#include <algorithm>

namespace Kit {

namespace {

// 0xAARRGGBB with every component kept within 0..255, so none spills into its neighbour.
int PackClamped(const Color& c)
{
    // Each component is clamped to 0..255 and made unsigned before shifting, so alpha can move
    // into the top byte without signed overflow; for example, alpha 300 becomes 0xFF and red -5
    // becomes 0.
    auto ch = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    // The cast back to int turns any colour with the top bit set negative, so opaque white
    // (0xFFFFFFFF) packs to -1.
    return static_cast<int>(ch(c.mAlpha) << 24 | ch(c.mRed) << 16 | ch(c.mGreen) << 8 | ch(c.mBlue));
}

// The colour of the escape at text[at] ("^RRGGBB?" or "^oldclr?"); an "o" escape that is not
// "oldclr" gives black.
Color EscapeColor(const std::wstring& text, size_t at, int oldColor)
{
    // Reads the seven characters after the '^'; WriteString only calls this when at least eight
    // characters remain in its range.
    if (text[at + 1] == L'o')
        return text.compare(at + 1, 6, L"oldclr") == 0 ? Color(oldColor) : Color(0, 0, 0);
    int v[6];
    for (int k = 0; k < 6; ++k)
        v[k] = std::max(HexDigit(text[at + 1 + k]), 0);  // other characters count as 0
    // Pairs of digits form each channel: "^FF8000?" gives 15,15,8,0,0,0 and so Color(255, 128, 0).
    return Color(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
}

}  // namespace

// Draws in the current colour and clip with no escape handling; nothing is drawn without a font.
void Graphics::DrawString(const std::wstring& text, int x, int y)
{
    if (mFont)
        mFont->DrawString(this, x, y, text, mColor, mClipRect);
}

// Measures text[offset, offset + length), or draws it too when draw is set, and returns its pixel
// width; a negative length means to the end. Justification 0 centres and 1 right-aligns within
// width; other values draw at x.
int Graphics::WriteString(const std::wstring& text, int x, int y, int width, int justification, bool draw, int offset,
                          int length, int oldColor)
{
    if (!mFont)
        return 0;
    // -1 stands for the current colour, which is what "^oldclr?" then restores.
    if (oldColor == -1)
        oldColor = PackClamped(mColor);
    // The width is needed before drawing, so a measuring pass runs first with draw off; it leaves
    // mColor alone. For width 200 and text 120 wide, centring adds 40 to x and right alignment
    // adds 80.
    if (draw && (justification == 0 || justification == 1)) {
        const int w = WriteString(text, x, y, width, -1, false, offset, length, oldColor);
        x += justification == 0 ? (width - w) / 2 : width - w;
    }
    const int size = static_cast<int>(text.size());
    // In 64 bits: a length meant as "to the end" (INT_MAX) must not wrap below the offset.
    const long long rangeEnd = static_cast<long long>(offset) + length;
    // For example, offset 5, length INT_MAX and size 20 give rangeEnd past the size, so end is 20.
    const int end = length < 0 || rangeEnd > size ? size : static_cast<int>(rangeEnd);

    std::wstring segment;
    int written = 0;
    for (int i = std::max(offset, 0); i < end;) {
        // Without colour mode a '^' is ordinary text.
        if (text[i] != L'^' || !mWriteColoredString) {
            segment += text[i++];
            continue;
        }
        // "^^" yields one literal '^'.
        if (i + 1 < end && text[i + 1] == L'^') {
            segment += L'^';
            i += 2;
            continue;
        }
        if (i > end - 8)
            break;  // an escape cut off by the end of the range ends the output
        const Color next = EscapeColor(text, static_cast<size_t>(i), oldColor);
        // Each escape flushes the text gathered so far in the old colour, then takes the new RGB
        // while keeping mColor's alpha; the last colour stays in mColor after return.
        if (draw) {
            mFont->DrawString(this, x + written, y, segment, mColor, mClipRect);
            mColor.mRed = next.mRed;
            mColor.mGreen = next.mGreen;
            mColor.mBlue = next.mBlue;
        }
        // Widths add up whether or not drawing happens, so the measuring pass returns the same
        // total as the drawing pass; the escapes themselves add no width.
        written += mFont->StringWidth(segment);
        segment.clear();
        i += 8;
    }
    if (draw)
        mFont->DrawString(this, x + written, y, segment, mColor, mClipRect);
    return mFont->StringWidth(segment) + written;
}

// Breaks text into lines no wider than rect.mWidth at spaces or '\n' and draws each line through
// WriteString. On entry, *lastWidth indents the first line; on return it holds the last line's
// width. *maxWidth receives the widest line, maxChars caps the characters drawn, and the result is
// the text height.
int Graphics::WriteWordWrapped(const Rect& rect, const std::wstring& text, int lineSpacing, int justification,
                               int* maxWidth, int maxChars, int* lastWidth)
{
    Font* font = mFont.get();
    if (!font)
        return 0;
    // Colour escapes inside WriteString change mColor; it is restored before returning.
    const Color saved = mColor;
    std::uint32_t packed = static_cast<std::uint32_t>(PackClamped(mColor));
    // An opaque colour is handed on without its alpha: opaque white would read as "none" (-1).
    if ((packed >> 24) == 0xFF)
        packed &= 0x00FFFFFF;
    // After the mask no value can be -1, because -1 needs alpha 0xFF.
    const int oldColor = static_cast<int>(packed);

    const int size = static_cast<int>(text.size());
    if (maxChars < 0)
        maxChars = size;
    // yOffset is the baseline of the current line relative to rect.mY.
    int yOffset = font->GetAscent() - font->GetAscentPadding();
    if (lineSpacing == -1)
        lineSpacing = font->GetLineSpacing();

    // breakPos is the last space or newline in the current line, or -1; indent applies to the
    // first line only.
    int widthSoFar = 0, widest = 0, indent = 0, breakPos = -1;
    wchar_t prev = 0, c = 0;
    if (lastWidth)
        indent = widthSoFar = *lastWidth;
    int lineStart = 0;
    int i = 0;
    while (i < size) {
        c = text[i];
        // An escape is skipped whole. For "^^", i steps to the second '^', which is measured as
        // one character. A '^' at the very end is measured as plain text.
        if (c == L'^' && mWriteColoredString && i + 1 < size) {
            if (text[i + 1] != L'^') {
                i += 8;  // an escape is neither measured nor a break point
                continue;
            }
            ++i;
        } else if (c == L' ') {
            breakPos = i;
        } else if (c == L'\n') {
            breakPos = i;
            // Pushing the width past the limit forces a line break at this newline.
            widthSoFar = rect.mWidth + 1;
            ++i;
        }
        widthSoFar += font->CharWidthKern(c, prev);
        prev = c;
        if (widthSoFar <= rect.mWidth) {
            ++i;
            continue;
        }

        int w;
        // There is no break point, so the line is cut mid-word just before the character that did
        // not fit.
        if (breakPos < 0) {
            // A 30-pixel glyph at lineStart in a 20-pixel rect makes i = lineStart + 1, so the
            // line still takes it.
            if (i < lineStart + 1)
                ++i;  // a line holds at least one character
            const int n = i > maxChars ? maxChars - lineStart : i - lineStart;
            // Nothing left under maxChars: layout stops here.
            if (n <= 0)
                break;
            w = WriteString(text, rect.mX + indent, rect.mY + yOffset, rect.mWidth, justification, true, lineStart, n,
                            oldColor);
            if (w < 0)
                break;
            if (lastWidth)
                *lastWidth = w;
        } else {
            // Row is the baseline in device coordinates; the line is drawn only while that row
            // lies from the clip top to one line spacing below the clip bottom, but it is counted
            // either way.
            const int row = static_cast<int>(mTransY + rect.mY + yOffset);
            const int n = breakPos > maxChars ? maxChars - lineStart : breakPos - lineStart;
            if (mClipRect.mY <= row && row < mClipRect.mY + mClipRect.mHeight + lineSpacing && n > 0)
                WriteString(text, rect.mX + indent, rect.mY + yOffset, rect.mWidth, justification, true, lineStart, n,
                            oldColor);
            w = indent + widthSoFar;
            if (w < 0)
                break;
            // The next line starts after the break character. Leading spaces are skipped unless
            // the break was a newline, so spaces after an explicit newline are kept.
            i = breakPos + 1;
            if (c != L'\n')
                while (i < size && text[i] == L' ')
                    ++i;
        }
        // Per-line state is reset; the indent and the width carried in belong to the first line
        // only.
        widest = std::max(widest, w);
        yOffset += lineSpacing;
        breakPos = -1;
        widthSoFar = 0;
        prev = 0;
        indent = 0;
        lineStart = i;
    }

    // base is the baseline position that a following line would get.
    int base = yOffset;
    // The remaining text fits on one line; it is drawn without the clip test.
    if (lineStart < size) {
        const int n = size > maxChars ? maxChars - lineStart : size - lineStart;
        if (n > 0) {
            const int w = WriteString(text, rect.mX + indent, rect.mY + yOffset, rect.mWidth, justification, true,
                                      lineStart, n, oldColor);
            if (w >= 0) {
                widest = std::max(widest, w);
                if (lastWidth)
                    *lastWidth = w;
                base = yOffset + lineSpacing;
            }
        }
    } else if (c == L'\n') {
        yOffset += lineSpacing;
        if (lastWidth)
            *lastWidth = 0;
        base = yOffset;
    }
    mColor = saved;
    if (maxWidth)
        *maxWidth = widest;
    // With ascent 12, padding 0, spacing 16 and descent 4, two lines have baselines 12 and 28,
    // base is 44, and the height is 44 + 4 - 16 = 32.
    return base + font->GetDescent() - lineSpacing;
}

int Graphics::GetWordWrappedHeight(int width, const std::wstring& text, int lineSpacing, int* maxWidth)
{
    // Lays the text out in a separate context made from nullptr that holds only this font, so this
    // context's colour and state stay as they were. Justification -1, all characters and a start
    // at column 0 are used.
    Graphics measure(nullptr);
    measure.SetFont(mFont);
    return measure.WriteWordWrapped(Rect(0, 0, width, 0), text, lineSpacing, -1, maxWidth, -1, nullptr);
}

}  // namespace Kit
