/*
 * Implements a small GDI over FreeType: fonts with their own FT_Face, device contexts holding a
 * selected font, bitmap and brush, and antialiased text blended into 32-bit pixel buffers. Handles
 * are raw pointers to these objects. Every entry point checks a handle against the live_objects or
 * live_dcs set before using it, so null, unknown or deleted handles fail without being
 * dereferenced. Stock objects are static, flagged, and survive DeleteObject. One recursive mutex
 * covers the tables and every FreeType call.
 */
#include "platform/fonts/gdi.h"

#include "platform/fonts/face_map.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// The tag that lets SelectObject and GetObjectA static_cast a GdiObject to its real type.
enum class Kind { Font, Bitmap, Brush };

struct GdiObject {
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
    Kind kind;
    // Set only by stock(); DeleteObject then reports success without freeing the object.
    bool stock = false;
};

struct FontObject : GdiObject {
    FontObject() : GdiObject(Kind::Font) {}
    ~FontObject() override;
    LOGFONTA logFont{};
    // The stock font also leaves ascent and descent at zero, so its lines have zero height.
    FT_Face face = nullptr;  // null for the stock font, which neither measures nor draws
    bool syntheticBold = false;
    // Pixels per em passed to FT_Set_Pixel_Sizes, clamped to 1..2000.
    int ppem = 0;
    int ascent = 0, descent = 0;
    int underlinePosition = 0, underlineThickness = 0;  // pixels below the baseline; height
};

struct BitmapObject : GdiObject {
    BitmapObject() : GdiObject(Kind::Bitmap) {}
    int width = 0, height = 0;
    // CreateDIBSection hands out this buffer's address, so callers write pixels directly;
    // width*height entries, no row padding.
    std::vector<std::uint32_t> pixels;  // top-down rows, 0x00RRGGBB (blue byte first in memory)
};

struct BrushObject : GdiObject {
    BrushObject(bool isNull, COLORREF c) : GdiObject(Kind::Brush), null(isNull), color(c) {}
    bool null;
    COLORREF color;
};

// The three pointers are never null: new_dc starts them at stock objects, and DeleteObject puts
// stock ones back.
struct DeviceContext {
    FontObject* font;
    BitmapObject* bitmap;
    BrushObject* brush;
    int bkMode = OPAQUE;
    COLORREF textColor = 0;
};

// One lock over every handle table and every FreeType call: fonts are used from one thread at
// a time in practice, and FreeType faces are not safe to share between threads.
std::recursive_mutex& gdi_lock()
{
    // Recursive because DrawTextExW holds the lock while it calls TextOutW, which locks again.
    static std::recursive_mutex m;
    return m;
}

FT_Library freetype()
{
    // Initialised once, on the first call; on failure it stays null and CreateFontIndirectA
    // returns null.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            lib = nullptr;
        return lib;
    }();
    return library;
}

// Every handle handed out is registered here, and object_of accepts a handle only when it is in
// this set.
std::set<GdiObject*>& live_objects()
{
    static std::set<GdiObject*> objects;
    return objects;
}

std::set<DeviceContext*>& live_dcs()
{
    static std::set<DeviceContext*> dcs;
    return dcs;
}

// Deleting a font through DeleteObject also releases its FreeType face.
FontObject::~FontObject()
{
    if (face)
        FT_Done_Face(face);
}

// Marks the object as stock and registers it, so its handle passes object_of.
template <class T>
T* stock(T* object)
{
    object->stock = true;
    live_objects().insert(object);
    return object;
}

FontObject* stock_font()
{
    static FontObject* font = stock(new FontObject);
    return font;
}

BitmapObject* stock_bitmap()
{
    static BitmapObject* bitmap = [] {
        auto* b = stock(new BitmapObject);
        // A 1x1 target, so drawing into a context with no DIB section selected is clipped to a
        // single pixel.
        b->width = b->height = 1;
        b->pixels.assign(1, 0);
        return b;
    }();
    return bitmap;
}

BrushObject* stock_brush(int index)
{
    // All three brushes are made on the first call, whatever the index; any other index gives
    // null.
    static BrushObject* white = stock(new BrushObject(false, 0xFFFFFF));
    static BrushObject* black = stock(new BrushObject(false, 0));
    static BrushObject* none = stock(new BrushObject(true, 0));
    switch (index) {
    case WHITE_BRUSH:
        return white;
    case BLACK_BRUSH:
        return black;
    case NULL_BRUSH:
        return none;
    default:
        return nullptr;
    }
}

