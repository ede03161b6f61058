/*
 * Tests the font layer. find_face_file maps Windows face names to DejaVu font files, and the GDI
 * calls are checked for what callers rely on: font creation, text metrics, DrawTextExW measuring,
 * GetObjectA and drawing into a DIB. The GdiFont fixture holds a screen DC and owns every font it
 * makes. On teardown it puts back the object first selected before deleting the fonts, so no
 * deleted font stays selected.
 */
#include "platform/fonts/gdi.h"

#include "platform/fonts/face_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FaceMap, WindowsFacesFindDejaVuFiles)
{
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"Arial", "DejaVuSans.ttf"},           {"Arial Unicode MS", "DejaVuSans.ttf"},
        {"TAHOMA", "DejaVuSans.ttf"},          {"Times New Roman", "DejaVuSerif.ttf"},
        {"Courier New", "DejaVuSansMono.ttf"}, {"No Such Face Anywhere", "DejaVuSans.ttf"},
    };
    for (const Case& c : cases) {
        platform::fonts::FaceFile file;
        ASSERT_TRUE(platform::fonts::find_face_file(c.name, false, false, &file)) << c.name;
        // Only the file name after the last '/' is compared. An unknown face falls back to
        // DejaVuSans.ttf.
        EXPECT_EQ(file.path.substr(file.path.rfind('/') + 1), c.file) << c.name;
        EXPECT_FALSE(file.synthetic_bold);
    }
    platform::fonts::FaceFile bold;
    // Asking for bold picks the real bold file.
    ASSERT_TRUE(platform::fonts::find_face_file("Arial", true, false, &bold));
    EXPECT_EQ(bold.path.substr(bold.path.rfind('/') + 1), "DejaVuSans-Bold.ttf");
}

class GdiFont : public ::testing::Test {
protected:
    GdiFont() : dc(GetDC(nullptr)) {}
    ~GdiFont() override
    {
        SelectObject(dc, previous);
        for (HFONT f : fonts)
            DeleteObject(f);
        ReleaseDC(nullptr, dc);
    }
    HFONT Make(const char* face, int pixels, bool bold = false, bool underline = false)
    {
        // A negative height asks for a character height of that many pixels, not a cell height.
        HFONT f = CreateFontA(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, underline, 0, 0, OUT_TT_PRECIS,
                              CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0, face);
        fonts.push_back(f);
        return f;
    }
    int Width(HFONT f, const wchar_t* text)
    {
        HGDIOBJ old = SelectObject(dc, f);
        // Only the first swap is kept, so the destructor restores the DC's original object rather
        // than one of the test fonts.
        if (!previous)
            previous = old;
        // With DT_CALCRECT the call only measures: it moves right and bottom to fit the text and
        // returns the height. The nonzero origin checks that the size is taken as a difference.
        RECT r{5, 7, 0, 0};
        // DrawTextExW takes a writable buffer, hence the copy.
        std::wstring copy = text;
        const int height = DrawTextExW(dc, copy.data(), -1, &r, DT_NOPREFIX | DT_CALCRECT, nullptr);
        EXPECT_EQ(r.bottom - r.top, height);
        return r.right - r.left;
    }

    HDC dc;
    HGDIOBJ previous = nullptr;
    std::vector<HFONT> fonts;
};

TEST_F(GdiFont, MetricsFollowTheCharacterHeight)
{
    HFONT small = Make("Arial", 11), big = Make("Arial", 22);
    ASSERT_TRUE(small && big);
    TEXTMETRICA s{}, b{};
    // previous is set here directly because this test never calls Width, and the destructor must
    // still restore the DC.
    previous = SelectObject(dc, small);
    ASSERT_TRUE(GetTextMetricsA(dc, &s));
    SelectObject(dc, big);
    ASSERT_TRUE(GetTextMetricsA(dc, &b));
    // The cell is taller than the character height; ascent plus descent make the height.
    EXPECT_GT(s.tmHeight, 11);
    EXPECT_LT(s.tmHeight, 17);
    EXPECT_EQ(s.tmHeight, s.tmAscent + s.tmDescent);
    // Doubling the character height roughly doubles the cell, allowing two pixels for rounding.
    EXPECT_NEAR(b.tmHeight, 2 * s.tmHeight, 2);
    EXPECT_GT(s.tmAscent, s.tmDescent);
}

