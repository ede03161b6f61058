/*
 * Measures and draws text with a GDI font. Init creates the font at a pixel height taken from the
 * point size and reads its ascent and height, and Advance measures single codes lazily into a
 * 512-slot cache. The first DrawString renders codes 31..255 and 0x0400..0x04FF as white glyphs
 * into one strip. It wraps that strip in an ImageFont whose single layer maps each code to its
 * cell, and every later draw goes through that image font. A duplicate gets its own font handle
 * and builds its own strip.
 */
#include "kit/text/sys_font.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/memory_image.h"
#include "kit/text/image_font.h"

namespace Kit {

namespace {

constexpr int kFirstStripCode = 31;
constexpr int kStripCells = 225 + 256;  // codes 31..255, then the block 0x0400..0x04FF
// The 481 cells of two W advances each fill 962 W widths, so 1028 leaves the last part of the
// strip unused.
constexpr int kStripWidthInW = 1028;    // the strip is 1028 advances of "W" wide

// Without an application the device context is the whole screen's, since GetDC is given a null
// window.
HWND WindowOf(KitAppBase* app) { return app ? app->mHWnd : nullptr; }

}  // namespace

SysFont::SysFont(KitAppBase* app, const std::string& faceName, int pointSize, int charSet, bool bold, bool italic,
                 bool underline)
{
    Init(app, faceName, pointSize, charSet, bold, italic, underline, true);
}

SysFont::SysFont(const std::string& faceName, int pointSize, bool bold, bool italic, bool underline)
{
    Init(kit_app_instance, faceName, pointSize, RUSSIAN_CHARSET, bold, italic, underline, false);
}

SysFont::SysFont(const SysFont& other) : Font(other), mApp(other.mApp), mAdvances(other.mAdvances)
{
    // The copy's font is recreated from the description the source handle reports; if that fails
    // the handle stays null, and the draw font starts null so the copy renders its own strip.
    LOGFONTA logFont{};
    if (GetObjectA(other.mHFont, sizeof(logFont), &logFont))
        mHFont = CreateFontIndirectA(&logFont);
    mAscentPadding = mLineSpacingOffset = 0;
}

SysFont::~SysFont()
{
    DeleteObject(mHFont);
    delete mDrawFont;
}

void SysFont::Init(KitAppBase* app, const std::string& faceName, int pointSize, int charSet, bool bold, bool italic,
                   bool underline, bool deviceDpi)
{
    mApp = app;
    mAdvances.assign(512, -1);
    HDC dc = GetDC(WindowOf(app));
    const int dpi = deviceDpi ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    // For example, 12 points at 96 dpi gives 12 * 96 / 72 = 16 pixels; the negative height asks
    // GDI for that character height rather than the cell height.
    const int pixelHeight = MulDiv(pointSize, dpi, 72);
    mHFont = CreateFontA(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, underline, 0,
                         static_cast<DWORD>(charSet), OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0,
                         faceName.c_str());
    HGDIOBJ previous = SelectObject(dc, mHFont);
    TEXTMETRICA metrics{};
    // If the font or its metrics fail, ascent and height stay as they were.
    if (mHFont && GetTextMetricsA(dc, &metrics)) {
        mAscent = metrics.tmAscent;
        mHeight = metrics.tmHeight;
    }
    SelectObject(dc, previous);
    ReleaseDC(WindowOf(app), dc);
}

int SysFont::Advance(std::uint32_t c)
{
    // The strip's block fallback: other blocks, and codes beyond 16 bits, show their low byte.
    if (c > 0xFFFF || ((c >> 8) != 0 && (c >> 8) != 4))
        c &= 0xFF;
    // For example, 0x2014 falls back to 0x14, which is below 31 and has no width; 0x0141 is
    // measured as 'A'.
    if (c < kFirstStripCode)
        return 0;  // no glyph in the strip
    // Codes below 256 use their own slot and the 0x04 block uses slots 256..511, so 0x0410 goes to
    // 272. Without a font the slot caches 0 for good.
    int& cached = mAdvances[c < 256 ? c : 256 + (c & 0xFF)];
    if (cached < 0) {
        cached = 0;
        if (mHFont) {
            HDC dc = GetDC(WindowOf(mApp));
            HGDIOBJ previous = SelectObject(dc, mHFont);
            wchar_t one[2] = {static_cast<wchar_t>(c), 0};
            RECT rect{0, 0, 0, 0};
            // DT_CALCRECT only measures and draws nothing, DT_NOPREFIX keeps '&' a visible
            // character, and the right edge of the rectangle is the width.
            DrawTextExW(dc, one, 1, &rect, DT_NOPREFIX | DT_CALCRECT, nullptr);
            SelectObject(dc, previous);
            ReleaseDC(WindowOf(mApp), dc);
            cached = rect.right;
        }
    }
    return cached;
}

int SysFont::StringWidth(const std::wstring& text)
{
    // The sum of the advances the drawing uses, so that laid-out text and drawn text agree.
    int width = 0;
    for (wchar_t c : text)
        width += Advance(static_cast<std::uint32_t>(c));
    return width;
}

void SysFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip)
{
    if (!mDrawFont)
        CreateImageFont();
    mDrawFont->DrawString(g, x, y, text, color, clip);
}

