/*
 * Exercises the screen image helpers in software and on a renderer. The software tests cover
 * uniform fitting, power-of-two rounding, random values, colour and font-spec parsing with its
 * shared cache, path and number parsing, the row-vector transform, and coloured transformed
 * drawing into MemoryImage targets. The renderer tests use the ScreenCapture fixture, which pushes
 * one 40x20 FilledScreen onto a ScreenSystem over the test app's widget manager and calculates it.
 * They then read back that fill colour from render targets, screen captures and screen images.
 */
#include "velto/kit/gui/screen_image_utils.h"

#include "kit/app/app_test_fixture.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/raster/triangle_rasterizer.h"
#include "kit/renderer/renderer_fixture.h"
#include "kit/util/random.h"
#include "velto/kit/dev/font_cache.h"
#include "velto/kit/gui/screen_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace velto::kit;

TEST(ScreenImageUtils, FitSizeScalesUniformlyAndCentres)
{
    struct Case {
        int container_w, container_h, content_w, content_h;
        int w, h, x, y;
    };
    // The scale is the smaller of the two axis ratios, and the leftover space is split evenly. In
    // the first case, 800/400=2 and 800/300≈2.67, so 2 gives 800x600 with y=(800-600)/2=100. In
    // the last case, 101/3≈33.7 and 100/3≈33.3, so 33.3 gives 100x100 and x=(101-100)/2 rounds
    // down to 0.
    const Case cases[] = {
        {800, 800, 400, 300, 800, 600, 0, 100},
        {800, 600, 100, 100, 600, 600, 100, 0},
        {300, 200, 600, 200, 300, 100, 0, 50},
        {101, 100, 3, 3, 100, 100, 0, 0},  // the smaller scale wins
    };
    for (const Case& c : cases) {
        // x and y start at -1 so that a case passes only if fit_size writes both offsets.
        int w = c.content_w, h = c.content_h, x = -1, y = -1;
        fit_size(c.container_w, c.container_h, w, h, x, y);
        EXPECT_EQ(w, c.w) << c.content_w;
        EXPECT_EQ(h, c.h) << c.content_w;
        EXPECT_EQ(x, c.x) << c.content_w;
        EXPECT_EQ(y, c.y) << c.content_w;
    }
    // This is the float overload. 800/400=2 and 700/300≈2.33, so the scale is 2, giving 800x600
    // and y=(700-600)/2=50.
    float w = 400, h = 300, x = 0, y = 0;
    fit_size(800.0f, 700.0f, w, h, x, y);
    EXPECT_FLOAT_EQ(w, 800);
    EXPECT_FLOAT_EQ(h, 600);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 50);
}

TEST(ScreenImageUtils, NextPowerOfTwo)
{
    // Each input rounds up to the smallest power of two not below it, with 0 mapped to 1, and the
    // result is also written back through the reference.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 1}, {1, 1}, {2, 2}, {3, 4}, {600, 1024}, {1024, 1024}, {1025, 2048}, {0x80000000u, 0x80000000u}};
    for (const auto& [in, out] : cases) {
        std::uint32_t v = in;
        EXPECT_EQ(next_power_of_two(v), out) << in;
        EXPECT_EQ(v, out) << in;
    }
    std::uint32_t above = 0x80000001u;
    EXPECT_EQ(next_power_of_two(above), 0x80000000u);
    EXPECT_EQ(above, 0x80000001u);  // left as it was
}

TEST(ScreenImageUtils, RandomBetweenLiesOnAGridOfAHundredSteps)
{
    // A fixed seed makes the 2000 draws repeatable, so the check that both ends are reached gives
    // the same outcome on every run.
    Kit::SeedRand(12345);
    EXPECT_EQ(random_between(5, 5), 5.0f);
    // An upper bound at or below the lower one yields the lower bound.
    EXPECT_EQ(random_between(5, 4), 5.0f);
    bool low = false, high = false;
    for (int i = 0; i < 2000; ++i) {
        const float value = random_between(1, 2);
        ASSERT_GE(value, 1.0f);
        ASSERT_LE(value, 2.0f);
        // On a grid of a hundred steps, 1.37 gives 37 steps; any value off the grid would leave a
        // fraction larger than the tolerance.
        const float steps = (value - 1.0f) * 100.0f;
        EXPECT_NEAR(steps, std::round(steps), 1e-3) << value;
        low = low || value == 1.0f;
        high = high || value == 2.0f;
    }
    EXPECT_TRUE(low && high);  // both ends are reached
}