// The pointer is only looked up in the set, never dereferenced, until it is found there.
DeviceContext* dc_of(HDC dc)
{
    auto* p = static_cast<DeviceContext*>(dc);
    return live_dcs().count(p) ? p : nullptr;
}

GdiObject* object_of(HGDIOBJ handle)
{
    auto* p = static_cast<GdiObject*>(handle);
    return live_objects().count(p) ? p : nullptr;
}

HDC new_dc()
{
    std::lock_guard<std::recursive_mutex> guard(gdi_lock());
    auto* dc = new DeviceContext{stock_font(), stock_bitmap(), stock_brush(WHITE_BRUSH)};
    live_dcs().insert(dc);
    return dc;
}

// Converts font units to pixels, rounded to nearest: 1901 units at 16 ppem and 2048 units per em
// gives 14.85, so 15.
int scaled_round(long value, int ppem, int unitsPerEm)
{
    return static_cast<int>(std::lround(static_cast<double>(value) * ppem / unitsPerEm));
}

// Loads the glyph of c into the face's slot, hinted; synthetic bold widens the outline.
bool load_glyph(FontObject& font, std::uint32_t c)
{
    // FT_LOAD_NO_BITMAP skips embedded bitmaps, so the glyph is an outline that can be emboldened
    // and sheared by the face's transform.
    if (FT_Load_Char(font.face, c, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return false;
    if (font.syntheticBold && font.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Embolden(&font.face->glyph->outline, 64);
    return true;
}

// The advance of c in whole pixels; synthetic bold adds one, as the emboldened outline does.
int advance_of(FontObject& font, std::uint32_t c)
{
    if (!font.face || !load_glyph(font, c))
        return 0;
    // The advance is in 26.6 fixed point; adding 32 before the shift rounds to the nearest pixel,
    // so 540 gives 8 (8.44).
    return static_cast<int>((font.face->glyph->advance.x + 32) >> 6) + (font.syntheticBold ? 1 : 0);
}

// Moves each channel from the pixel toward the colour by coverage/255. COLORREF keeps red in its
// low byte, but the pixel keeps red at bit 16; the top byte is kept. For a destination of 200, a
// target of 0 and coverage 128, the result is 200 + (-25600/255) = 100.
void blend(std::uint32_t& pixel, COLORREF color, unsigned coverage)
{
    const unsigned rgb[3] = {color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF};  // r, g, b
    unsigned out = pixel & 0xFF000000u;
    for (int ch = 0; ch < 3; ++ch) {
        const int shift = 16 - 8 * ch;  // red at 16, green at 8, blue at 0
        const int dst = static_cast<int>((pixel >> shift) & 0xFF);
        const int v = dst + (static_cast<int>(rgb[ch]) - dst) * static_cast<int>(coverage) / 255;
        out |= static_cast<unsigned>(v) << shift;
    }
    pixel = out;
}

}  // namespace

// Rounds half away from zero by adding or subtracting half of |c| on the side of the quotient's
// sign: MulDiv(7,1,2) gives (7+1)/2 = 4, and MulDiv(-7,1,2) gives (-7-1)/2 = -4.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long p = static_cast<long long>(a) * b;
    const long long half = (c > 0 ? c : -c) / 2;
    const long long q = ((p < 0) != (c < 0)) ? (p - half) / c : (p + half) / c;
    return static_cast<int>(q);
}

// The window is ignored and each call makes a new context, so each GetDC needs its own ReleaseDC.
HDC GetDC(HWND) { return new_dc(); }

int ReleaseDC(HWND, HDC dc) { return DeleteDC(dc); }

HDC CreateCompatibleDC(HDC) { return new_dc(); }

// The objects selected into the context are left alive; only the context is freed. An unknown
// handle gives FALSE.
BOOL DeleteDC(HDC handle)
{
    std::lock_guard<std::recursive_mutex> guard(gdi_lock());
    DeviceContext* dc = dc_of(handle);
    if (!dc)
        return FALSE;
    live_dcs().erase(dc);
    delete dc;
    return TRUE;
}

int GetDeviceCaps(HDC, int index) { return index == LOGPIXELSX || index == LOGPIXELSY ? 96 : 0; }

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR faceName)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // lf is zeroed and at most LF_FACESIZE-1 bytes are copied, so the name stays terminated;
    // longer names are cut at 31 characters.
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

