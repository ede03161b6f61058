// The menu button (its plate the button, in the look of the state, under the label centred on its
// place; its tooltip, its required background) and the pointer's star trail: one star every three
// pixels of a segment, one an update at rest, nothing outside the window and no line drawn from
// where the pointer left it.
#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/util/random.h"
#include "kit/widgets/widget_manager.h"
#include "petalines/controls/hud/cursor_control.h"
#include "petalines/controls/hud/menu_button.h"
#include "petalines/fixture/hud_fixture.h"
#include "petalines/fixture/skin_fixture.h"
#include "velto/kit/gui/tooltips/text_tooltip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace {

using namespace velto::petalines;
using hud_fixture::send;
using velto::math::Point2;

constexpr std::uint32_t plate_normal = 0xFF404040, plate_active = 0xFF00A000, plate_selected = 0xFF0000A0;

petalines_fixture::SkinExtras menu_skin(bool with_back, bool with_looks = false)
{
    petalines_fixture::SkinExtras extras;
    extras.images = {{"root/main_menu/cursor_menu_star/t0", 4, 4, 0xFFFFFF00},
                     {"root/main_menu/cursor_menu_star/t1", 4, 4, 0xFFFFFF00},
                     {"root/main_menu/cursor_menu_star/t2", 4, 4, 0xFFFFFF00},
                     {"root/main_menu/cursor_menu_star/t3", 4, 4, 0xFFFFFF00}};
    if (with_back)
        extras.images.push_back({"root/game/menu_back", 50, 20, plate_normal});
    if (with_looks) {
        extras.images.push_back({"root/game/menu_back/active", 50, 20, plate_active});
        extras.images.push_back({"root/game/menu_back/selected", 50, 20, plate_selected});
    }
    extras.fonts = {"root/button/normal/font"};
    extras.skin_xml = "<game><menu position=\"25,6\"/></game>"
                      "<button><normal><normal color=\"255,255,255,255\"/><active color=\"255,255,255,255\"/>"
                      "</normal></button>";
    extras.texts_xml = "<buttons><menu label=\"12\"/></buttons><tooltips game_menu_button=\"3\"/>";
    return extras;
}

// The menu button drawn alone into a picture of its size.
Kit::MemoryImage drawn(MenuButton& menu)
{
    Kit::MemoryImage picture;
    picture.Create(menu.get_dimensions().width, menu.get_dimensions().height);
    {
        Kit::Graphics g(&picture);
        menu.draw_to(&g, 0, 0);
    }
    return picture;
}

std::uint32_t pixel(Kit::MemoryImage& picture, int x, int y) { return picture.GetBits()[y * picture.mWidth + x]; }

std::uint32_t drawn_pixel(MenuButton& menu, int x, int y)
{
    Kit::MemoryImage picture = drawn(menu);
    return pixel(picture, x, y);
}

// Drawing blends even an opaque picture: a channel may come out one less.
bool looks_like(std::uint32_t drawn, std::uint32_t colour)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = (drawn >> shift) & 0xFF, b = (colour >> shift) & 0xFF;
        if (a - b > 1 || b - a > 1)
            return false;
    }
    return true;
}

// The plate is the button: the button and the control take the plate's size at the control's
// origin, the label is drawn centred on its skin place, and the tooltip is the button's.
TEST(MenuButton, TheButtonIsThePlateWithItsLabelCentredOnItsPlace)
{
    petalines_fixture::SkinFixture files(menu_skin(true));
    hud_fixture::Caught caught;
    velto::kit::Control screen;
    MenuButton menu(&screen, "root/game");
    velto::kit::StringPushButton& button = menu.button();
    EXPECT_EQ(button.get_parent(), &menu);
    EXPECT_EQ(button.get_position(), (Point2<int>{0, 0}));
    EXPECT_EQ(button.get_dimensions(), (velto::math::Dimensions2<int>{50, 20}));
    EXPECT_EQ(menu.get_dimensions(), (velto::math::Dimensions2<int>{50, 20}));
    EXPECT_EQ(caught.tooltip_texts, std::vector<std::wstring>{L"3"});

    // The label's picture over the plate, its left edge half its width left of x 25, its top at 6:
    // where the label shows ink the plate is covered, and nowhere else.
    Kit::MemoryImage* label = button.get_normal_image();
    ASSERT_TRUE(label);
    ASSERT_GT(label->mWidth, 0) << "the label is rendered";
    const Point2<int> label_at{25 - label->mWidth / 2, 6};
    Kit::MemoryImage picture = drawn(menu);
    int ink = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 50; ++x) {
            const int lx = x - label_at.x, ly = y - label_at.y;
            const bool in_label = lx >= 0 && ly >= 0 && lx < label->mWidth && ly < label->mHeight;
            const bool label_ink = in_label && (pixel(*label, lx, ly) >> 24) == 0xFF;
            ink += label_ink;
            EXPECT_EQ(looks_like(pixel(picture, x, y), plate_normal), !label_ink) << x << "," << y;
        }
    EXPECT_GT(ink, 0);
}