TEST(ScreenImageUtils, WhiteWithAlphaClampsAndRounds)
{
    // Alpha is clamped to 0..1 and scaled by 255 with rounding, so 0.5 gives 127.5, which rounds
    // to 128, and 0.2 gives 51, while the colour channels stay at full white.
    const std::pair<float, int> cases[] = {{1.7f, 255}, {-1.0f, 0}, {0.5f, 128}, {0.0f, 0}, {0.2f, 51}};
    for (const auto& [alpha, expected] : cases) {
        const Kit::Color colour = white_with_alpha(alpha);
        EXPECT_EQ(colour.mAlpha, expected) << alpha;
        EXPECT_EQ(colour.mRed, 255);
        EXPECT_EQ(colour.mGreen, 255);
        EXPECT_EQ(colour.mBlue, 255);
    }
}

TEST(ScreenImageUtils, SystemFontSpecs)
{
    struct Case {
        const char* text;
        bool ok;
        const char* face;
        int size;
    };
    // A spec is accepted only with sys followed by an open and a close parenthesis, though text
    // may come before sys. The face is trimmed of blanks, and a missing size becomes 12. Sizes are
    // capped so that 80 becomes 50, and anything after the size, such as bold, is ignored.
    const Case cases[] = {
        {"sys(Arial, 14)", true, "Arial", 14}, {"sys( Tahoma )", true, "Tahoma", 12},
        {"sys(Arial, 80)", true, "Arial", 50}, {"Arial", false, "", 0},
        {"sys Arial, 14)", false, "", 0},      {"sys(Arial, 14", false, "", 0},
        {"(Arial, 14) sys", false, "", 0},     {"font sys(Times New Roman,9,bold)", true, "Times New Roman", 9},
    };
    for (const Case& c : cases) {
        std::string face;
        int size = 0;
        EXPECT_EQ(parse_sys_font_spec(c.text, face, size), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(face, c.face) << c.text;
            EXPECT_EQ(size, c.size) << c.text;
        }
    }
    // A spec that does not parse yields an empty font pointer.
    EXPECT_FALSE(sys_font_from_spec("Arial"));
}

// The specs of the GUI library and the developer tools draw from one cache: one font object per
// face and size, whichever side asks first, until the cache is emptied.
TEST(ScreenImageUtils, SystemFontSpecsShareTheDeveloperToolsFontCache)
{
    // The cache is emptied first, so the spec request creates the entry that the developer-tools
    // lookup must then return for the same face and size only.
    clear_font_cache();
    const boost::shared_ptr<Kit::SysFont> spec = sys_font_from_spec("sys(Courier New, 8)");
    ASSERT_TRUE(spec);
    EXPECT_EQ(get_font("Courier New", 8), spec);
    EXPECT_NE(get_font("Courier New", 9), spec);
    EXPECT_NE(get_font("Arial", 8), spec);

    // After clearing, get_font creates a new object. The spec lookup, written without the blank
    // after the comma, must find that same object.
    clear_font_cache();
    const boost::shared_ptr<Kit::SysFont> again = get_font("Courier New", 8);
    EXPECT_NE(again, spec);
    EXPECT_EQ(sys_font_from_spec("sys(Courier New,8)"), again);
    clear_font_cache();
}

