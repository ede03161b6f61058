// Cell views: their position, opacity and scale setters, the image they take from the skin, and
// how each combination of opacity, scale and position reaches the target (recorded calls) and
// which pixels it covers.
#include "petalines/view/cell_view.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/fixture/skin_fixture.h"
#include "petalines/view/cell_skin.h"
#include "petalines/view/image_recorder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace velto::petalines;
namespace fixture = petalines_fixture;
using velto::math::Point2;
using view_test::BlitCall;
using view_test::ImageRecorder;

// Loaded before the view that reads it is made.
struct LoadedSkin {
    LoadedSkin() { skin.load(fixture::flower_set, fixture::size_set, {0, 0}, {200, 100}); }

    fixture::SkinFixture files;
    CellSkin skin;
};

class CellViewTest : public ::testing::Test, protected LoadedSkin {
protected:
    Cell cell{CellType(4), cell_ill};
    CellView view{&cell, &skin};
};

TEST_F(CellViewTest, ANewViewRestsAtTheOriginOpaqueUnscaledAndIdle)
{
    EXPECT_EQ(view.cell(), &cell);
    EXPECT_EQ(view.skin(), &skin);
    EXPECT_EQ(view.image(), skin.flower_image(CellType(4), cell_ill));
    EXPECT_EQ(view.position(), (Point2<int>{0, 0}));
    EXPECT_EQ(view.float_position(), (Point2<float>{0, 0}));
    EXPECT_FALSE(view.uses_float_position());
    EXPECT_EQ(view.alpha(), 1.0f);
    EXPECT_EQ(view.scale(), 1.0f);
    EXPECT_FALSE(view.is_busy());
    EXPECT_FALSE(view.is_vacating());
}

TEST_F(CellViewTest, TheImageFollowsTheCellOnlyWhenUpdated)
{
    cell.set_health(cell_dead);
    EXPECT_EQ(view.image(), skin.flower_image(CellType(4), cell_ill));
    view.update_image();
    EXPECT_EQ(view.image(), skin.flower_image(CellType(4), cell_dead));
    cell.set_kind(cell_type_none);
    view.update_image();
    EXPECT_FALSE(view.image());
}

TEST_F(CellViewTest, PositionSettersKeepBothPositionsInStep)
{
    view.set_float_position(10.5f, -0.7f);
    EXPECT_EQ(view.position(), (Point2<int>{11, 0}));  // truncation of x + 0.5 and y + 0.5
    EXPECT_EQ(view.float_position(), (Point2<float>{10.5f, -0.7f}));
    EXPECT_TRUE(view.uses_float_position());
    view.set_float_y(-1.6f);
    EXPECT_EQ(view.position(), (Point2<int>{11, -1}));
    EXPECT_EQ(view.float_x(), 10.5f);

    view.set_position(3, 4);
    EXPECT_EQ(view.float_position(), (Point2<float>{3.0f, 4.0f}));
    EXPECT_FALSE(view.uses_float_position());
    view.set_x(7);
    EXPECT_EQ(view.position(), (Point2<int>{7, 4}));
    view.set_float_x(2.49f);
    EXPECT_EQ(view.position(), (Point2<int>{2, 4}));
    EXPECT_TRUE(view.uses_float_position());
    view.set_y(9);
    EXPECT_EQ(view.float_position(), (Point2<float>{2.0f, 9.0f}));
    EXPECT_FALSE(view.uses_float_position());
    view.set_position(Point2<int>{-5, 6});
    EXPECT_EQ(view.x(), -5);
    EXPECT_EQ(view.y(), 6);
}