// Anywhere on the plate, to its corners, the pointer makes the button active and a press and a
// release click it; the plate shows the look of the state, or the plain plate where the skin
// has no look of its own for it.
TEST(MenuButton, EveryPointOfThePlateHoversAndClicksInTheLookOfTheState)
{
    for (const bool looks : {true, false}) {
        petalines_fixture::SkinFixture files(menu_skin(true, looks));
        hud_fixture::Caught caught;
        velto::kit::Control screen;
        screen.set_dimensions({200, 100});
        MenuButton menu(&screen, "root/game");
        velto::kit::StringPushButton& button = menu.button();
        int clicks = 0;
        menu.set_on_click([&clicks] { ++clicks; });
        const std::uint32_t active = looks ? plate_active : plate_normal;
        const std::uint32_t selected = looks ? plate_selected : plate_normal;
        int expected_clicks = 0;
        for (const Point2<int>& at : {Point2<int>{0, 0}, Point2<int>{49, 0}, Point2<int>{0, 19}, Point2<int>{49, 19},
                                      Point2<int>{2, 10}, Point2<int>{47, 10}}) {
            send<velto::kit::PositionEvent>(button, at);
            EXPECT_TRUE(button.is_active()) << at.x << "," << at.y;
            EXPECT_TRUE(looks_like(drawn_pixel(menu, 1, 1), active)) << at.x << "," << at.y << " looks " << looks;
            EXPECT_TRUE(send<velto::kit::SelectPressEvent>(button, at));
            EXPECT_TRUE(looks_like(drawn_pixel(menu, 1, 1), selected)) << at.x << "," << at.y << " looks " << looks;
            EXPECT_TRUE(send<velto::kit::SelectReleaseEvent>(button, at));
            EXPECT_EQ(clicks, ++expected_clicks) << at.x << "," << at.y;
            send<velto::kit::PositionEvent>(button, {120, 60});
            EXPECT_FALSE(button.is_active());
            EXPECT_TRUE(looks_like(drawn_pixel(menu, 1, 1), plate_normal));
        }
        EXPECT_FALSE(send<velto::kit::SelectPressEvent>(button, {50, 10})) << "right of the plate";
        EXPECT_FALSE(send<velto::kit::SelectPressEvent>(button, {25, 20})) << "below the plate";
    }
}

// Without tooltip makers of a test's own, the controls get the GUI layer's text tooltips (a button
// shows its own only while the pointer is over it).
TEST(MenuButton, ItsTooltipIsTheGuiLayersTextTooltip)
{
    petalines_fixture::SkinFixture files(menu_skin(true));
    velto::kit::Control screen;
    MenuButton menu(&screen, "root/game");
    const auto tooltip = boost::dynamic_pointer_cast<velto::kit::TextTooltip>(menu.button().Control::get_tooltip());
    ASSERT_TRUE(tooltip);
    EXPECT_EQ(tooltip->get_skin_path(), "root/tooltips/tooltip");
    EXPECT_EQ(tooltip->get_text(), L"3");
}

TEST(MenuButton, WithoutItsBackgroundRaisesTheSkinsError)
{
    petalines_fixture::SkinFixture files(menu_skin(false));
    hud_fixture::Caught caught;
    EXPECT_THROW(MenuButton(nullptr, "root/game"), std::exception);
}