HFONT CreateFontIndirectA(const LOGFONTA* logFont)
{
    if (!logFont)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(gdi_lock());
    // One byte longer than lfFaceName, so a caller's unterminated 32-byte name still ends with a
    // NUL.
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, logFont->lfFaceName, LF_FACESIZE);
    platform::fonts::FaceFile file;
    // Any weight of 600 or more counts as bold.
    const bool bold = logFont->lfWeight >= 600;
    if (!freetype() || !platform::fonts::find_face_file(name, bold, logFont->lfItalic != 0, &file))
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(freetype(), file.path.c_str(), file.index, &face) != 0)
        return nullptr;
    // units_per_EM can be 0 for faces without outlines; 2048 keeps the later divisions defined.
    const int unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    // FreeType's descender is negative, so it is negated. The OS/2 Windows metrics replace both
    // when their sum is nonzero, so the cell height matches the metrics GDI uses.
    long winAscent = face->ascender, winDescent = -face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            winAscent = os2->usWinAscent;
            winDescent = os2->usWinDescent;
        }
    }
    // A negative height is the character (em) height, a positive one the cell height.
    int ppem = logFont->lfHeight < 0   ? -logFont->lfHeight
               : logFont->lfHeight > 0 ? MulDiv(logFont->lfHeight, unitsPerEm, static_cast<int>(winAscent + winDescent))
                                       : 16;
    ppem = std::clamp(ppem, 1, 2000);
    // A face that cannot take the size is released here, so nothing is left behind.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    if (file.synthetic_italic) {
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
        // The transform is stored on the face, so FT_Load_Char applies it to every glyph loaded
        // later.
        FT_Set_Transform(face, &shear, nullptr);
    }
    auto* font = new FontObject;
    // The whole request is kept, so GetObjectA returns what the caller asked for, not what was
    // matched.
    font->logFont = *logFont;
    font->face = face;
    font->syntheticBold = file.synthetic_bold;
    font->ppem = ppem;
    font->ascent = scaled_round(winAscent, ppem, unitsPerEm);
    font->descent = scaled_round(winDescent, ppem, unitsPerEm);
    // FreeType gives underline_position as negative below the baseline; negating it gives pixels
    // below the baseline, at least 1.
    font->underlinePosition = std::max(1, scaled_round(-face->underline_position, ppem, unitsPerEm));
    font->underlineThickness = std::max(1, scaled_round(face->underline_thickness, ppem, unitsPerEm));
    live_objects().insert(font);
    return font;
}

int GetObjectA(HGDIOBJ handle, int size, void* buffer)
{
    std::lock_guard<std::recursive_mutex> guard(gdi_lock());
    GdiObject* object = object_of(handle);
    if (!object || object->kind != Kind::Font || !buffer || size < static_cast<int>(sizeof(LOGFONTA)))
        return 0;
    std::memcpy(buffer, &static_cast<FontObject*>(object)->logFont, sizeof(LOGFONTA));
    return sizeof(LOGFONTA);
}

// Returns the previously selected object of the same kind, or null for an unknown context or
// object. Selecting does not move ownership; a later DeleteObject of the selected object resets
// the context to stock.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ objectHandle)
{
    std::lock_guard<std::recursive_mutex> guard(gdi_lock());
    DeviceContext* dc = dc_of(handle);
    GdiObject* object = object_of(objectHandle);
    if (!dc || !object)
        return nullptr;
    HGDIOBJ previous = nullptr;
    switch (object->kind) {
    case Kind::Font:
        previous = dc->font;
        dc->font = static_cast<FontObject*>(object);
        break;
    case Kind::Bitmap:
        previous = dc->bitmap;
        dc->bitmap = static_cast<BitmapObject*>(object);
        break;
    case Kind::Brush:
        previous = dc->brush;
        dc->brush = static_cast<BrushObject*>(object);
        break;
    }
    return previous;
}

BOOL DeleteObject(HGDIOBJ handle)
{
    std::lock_guard<std::recursive_mutex> guard(gdi_lock());
    GdiObject* object = object_of(handle);
    if (!object)
        return FALSE;
    // Stock objects stay alive and selected, yet report success.
    if (object->stock)
        return TRUE;
    // A context that still holds the object falls back to the stock one.
    for (DeviceContext* dc : live_dcs()) {
        if (dc->font == object)
            dc->font = stock_font();
        if (dc->bitmap == object)
            dc->bitmap = stock_bitmap();
        if (dc->brush == object)
            dc->brush = stock_brush(WHITE_BRUSH);
    }
    live_objects().erase(object);
    delete object;
    return TRUE;
}