TEST_F(CellViewTest, AlphaIsClampedAndScaleNeverNegative)
{
    const struct {
        float value, alpha, scale;
    } cases[] = {
        {1.7f, 1.0f, 1.7f}, {-0.2f, 0.0f, 0.0f}, {3.0f, 1.0f, 3.0f}, {0.25f, 0.25f, 0.25f}, {-1.0f, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        view.set_alpha(c.value);
        view.set_scale(c.value);
        EXPECT_EQ(view.alpha(), c.alpha) << c.value;
        EXPECT_EQ(view.scale(), c.scale) << c.value;
    }
}

TEST_F(CellViewTest, BusyCountsHoldersAndVacatingIsAFlag)
{
    view.add_busy();
    view.add_busy();
    view.release_busy();
    EXPECT_TRUE(view.is_busy());
    view.release_busy();
    EXPECT_FALSE(view.is_busy());
    view.set_vacating(true);
    EXPECT_TRUE(view.is_vacating());
}

// One combination of the view's state and the Graphics' translation, and the blit it must make.
struct PlacementCase {
    const char* name;
    float alpha;
    float scale;
    std::optional<Point2<float>> float_position;  // else the integer position (10, 20)
    float tx, ty;
    BlitCall expected;  // the image is filled in by the test
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class CellViewPlacement : public CellViewTest, public ::testing::WithParamInterface<PlacementCase> {};

// The flower image is 11 x 8; the recorder's whole area (0, 0, 200, 100) is the Graphics' clip.
const Kit::Rect whole(0, 0, 11, 8);
const Kit::Rect graphics_clip(0, 0, 200, 100);

const PlacementCase placement_cases[] = {
    {"OpaqueAtTheIntegerPosition", 1.0f, 1.0f, std::nullopt, 3.5f, 2.75f, BlitCall::blt(13, 22, whole, 255)},
    {"OpaqueAtTheFloatPosition", 1.0f, 1.0f, Point2<float>{10.25f, 20.5f}, 3, 2,
     BlitCall::blt_f(13.25f, 22.5f, whole, graphics_clip, 255)},
    // Scaled: 22 x 16 centred on the integer position (10, 21) even when the float one was set.
    {"OpaqueScaledUp", 1.0f, 2.0f, Point2<float>{10.25f, 20.5f}, 3, 2,
     BlitCall::stretch({8, 19, 22, 16}, whole, graphics_clip, 255)},
    // 11 x 0.5 rounds to 6: (11 - 6) / 2 = 2.
    {"OpaqueScaledDown", 1.0f, 0.5f, std::nullopt, 3, 2, BlitCall::stretch({15, 24, 6, 4}, whole, graphics_clip, 255)},
    // Alpha 0.5 is colour alpha 128; the translation is truncated after it is added.
    {"TranslucentAtTheIntegerPosition", 0.5f, 1.0f, std::nullopt, 3.5f, 2.75f, BlitCall::blt(13, 22, whole, 128)},
    // Alpha 0.999 still takes the translucent path, with colour alpha 255, clipped to its own cell.
    {"TranslucentAtTheFloatPosition", 0.999f, 1.0f, Point2<float>{10.25f, 20.5f}, 3, 2,
     BlitCall::blt_f(13.25f, 22.5f, whole, {13, 22, 11, 8}, 255)},
    {"TranslucentScaledDown", 0.5f, 0.5f, std::nullopt, 3, 2,
     BlitCall::stretch({16, 24, 6, 4}, whole, {13, 22, 11, 8}, 128)},
    // 13 x 10 (11 x 1.2 and 8 x 1.2 rounded) about the float position.
    {"TranslucentScaledUp", 0.25f, 1.2f, Point2<float>{10.25f, 20.5f}, 3, 2,
     BlitCall::stretch({12, 22, 13, 10}, whole, {13, 22, 11, 8}, 64)},
};

TEST_P(CellViewPlacement, TheFlowerAndThenItsOverlayTakeTheSamePlacement)
{
    const PlacementCase& c = GetParam();
    cell.set_overlay(overlay_butterfly);
    if (c.float_position)
        view.set_float_position(c.float_position->x, c.float_position->y);
    else
        view.set_position(10, 20);
    view.set_alpha(c.alpha);
    view.set_scale(c.scale);

    ImageRecorder target(200, 100);
    Kit::Graphics g(&target);
    g.TranslateF(c.tx, c.ty);
    view.draw(g);

    BlitCall flower = c.expected;
    flower.image = view.image().get();
    BlitCall overlay = c.expected;
    overlay.image = skin.butterfly_image().get();
    EXPECT_EQ(target.calls, (std::vector<BlitCall>{flower, overlay}));
    EXPECT_TRUE(target.non_white.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CellViewPlacement, ::testing::ValuesIn(placement_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CellViewTest, OnlyTheFourOverlaysAreDrawnAndNothingWithoutAnImage)
{
    const struct {
        int overlay;
        Kit::ImagePtr image;
    } cases[] = {{overlay_none, nullptr},
                 {overlay_weed, skin.weed_image()},
                 {overlay_web, skin.web_image()},
                 {overlay_ice, skin.ice_image()},
                 {overlay_butterfly, skin.butterfly_image()},
                 {5, nullptr},
                 {-1, nullptr}};
    for (const auto& c : cases) {
        cell.set_overlay(c.overlay);
        ImageRecorder target(200, 100);
        Kit::Graphics g(&target);
        view.draw(g);
        std::vector<const Kit::Image*> expected{view.image().get()};
        if (c.image)
            expected.push_back(c.image.get());
        EXPECT_EQ(target.drawn_images(), expected) << "overlay " << c.overlay;
    }

    // No flower image, no alpha or no scale: neither layer.
    cell.set_overlay(overlay_butterfly);
    for (int variant = 0; variant < 3; ++variant) {
        view.set_alpha(variant == 1 ? 0.0f : 1.0f);
        view.set_scale(variant == 2 ? 0.0f : 1.0f);
        cell.set_kind(variant == 0 ? cell_type_none : CellType(4));
        view.update_image();
        ImageRecorder target(200, 100);
        Kit::Graphics g(&target);
        view.draw(g);
        EXPECT_TRUE(target.calls.empty()) << variant;
    }
}

// Pixels of a view drawn onto a cleared 40 x 30 image: inside the expected rectangle opaque
// pixels (the blend over nothing may round a channel of the flower's colour), outside it nothing.
class CellViewPixels : public CellViewTest {
protected:
    CellViewPixels() { target.Create(40, 30); }

    void draw()
    {
        Kit::Graphics g(&target);
        view.draw(g);
    }
    std::uint32_t at(int x, int y) { return target.GetBits()[y * target.GetWidth() + x]; }
    ::testing::AssertionResult footprint_is(const Kit::Rect& r)
    {
        for (int y = 0; y < target.GetHeight(); ++y)
            for (int x = 0; x < target.GetWidth(); ++x) {
                const bool inside = x >= r.mX && y >= r.mY && x < r.mX + r.mWidth && y < r.mY + r.mHeight;
                if (inside ? at(x, y) >> 24 != 0xFF : at(x, y) != 0)
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") is 0x" << std::hex << at(x, y);
            }
        return ::testing::AssertionSuccess();
    }

    Kit::MemoryImage target;
};

TEST_F(CellViewPixels, AScaledViewCoversItsStretchedRectangleCentredOnTheCell)
{
    view.set_position(10, 8);
    draw();
    EXPECT_TRUE(footprint_is({10, 8, 11, 8}));

    target.Clear();
    view.set_scale(2.0f);
    draw();
    EXPECT_TRUE(footprint_is({5, 4, 22, 16}));  // (11 - 22) / 2 = -5, (8 - 16) / 2 = -4

    target.Clear();
    view.set_scale(0.5f);
    draw();
    EXPECT_TRUE(footprint_is({12, 10, 6, 4}));
}

TEST_F(CellViewPixels, OnlyOpaqueDrawsObeyTheGraphicsClip)
{
    view.set_position(10, 8);
    {
        Kit::Graphics g(&target);
        g.ClipRect(0, 0, 5, 5);
        view.draw(g);
    }
    EXPECT_TRUE(footprint_is({0, 0, 0, 0}));

    view.set_alpha(0.5f);
    {
        Kit::Graphics g(&target);
        g.ClipRect(0, 0, 5, 5);
        g.Translate(2, 1);
        view.draw(g);
    }
    // Half the flower's alpha over nothing, where the translation puts it.
    EXPECT_EQ(at(12, 9) >> 24, 0x80u);
    EXPECT_EQ(at(22, 16) >> 24, 0x80u);
    EXPECT_EQ(at(11, 9), 0u);
    EXPECT_EQ(at(23, 16), 0u);
    EXPECT_EQ(at(12, 17), 0u);
}

}  // namespace