TEST(ScreenImageUtils, SmallValuesAndPaths)
{
    // Numbers are padded to five characters but never cut. A negative number is padded as text
    // including its sign, so -7 becomes 000-7.
    EXPECT_EQ(zero_padded5(7), "00007");
    EXPECT_EQ(zero_padded5(12345), "12345");
    EXPECT_EQ(zero_padded5(123456), "123456");
    EXPECT_EQ(zero_padded5(-7), "000-7");

    // Both slash and backslash separate folders, and folder_of keeps the trailing separator.
    // base_name_of drops only the last extension, so back.tar.png gives back.tar, and a dot in a
    // folder name is not taken as an extension.
    EXPECT_EQ(file_name_of("data/skin\\back.png"), "back.png");
    EXPECT_EQ(folder_of("data/skin\\back.png"), "data/skin\\");
    EXPECT_EQ(base_name_of("data/skin/back.tar.png"), "back.tar");
    EXPECT_EQ(base_name_of("data.d/back"), "back");
    EXPECT_EQ(folder_of("back.png"), "");

    long parsed = 1;
    EXPECT_TRUE(parse_long("x", parsed));
    EXPECT_EQ(parsed, 0);
    int ints[3] = {0, 0, 0};
    // Semicolons and commas both separate values, and the count of values read is returned.
    EXPECT_EQ(parse_values("10; -20,30", ints, 3), 3);
    EXPECT_EQ(ints[1], -20);
    long longs[4] = {0, 0, 0, 0};
    // Reading stops at the given capacity: five numbers are supplied but only two are stored.
    EXPECT_EQ(parse_values("1,2,3,4,5", longs, 2), 2);
    EXPECT_EQ(longs[1], 2);
    EXPECT_EQ(parse_values("7 8", ints, 3), 1);  // blanks do not separate: the 8 is taken as the separator
}

TEST(ScreenImageUtils, VectorTransformIsARowVectorTimesTheMatrix)
{
    // Entries 12 to 14 translate and entry 15 scales w. For v times m: x=3*1+10=13,
    // y=3*2+4*1+20=30, z=5*1+30=35 and w=1*2=2.
    const float m[16] = {1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 2};
    float v[4] = {3, 4, 5, 1};
    Vector4::transform(v, m);
    EXPECT_FLOAT_EQ(v[0], 13);
    EXPECT_FLOAT_EQ(v[1], 30);
    EXPECT_FLOAT_EQ(v[2], 35);
    EXPECT_FLOAT_EQ(v[3], 2);
}

// A transformed image takes the drawing colour evenly: the quad's right-hand corners carry no
// white of their own that would fade a tinted or translucent frame from left to right.
TEST(ScreenImageUtils, TransformedImageTakesTheDrawingColourAtEveryCorner)
{
    Kit::InitTriangleRasterizers();
    Kit::MemoryImage source;
    source.Create(16, 8);
    // An opaque white source makes each drawn pixel depend on the drawing colour alone.
    std::fill(source.GetBits(), source.GetBits() + 16 * 8, 0xFFFFFFFFu);
    source.BitsChanged();
    struct Case {
        Kit::Color colour;
        std::uint32_t expected;  // over opaque black
    };
    // Opaque red must come out pure red. White at alpha 128 blends half over opaque black, which
    // gives about 0x80 in each channel.
    for (const Case& c :
         {Case{Kit::Color(255, 0, 0, 255), 0xFFFF0000u}, Case{Kit::Color(255, 255, 255, 128), 0xFF808080u}}) {
        Kit::MemoryImage target;
        target.Create(40, 20);
        std::fill(target.GetBits(), target.GetBits() + 40 * 20, 0xFF000000u);
        target.BitsChanged();
        Kit::Graphics g(&target);
        g.SetColor(c.colour);
        g.SetColorizeImages(true);
        // The left half of the source moved by (10, 5) and stretched to twice its width.
        const float m[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 5, 0, 1};
        // With scale 2 and offset (10, 5), the source rectangle 0..8 maps to x 10..26 and y 5..13.
        // The sampled pixels lie inside that quad, and (9, 5) and (26, 5) lie just outside it.
        draw_image_transform(g, &source, {0, 0, 8, 8}, m);
        // Inside the quad's edges every pixel is the image times the colour, give or take the
        // rounding of the colour product.
        for (int x = 11; x < 25; ++x)
            for (int y : {6, 8, 11}) {
                const std::uint32_t p = target.GetBits()[y * 40 + x];
                for (int shift : {0, 8, 16}) {
                    const int got = static_cast<int>((p >> shift) & 0xFF);
                    const int want = static_cast<int>((c.expected >> shift) & 0xFF);
                    EXPECT_NEAR(got, want, 5) << "pixel " << x << ", " << y << " channel " << shift;
                }
                // Every sampled pixel must equal the one at (11, 8), so the colour may not drift
                // across the quad from left to right.
                EXPECT_EQ(p, target.GetBits()[8 * 40 + 11]) << "the same colour across, at " << x << ", " << y;
            }
        EXPECT_EQ(target.GetBits()[5 * 40 + 9], 0xFF000000u) << "nothing left of the quad";
        EXPECT_EQ(target.GetBits()[5 * 40 + 26], 0xFF000000u) << "nothing right of it";
    }

    // A missing or empty image draws nothing.
    Kit::MemoryImage target;
    target.Create(4, 4);
    target.Clear();
    Kit::Graphics g(&target);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Kit::MemoryImage empty;
    // Neither a null image nor one that was never created may draw, so the cleared target keeps
    // zero.
    draw_image_transform(g, nullptr, {0, 0, 4, 4}, identity);
    draw_image_transform(g, &empty, {0, 0, 4, 4}, identity);
    EXPECT_EQ(target.GetBits()[0], 0u);
}