// Only the white, black and null brushes exist; any other index gives null.
HGDIOBJ GetStockObject(int index)
{
    std::lock_guard<std::recursive_mutex> guard(gdi_lock());
    return stock_brush(index);
}

BOOL GetTextMetricsA(HDC handle, TEXTMETRICA* metrics)
{
    std::lock_guard<std::recursive_mutex> guard(gdi_lock());
    DeviceContext* dc = dc_of(handle);
    if (!dc || !metrics)
        return FALSE;
    // A context always has a font, so the dereference needs no check.
    const FontObject& f = *dc->font;
    *metrics = TEXTMETRICA{};
    metrics->tmAscent = f.ascent;
    metrics->tmDescent = f.descent;
    metrics->tmHeight = f.ascent + f.descent;
    // The cell height minus the em: an ascent of 15 and a descent of 4 at 16 ppem give 19 - 16 =
    // 3.
    metrics->tmInternalLeading = std::max(0, metrics->tmHeight - f.ppem);
    metrics->tmWeight = f.logFont.lfWeight;
    metrics->tmItalic = f.logFont.lfItalic;
    metrics->tmUnderlined = f.logFont.lfUnderline;
    metrics->tmStruckOut = f.logFont.lfStrikeOut;
    metrics->tmCharSet = f.logFont.lfCharSet;
    metrics->tmDigitizedAspectX = metrics->tmDigitizedAspectY = 96;
    metrics->tmLastChar = 0xFF;
    metrics->tmDefaultChar = '?';
    metrics->tmBreakChar = ' ';
    if (f.face) {
        // The average width is the advance of 'x', and the maximum is the wider of 'x' and 'W'.
        // The stock font leaves both at zero.
        metrics->tmAveCharWidth = advance_of(*dc->font, 'x');
        metrics->tmMaxCharWidth = std::max(metrics->tmAveCharWidth, advance_of(*dc->font, 'W'));
    }
    return TRUE;
}