TEST_F(GdiFont, MeasuringAddsAdvancesAndSplitsLines)
{
    HFONT f = Make("Tahoma", 13);
    const int w = Width(f, L"W"), i = Width(f, L"i");
    EXPECT_GT(w, i);
    EXPECT_GT(i, 0);
    EXPECT_EQ(Width(f, L"WiW"), 2 * w + i);
    // A newline starts a new line, so the width is that of the widest line, "Wi".
    EXPECT_EQ(Width(f, L"Wi\nW"), w + i);
    EXPECT_EQ(Width(f, L""), 0);
    EXPECT_GE(Width(Make("Tahoma", 13, true), L"WWWW"), 4 * w);
}

TEST_F(GdiFont, LogFontReadsBackAndMakesAnEqualFont)
{
    HFONT f = Make("Arial", 16, true);
    LOGFONTA lf{};
    ASSERT_EQ(GetObjectA(f, sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    HFONT copy = CreateFontIndirectA(&lf);
    fonts.push_back(copy);
    ASSERT_NE(copy, f);
    EXPECT_EQ(Width(copy, L"Hello"), Width(f, L"Hello"));
    EXPECT_EQ(GetObjectA(f, 4, &lf), 0);  // too small a buffer
}

TEST_F(GdiFont, TextIsDrawnWhiteOnBlackInsideItsCell)
{
    HFONT f = Make("Arial", 20, false, true);
    HDC mem = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    // The bitmap is 60 by 40 pixels at 32 bits. The negative height makes rows run top down, so
    // pixel (x, y) is pixels[y * 60 + x].
    info.bmiHeader = BITMAPINFOHEADER{40, 60, -40, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(dib && bits);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    // A nonzero marker shows that the black Rectangle really covered the first pixel.
    pixels[0] = 0x123456;
    SelectObject(mem, dib);
    HGDIOBJ oldFont = SelectObject(mem, f);
    SelectObject(mem, GetStockObject(BLACK_BRUSH));
    ASSERT_TRUE(Rectangle(mem, 0, 0, 60, 40));
    EXPECT_EQ(pixels[0], 0u);
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, 0xFFFFFF);
    TEXTMETRICA tm{};
    GetTextMetricsA(mem, &tm);
    ASSERT_TRUE(TextOutW(mem, 10, 5, L"H", 1));
    const int advance = Width(f, L"H");
    int lit = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const std::uint32_t p = pixels[y * 60 + x];
            const unsigned b = p & 0xFF;
            EXPECT_EQ((p >> 8) & 0xFF, b);  // grey: white over black
            EXPECT_EQ((p >> 16) & 0xFF, b);
            if (!b)
                continue;
            ++lit;
            EXPECT_GE(x, 10) << x << "," << y;
            // Every lit pixel, underline included, must lie within one advance across and one cell
            // height down from the pen position (10, 5).
            EXPECT_LE(x, 10 + advance) << x << "," << y;
            EXPECT_GE(y, 5) << x << "," << y;
            EXPECT_LT(y, 5 + tm.tmHeight) << x << "," << y;
        }
    EXPECT_GT(lit, 20);
    SelectObject(mem, oldFont);
    DeleteDC(mem);
    DeleteObject(dib);
}

TEST(Gdi, BadHandlesFailQuietly)
{
    EXPECT_EQ(SelectObject(nullptr, nullptr), nullptr);
    EXPECT_FALSE(DeleteObject(nullptr));
    int junk = 0;
    EXPECT_FALSE(DeleteDC(&junk));
    EXPECT_FALSE(TextOutW(&junk, 0, 0, L"x", 1));
    // MulDiv rounds to nearest: 8 × 96 / 72 is 10.67, giving 11, and -8 gives -11. A zero divisor
    // gives -1.
    EXPECT_EQ(MulDiv(8, 96, 72), 11);
    EXPECT_EQ(MulDiv(-8, 96, 72), -11);
    EXPECT_EQ(MulDiv(1, 2, 0), -1);
}

}  // namespace