TEST(ScreenImageUtils, CapturingIntoAnImageOfAnotherSizeIsAnError)
{
    // The test app's 320x200 size is what the image must match, so an image one row taller must
    // throw.
    app_test::use_temporary_user_data();
    app_test::TestApp app;
    app.mWidth = 320;
    app.mHeight = 200;
    Kit::MemoryImage wrong(&app);
    wrong.Create(320, 201);
    try {
        capture_screen(wrong);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Attempt to capture the screen in the invalid size of the image");
    }
    // The right size passes; a renderer that cannot read back leaves the image as it was.
    Kit::MemoryImage right(&app);
    right.Create(320, 200);
    right.Clear();
    EXPECT_NO_THROW(capture_screen(right));
    EXPECT_EQ(right.GetBits()[0], 0u);
}

// Fills its whole area with one colour.
class FilledScreen : public gui_test::RecordingScreen {
public:
    using RecordingScreen::RecordingScreen;
    void on_draw(Kit::Graphics* g) override
    {
        // Colour (10, 200, 30) is 0x0A, 0xC8 and 0x1E, which the tests read back with full alpha
        // as 0xFF0AC81E.
        g->SetColor(Kit::Color(10, 200, 30));
        g->FillRect(0, 0, 40, 20);
    }
};

TEST(ScreenImageUtils, AScreenImageShowsAHiddenScreenAndLeavesItHidden)
{
    gui_test::ScreenFixture fixture;
    auto screen = boost::make_shared<FilledScreen>(fixture.log, "filled", &fixture.system);
    screen->control()->set_dimensions({40, 20});
    screen->hide_control();
    // create_screen_image must draw the hidden screen and leave it hidden afterwards.
    const std::unique_ptr<Kit::MemoryImage> image(create_screen_image(*screen));
    ASSERT_EQ(image->GetWidth(), 40);
    ASSERT_EQ(image->GetHeight(), 20);
    // Pixel (5, 5) and the bottom-right pixel (39, 19) both hold the fill, so the whole 40x20 area
    // is covered.
    EXPECT_EQ(image->GetBits()[5 * 40 + 5], 0xFF0AC81Eu);
    EXPECT_EQ(image->GetBits()[19 * 40 + 39], 0xFF0AC81Eu);
    EXPECT_FALSE(screen->control()->is_visible());

    const boost::shared_ptr<Kit::MemoryImage> control_image = render_control(*screen->control());
    EXPECT_EQ(control_image->GetBits()[0], 0xFF0AC81Eu);
    EXPECT_EQ(screen->control()->get_widget()->mWidgetManager, nullptr);  // lent for the draw only
}