int DrawTextExW(HDC handle, LPWSTR text, int count, RECT* rect, UINT format, void*)
{
    std::lock_guard<std::recursive_mutex> guard(gdi_lock());
    DeviceContext* dc = dc_of(handle);
    if (!dc || !text || !rect)
        return 0;
    // A negative count means the text ends at its first NUL.
    const std::wstring s = count < 0 ? std::wstring(text) : std::wstring(text, static_cast<size_t>(count));
    const int lineHeight = dc->font->ascent + dc->font->descent;
    // Starts with one line, so empty text still counts as one line. '\r' is dropped; with
    // DT_SINGLELINE a '\n' stays in the line as a character.
    std::vector<std::wstring> lines(1);
    for (wchar_t c : s) {
        if (c == L'\r')
            continue;
        if (c == L'\n' && !(format & DT_SINGLELINE))
            lines.emplace_back();
        else
            lines.back() += c;
    }
    // Without DT_CALCRECT, each line is drawn from the rectangle's top-left, one line height
    // apart, with no clipping or alignment; the rectangle is not changed.
    if (!(format & DT_CALCRECT)) {
        for (size_t i = 0; i < lines.size(); ++i)
            TextOutW(handle, rect->left, rect->top + static_cast<int>(i) * lineHeight, lines[i].c_str(),
                     static_cast<int>(lines[i].size()));
        return lineHeight * static_cast<int>(lines.size());
    }
    // A line's width is the sum of its advances; a character whose glyph fails to load adds 0.
    int widest = 0;
    for (const std::wstring& line : lines) {
        int w = 0;
        for (wchar_t c : line)
            w += advance_of(*dc->font, static_cast<std::uint32_t>(c));
        widest = std::max(widest, w);
    }
    const int height = lineHeight * static_cast<int>(lines.size());
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD)
{
    // *bits is cleared first, so any failed call leaves it null.
    if (bits)
        *bits = nullptr;
    if (!info || info->bmiHeader.biBitCount != 32 || info->bmiHeader.biCompression != BI_RGB)
        return nullptr;
    const long long width = info->bmiHeader.biWidth;
    // The sign of biHeight is dropped: rows are always stored top-down.
    const long long height = info->bmiHeader.biHeight < 0 ? -static_cast<long long>(info->bmiHeader.biHeight)
                                                          : info->bmiHeader.biHeight;
    // Caps the buffer at 2^28 pixels (1 GiB at 4 bytes each), and makes the product fit the int
    // casts below.
    if (width <= 0 || height <= 0 || width * height > (1LL << 28))
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(gdi_lock());
    auto* bitmap = new BitmapObject;
    bitmap->width = static_cast<int>(width);
    bitmap->height = static_cast<int>(height);
    bitmap->pixels.assign(static_cast<size_t>(width * height), 0);
    live_objects().insert(bitmap);
    if (bits)
        *bits = bitmap->pixels.data();
    return bitmap;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom)
{
    std::lock_guard<std::recursive_mutex> guard(gdi_lock());
    DeviceContext* dc = dc_of(handle);
    if (!dc)
        return FALSE;
    if (dc->brush->null)
        return TRUE;
    BitmapObject& b = *dc->bitmap;
    const COLORREF c = dc->brush->color;
    // Swaps red and blue from COLORREF's 0x00BBGGRR to the pixel's 0x00RRGGBB: red 0x0000FF
    // becomes 0xFF0000.
    const std::uint32_t pixel = (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
    // Right and bottom are exclusive, and the fill is clipped to the bitmap.
    for (int y = std::max(top, 0); y < std::min(bottom, b.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, b.width); ++x)
            b.pixels[static_cast<size_t>(y) * b.width + x] = pixel;
    return TRUE;
}

int SetBkMode(HDC handle, int mode)
{
    std::lock_guard<std::recursive_mutex> guard(gdi_lock());
    DeviceContext* dc = dc_of(handle);
    if (!dc)
        return 0;
    const int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

COLORREF SetTextColor(HDC handle, COLORREF color)
{
    std::lock_guard<std::recursive_mutex> guard(gdi_lock());
    DeviceContext* dc = dc_of(handle);
    // An unknown context gives 0xFFFFFFFF, a value no 0x00BBGGRR colour can take.
    if (!dc)
        return 0xFFFFFFFFu;
    const COLORREF previous = dc->textColor;
    dc->textColor = color;
    return previous;
}

BOOL TextOutW(HDC handle, int x, int y, LPCWSTR text, int count)
{
    std::lock_guard<std::recursive_mutex> guard(gdi_lock());
    DeviceContext* dc = dc_of(handle);
    // The count must be given; a negative one is refused.
    if (!dc || !text || count < 0)
        return FALSE;
    FontObject& font = *dc->font;
    // The stock font draws nothing but reports success.
    if (!font.face)
        return TRUE;
    BitmapObject& b = *dc->bitmap;
    // The baseline sits ascent pixels below y, so y is the top of the cell.
    const int baseline = y + font.ascent;
    int pen = x;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t c = static_cast<std::uint32_t>(text[i]);
        // A character whose glyph cannot load is skipped without moving the pen.
        if (!load_glyph(font, c))
            continue;
        FT_GlyphSlot slot = font.face->glyph;
        // Uses the same rounding and bold extra pixel as advance_of, so the width DrawTextExW
        // measures matches the width drawn here.
        const int advance = static_cast<int>((slot->advance.x + 32) >> 6) + (font.syntheticBold ? 1 : 0);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& g = slot->bitmap;
            // bitmap_left is measured from the pen and bitmap_top upward from the baseline, so top
            // is baseline minus bitmap_top.
            const int left = pen + slot->bitmap_left, top = baseline - slot->bitmap_top;
            for (unsigned row = 0; row < g.rows; ++row) {
                const int py = top + static_cast<int>(row);
                if (py < 0 || py >= b.height)
                    continue;
                const unsigned char* src = g.buffer + static_cast<long>(row) * g.pitch;
                for (unsigned col = 0; col < g.width; ++col) {
                    const int px = left + static_cast<int>(col);
                    // Pixels outside the bitmap are clipped, and zero-coverage pixels are left
                    // untouched.
                    if (px >= 0 && px < b.width && src[col])
                        blend(b.pixels[static_cast<size_t>(py) * b.width + px], dc->textColor, src[col]);
                }
            }
        }
        pen += advance;
    }
    if (font.logFont.lfUnderline) {
        for (int t = 0; t < font.underlineThickness; ++t) {
            // Thickness rows start one pixel above the underline position: a position of 2 with
            // thickness 1 colours the row at baseline+1. Each row runs from x to the final pen,
            // clipped.
            const int py = baseline + font.underlinePosition + t - 1;
            if (py < 0 || py >= b.height)
                continue;
            for (int px = std::max(x, 0); px < std::min(pen, b.width); ++px)
                blend(b.pixels[static_cast<size_t>(py) * b.width + px], dc->textColor, 255);
        }
    }
    return TRUE;
}

// Drawing writes pixels at once, so there is never anything left to flush.
BOOL GdiFlush() { return TRUE; }
