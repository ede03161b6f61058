// The menu button (centred on its place, its tooltip, its required background) and the pointer's
// star trail: one star every three pixels of a segment, one an update at rest, nothing outside the
// window and no line drawn from where the pointer left it.
#include "kit/app/kit_app_base.h"
#include "kit/util/random.h"
#include "kit/widgets/widget_manager.h"
#include "petalines/controls/hud/cursor_control.h"
#include "petalines/controls/hud/menu_button.h"
#include "petalines/fixture/hud_fixture.h"
#include "petalines/fixture/skin_fixture.h"
#include "velto/kit/gui/tooltips/text_tooltip.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace velto::petalines;
using hud_fixture::send;
using velto::math::Point2;

petalines_fixture::SkinExtras menu_skin(bool with_back)
{
    petalines_fixture::SkinExtras extras;
    extras.images = {{"root/main_menu/cursor_menu_star/t0", 4, 4, 0xFFFFFF00},
                     {"root/main_menu/cursor_menu_star/t1", 4, 4, 0xFFFFFF00},
                     {"root/main_menu/cursor_menu_star/t2", 4, 4, 0xFFFFFF00},
                     {"root/main_menu/cursor_menu_star/t3", 4, 4, 0xFFFFFF00}};
    if (with_back)
        extras.images.push_back({"root/game/menu_back", 50, 20, 0xFF404040});
    extras.fonts = {"root/button/normal/font"};
    extras.texts_xml = "<buttons><menu label=\"12\"/></buttons><tooltips game_menu_button=\"3\"/>";
    return extras;
}

TEST(MenuButton, CentresItsButtonAndGivesItATooltip)
{
    petalines_fixture::SkinFixture files(menu_skin(true));
    hud_fixture::Caught caught;
    velto::kit::Control screen;
    MenuButton menu(&screen, "root/game");
    const int width = menu.button().get_dimensions().width;
    EXPECT_GT(width, 0) << "the button takes its label's size";
    EXPECT_EQ(menu.button().get_position().x, -(width / 2));
    EXPECT_EQ(caught.tooltip_texts, std::vector<std::wstring>{L"3"});
    EXPECT_EQ(menu.button().get_parent(), &menu);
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