Font* SysFont::Duplicate() { return new SysFont(*this); }

void SysFont::CreateImageFont()
{
    // With a W advance of a = 10, cells are 20 wide, the strip is 10280 wide and the image is
    // twice the line height tall.
    const int a = CharWidth(L'W');
    const int h = mHeight;
    const int cell = 2 * a;
    const int width = kStripWidthInW * a;
    auto* image = new MemoryImage(mApp);

    if (mHFont && a > 0 && h > 0) {
        // White glyphs on black, one per cell, the glyph origin a quarter cell in and half a
        // line down.
        HDC dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = width;
        // The negative height makes the DIB top-down, so its rows are in the same order as the
        // image's bits.
        info.bmiHeader.biHeight = -2 * h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* dibBits = nullptr;
        HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &dibBits, nullptr, 0);
        if (dib) {
            HGDIOBJ oldBitmap = SelectObject(dc, dib);
            HGDIOBJ oldFont = SelectObject(dc, mHFont);
            HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
            Rectangle(dc, 0, 0, width, 2 * h);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, 0xFFFFFF);
            // Each glyph starts a quarter cell into its own cell, 5 pixels for a = 10.
            int x = cell / 4;
            for (int k = 0; k < kStripCells; ++k, x += cell) {
                const wchar_t c = static_cast<wchar_t>(k < 225 ? kFirstStripCode + k : 0x0400 + (k - 225));
                TextOutW(dc, x, h / 2, &c, 1);
            }
            // Pending GDI drawing must finish before the DIB memory is read.
            GdiFlush();
            SelectObject(dc, oldBitmap);
            SelectObject(dc, oldFont);
            SelectObject(dc, oldBrush);

            // Coverage (the blue byte) becomes the alpha of white pixels.
            image->Create(width, 2 * h);
            std::uint32_t* bits = image->GetBits();
            const auto* rendered = static_cast<const std::uint32_t*>(dibBits);
            // The blue byte, the low byte of each pixel, becomes the alpha byte: a half-covered
            // 0x00808080 becomes 0x80FFFFFF.
            for (std::size_t i = 0, n = static_cast<std::size_t>(width) * 2 * h; i < n; ++i)
                bits[i] = (rendered[i] << 24) | 0x00FFFFFFu;
            image->BitsChanged();
            DeleteObject(dib);
        }
        DeleteDC(dc);
    }

    mDrawFont = new ImageFont(image);
    // This is the layer made by the ImageFont(Image*) constructor, and its vertical metrics come
    // from the system font.
    FontLayer& layer = mDrawFont->mFontData->mFontLayerList.front();
    layer.mAscent = mAscent;
    layer.mHeight = mHeight;
    const int imageHeight = image->GetHeight();
    auto setCell = [&](std::uint32_t code, int cellX) {
        CharData* data = layer.GetOrCreateCharData(code);
        data->mImageRect = Rect(cellX, 0, cell, imageHeight);
        data->mWidth = CharWidth(static_cast<wchar_t>(code));
        data->mOffsetX = -(cell / 4);
        data->mOffsetY = -(h / 2);
    };
    // Cells are filled only when a strip exists; otherwise the layer gets no character data.
    if (image->GetWidth() > 0) {
        for (int code = kFirstStripCode; code <= 255; ++code)
            setCell(static_cast<std::uint32_t>(code), (code - kFirstStripCode) * cell);
        // The Cyrillic cells start at 450 a, right after the 225 cells of 2 a each, so 0x0410 is
        // cell j = 16 at 450 a + 32 a.
        for (int j = 0; j < 256; ++j)
            setCell(0x0400u + static_cast<std::uint32_t>(j), 450 * a + j * cell);
    }
    mDrawFont->Prepare();
    mDrawFont->mPrepared = true;
}

}  // namespace Kit