// The pointer the trail follows is where the widgets last saw it (moved by live input and by a
// demo replay alike), in the game's coordinates, and none once it left the game.
TEST(HudPointer, IsWhereTheWidgetsLastSawIt)
{
    petalines_fixture::SkinFixture files(menu_skin(false));
    ASSERT_TRUE(Kit::kit_app_instance);
    Kit::WidgetManager& widgets = *Kit::kit_app_instance->mWidgetManager;
    EXPECT_FALSE(velto::petalines::hud::pointer_position());
    widgets.MouseMove(120, 80);
    EXPECT_EQ(velto::petalines::hud::pointer_position(), (Point2<int>{120, 80}));
    widgets.MouseExit(120, 80);
    EXPECT_FALSE(velto::petalines::hud::pointer_position());
}

struct Trail {
    petalines_fixture::SkinFixture files{menu_skin(false)};
    hud_fixture::Caught caught;
    CursorControl trail;

    Trail()
    {
        Kit::SeedRand15(7);
        caught.pointer = Point2<int>{100, 100};
    }
    void move_to(int x, int y) { EXPECT_FALSE(send<velto::kit::PositionEvent>(trail, {x, y})); }
};

TEST(CursorControl, OneStarEveryThreePixelsOfASegment)
{
    struct Case {
        Point2<int> from, to;
        std::size_t stars;
    };
    // n = length + 0.5 truncated; stars at k = 0, 3, ... below n. A move to where the pointer is
    // is none: the pointer rests, one star.
    for (const Case& c : {Case{{10, 10}, {40, 10}, 10}, Case{{10, 10}, {10, 11}, 1}, Case{{0, 0}, {3, 4}, 2},
                          Case{{5, 5}, {5, 5}, 1}, Case{{0, 0}, {0, 31}, 11}}) {
        Trail t;
        t.move_to(c.from.x, c.from.y);
        t.move_to(c.to.x, c.to.y);
        t.trail.update(0.01f);
        EXPECT_EQ(t.trail.stars().size(), c.stars) << c.to.x << "," << c.to.y;
        ASSERT_EQ(t.trail.pending_path().size(), 1u);
        EXPECT_EQ(t.trail.pending_path().front(), c.to) << "the segment's end starts the next one";
    }
}

TEST(CursorControl, TheFirstStarIsCentredOnTheSegmentStart)
{
    Trail t;
    t.move_to(10, 10);
    t.move_to(40, 10);
    t.trail.update(0.01f);
    const velto::kit::AnimationSpot& first = *t.trail.stars().front().spot;
    EXPECT_TRUE(first.is_playing());
    EXPECT_EQ(first.get_float_position(), (Point2<float>{8.0f, 8.0f})) << "a 4 x 4 animation centred on (10, 10)";
    const CursorControl::Star& star = t.trail.stars().front();
    EXPECT_GE(star.velocity_x, -50.0f);
    EXPECT_LT(star.velocity_x, 50.0f);
}

TEST(CursorControl, ARestingPointerEmitsOneStarEachUpdate)
{
    Trail t;
    t.move_to(50, 60);
    for (int i = 0; i < 3; ++i) {
        t.trail.update(0.01f);
        // Older stars have moved on (or gone with their animation); the new one has not.
        std::size_t born = 0;
        for (const CursorControl::Star& star : t.trail.stars())
            born += star.progress == 0.0f;
        EXPECT_EQ(born, 1u) << i;
        EXPECT_EQ(t.trail.stars().back().start_x, 50.0f);
        EXPECT_EQ(t.trail.stars().back().start_y, 60.0f);
    }
}

TEST(CursorControl, OutsideTheWindowItEmitsNothingAndForgetsThePath)
{
    Trail t;
    t.move_to(10, 10);
    t.caught.pointer = Point2<int>{-1, 50};
    t.trail.update(0.01f);
    EXPECT_TRUE(t.trail.stars().empty());
    EXPECT_TRUE(t.trail.pending_path().empty());

    // Back inside: a new path from the re-entry point, no line from the exit point.
    t.caught.pointer = Point2<int>{300, 10};
    t.move_to(300, 10);
    t.trail.update(0.01f);
    EXPECT_EQ(t.trail.stars().size(), 1u);

    t.caught.pointer.reset();
    t.trail.update(0.01f);
    EXPECT_TRUE(t.trail.pending_path().empty()) << "a pointer that cannot be read is outside";
    t.trail.clear();
    EXPECT_TRUE(t.trail.stars().empty());
}

}  // namespace