class ScreenCapture : public renderer_test::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // Building the system over the renderer app's widget manager, then pushing and
        // calculating, puts the screen's root control where render_widgets and capture_screen draw
        // it.
        system = std::make_unique<ScreenSystem>(app->mWidgetManager, nullptr);
        screen = boost::make_shared<FilledScreen>(log, "filled", system.get());
        screen->control()->set_dimensions({40, 20});
        system->push(screen);
        system->calculate();
    }
    void TearDown() override
    {
        // Screens are discarded before the system, and the system is reset before the renderer is
        // torn down, the reverse of SetUp.
        system->discard_all();
        screen.reset();
        system.reset();
        RendererTest::TearDown();
    }

    test_support::EventLog log;
    std::unique_ptr<ScreenSystem> system;
    boost::shared_ptr<FilledScreen> screen;
};

TEST_F(ScreenCapture, WidgetsAreRenderedIntoTargetsAndCapturedIntoMemory)
{
    // render_widgets matches the 200x150 app area exactly, while render_widgets_pow2 rounds each
    // side up, so both 200 and 150 become 256.
    const boost::shared_ptr<Kit::RTImage> exact = render_widgets();
    EXPECT_EQ(exact->GetWidth(), 200);
    EXPECT_EQ(exact->GetHeight(), 150);
    const boost::shared_ptr<Kit::RTImage> pow2 = render_widgets_pow2();
    EXPECT_EQ(pow2->GetWidth(), 256);
    EXPECT_EQ(pow2->GetHeight(), 256);
    EXPECT_EQ(pow2->GetPixel(5, 5).ToInt(), 0xFF0AC81Eu);
    // Beyond the 40-pixel-wide screen, the target keeps zero alpha.
    EXPECT_EQ(pow2->GetPixel(50, 5).ToInt() >> 24, 0u);

    Kit::MemoryImage captured(app.get());
    captured.Create(200, 150);
    captured.Clear();
    capture_screen(captured);
    // Drawn once more in software on the way, within a step of rounding.
    for (const std::uint32_t pixel : {captured.GetBits()[5 * 200 + 5], captured.GetBits()[19 * 200 + 39]}) {
        EXPECT_EQ(pixel >> 24, 0xFFu);
        EXPECT_TRUE(renderer_test::near_rgb(pixel, 0x0AC81E, 1)) << std::hex << pixel;
    }
    // Row 25 lies below the 20-pixel-high screen, so nothing is drawn there.
    EXPECT_EQ(captured.GetBits()[25 * 200 + 5] >> 24, 0u);

    const boost::shared_ptr<Kit::RTImage> control = render_control_rt(*screen->control());
    ASSERT_TRUE(control);
    EXPECT_EQ(control->GetWidth(), 40);
    EXPECT_EQ(control->GetPixel(39, 19).ToInt(), 0xFF0AC81Eu);
    Control empty;
    // A default-constructed Control yields an empty pointer rather than a target.
    EXPECT_FALSE(render_control_rt(empty));
}

TEST_F(ScreenCapture, AScreenImageKeepsOnlyACompressedCopyOnceItsTextureHoldsIt)
{
    // The new image starts with its uncompressed bits in memory.
    const std::unique_ptr<Kit::MemoryImage> image(create_screen_image(*screen));
    ASSERT_NE(image->mBits, nullptr);
    {
        Kit::Graphics g(RendererTest::screen);
        // Drawing it on the renderer's screen gives it a texture. After that, the plain bits are
        // released, only the compressed copy stays, and GetBits restores the pixels from that
        // copy.
        g.DrawImage(image.get(), 0, 0);
    }
    EXPECT_EQ(image->mBits, nullptr);
    EXPECT_NE(image->mCompressedBits, nullptr);
    EXPECT_EQ(image->GetBits()[5 * 40 + 5], 0xFF0AC81Eu) << "restored as drawn";
    EXPECT_EQ(image->GetBits()[19 * 40 + 39], 0xFF0AC81Eu);
}

}  // namespace
