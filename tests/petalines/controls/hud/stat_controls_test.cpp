// The numbers of the head-up display: points and gold, lives and the survival clock. Texts and
// tooltips are built at the first draw and then only when the number changed; the clock text only
// when the whole second changes.
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/widgets/widget_container.h"
#include "petalines/board/game_events_listener_list.h"
#include "petalines/controls/hud/game_stat_control.h"
#include "petalines/controls/hud/lives_control.h"
#include "petalines/controls/hud/time_control.h"
#include "petalines/fixture/hud_fixture.h"
#include "petalines/fixture/skin_fixture.h"
#include "petalines/stats/game_stat.h"
#include "petalines/stats/lives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace velto::petalines;
using velto::math::Point2;

// Skin for these tests. The layout's positions and colours come back in the assertions below: the
// points text at (70, 22) with red 255, the heart at (3, 4), and the clock at (40, 2). Each
// tooltip template puts one letter before its number, so "p%points%" shows up as "p0" and a caught
// tooltip tells which control made it.
petalines_fixture::SkinExtras stat_skin()
{
    petalines_fixture::SkinExtras extras;
    extras.images = {{"root/game_stat/gold_back", 30, 10, 0xFF808000},
                     {"root/game_stat/points_back", 40, 10, 0xFF008080},
                     {"root/lives_control/life_back", 20, 20, 0xFF800000},
                     {"root/lives_control/heart", 8, 8, 0xFFFF0000}};
    extras.fonts = {"root/fonts/game_stat", "root/lives_control/font", "root/time/font"};
    extras.skin_xml = "<game_stat><gold_back position=\"0,20\"/><points_back position=\"50,20\"/>"
                      "<points_text position=\"70,22\" color=\"255,255,0\"/><gold_text position=\"15,22\"/></game_stat>"
                      "<lives_control><heart position=\"3,4\"/><lives_text position=\"10,5\"/></lives_control>"
                      "<time offset=\"40,2\" color=\"0,255,0\"/>";
    extras.texts_xml = "<tooltips points_hint=\"p%points%\" gold_hint=\"g%gold%\" lives_hint=\"l%lives%\"/>";
    return extras;
}

// Draws the control once into a throwaway 100×40 image. Only the side effects matter: texts are
// rebuilt, and tooltips reach the caught list.
void draw(velto::kit::Control& control)
{
    Kit::MemoryImage target;
    target.Create(100, 40);
    Kit::Graphics g(&target);
    control.on_draw(&g);
}

// Members are built in declaration order. The skin files exist before any control reads them, the
// catching hooks are set before a tooltip is made, and the listener list exists before GameStat
// takes it.
struct StatFixture {
    petalines_fixture::SkinFixture files{stat_skin()};
    hud_fixture::Caught caught;
    GameEventsListenerList listeners;
    GameStat stat{listeners, {}};
};

TEST(GameStatControl, BuildsBothTextsAtTheFirstDrawAndThenOnlyOnChange)
{
    StatFixture f;
    GameStatControl control("root/game_stat", f.stat);
    EXPECT_TRUE(f.caught.tooltip_texts.empty()) << "nothing before the first draw";
    draw(control);
    EXPECT_EQ(f.caught.tooltip_texts, (std::vector<std::wstring>{L"p0", L"g0"})) << "0 differs from the initial -1";
    EXPECT_EQ(control.points_text().get_text(), L"0");

    draw(control);
    EXPECT_EQ(f.caught.tooltip_texts.size(), 2u) << "unchanged numbers build nothing";

    // A change undone before the next draw builds nothing; the last of several changes shows.
    f.stat.add_points(5);
    f.stat.add_points(-5);
    // Gold goes 3 then 7 between two draws, yet only "g7" is caught. The control compares against
    // its shown value at draw time, not at each add.
    f.stat.add_gold(3);
    f.stat.add_gold(4);
    draw(control);
    EXPECT_EQ(f.caught.tooltip_texts, (std::vector<std::wstring>{L"p0", L"g0", L"g7"}));
    EXPECT_EQ(control.gold_text().get_text(), L"7");
    // Points went +5 and -5, so the shown value is still 0 and no "p" tooltip was added.
    EXPECT_EQ(control.shown_points(), 0);
    EXPECT_EQ(control.shown_gold(), 7);

    f.stat.add_points(1234);
    draw(control);
    EXPECT_EQ(control.points_text().get_text(), L"1234");
    // Centred horizontally on (70, 22): the spot is as wide as the text and its margins.
    const auto size = control.points_text().get_dimensions();
    EXPECT_EQ(size, control.points_text().get_text_dimensions());
    // The x is 70 minus half the text width, using integer division; a width of 25 puts it at 58.
    // The y stays 22, so only the horizontal position is centred.
    EXPECT_EQ(control.points_text().get_position(), (Point2<int>{70 - size.width / 2, 22}));
    // This 255 comes from the points_text colour "255,255,0" in the skin.
    EXPECT_EQ(control.points_text().get_color().mRed, 255);
    EXPECT_EQ(f.caught.tooltip_texts.back(), L"p1234");
}

TEST(LivesControl, ShowsTheCountAndRebuildsOnlyWhenItChanged)
{
    // The fixture is used here only for its skin files and the caught tooltips; its GameStat plays
    // no part.
    StatFixture f;
    Lives lives("adventure", "no_such_levels.xml");
    // The rest of the test counts from one life, so the starting count is checked before going on.
    ASSERT_EQ(lives.count(), 1);
    LivesControl control(lives, "root/lives_control");
    EXPECT_TRUE(control.heart().is_playing());
    EXPECT_EQ(control.heart().get_position(), (Point2<int>{3, 4}));
    draw(control);
    // A second draw with the same count adds no tooltip, which is why only "l1" is caught.
    draw(control);
    EXPECT_EQ(f.caught.tooltip_texts, std::vector<std::wstring>{L"l1"});
    lives.lose_life();
    draw(control);
    EXPECT_EQ(control.text().get_text(), L"0");
    EXPECT_EQ(f.caught.tooltip_texts, (std::vector<std::wstring>{L"l1", L"l0"}));
    EXPECT_EQ(control.shown_lives(), 0);
}

TEST(TimeControl, FormatsMinutesAndTwoDigitSeconds)
{
    struct Case {
        float seconds;
        const wchar_t* text;
    };
    // Fractions of a second are cut, not rounded: 59.9 gives 0:59 and 9.99 gives 0:09. Minutes do
    // not roll into hours (3600 gives 60:00). Seconds take two digits: 125.7 is 2·60 + 5, giving
    // 2:05.
    for (const Case& c : {Case{125.7f, L"2:05"}, Case{59.9f, L"0:59"}, Case{3600.0f, L"60:00"}, Case{0.0f, L"0:00"},
                          Case{90.9f, L"1:30"}, Case{90.1f, L"1:30"}, Case{610.0f, L"10:10"}, Case{9.99f, L"0:09"}})
        EXPECT_EQ(clock_text(c.seconds), c.text) << c.seconds;
}

TEST(TimeControl, CountsDownToExactlyZeroAndRedrawsOnlyOnANewSecond)
{
    petalines_fixture::SkinFixture files(stat_skin());
    TimeControl clock("root/time");
    // A clock that was never given a time already counts as expired.
    EXPECT_TRUE(clock.is_expired()) << "never given a time";
    EXPECT_EQ(clock.text().get_position(), (Point2<int>{40, 2}));
    EXPECT_TRUE(clock.text().is_centered());

    clock.set_time(90.9f);
    EXPECT_EQ(clock.text().get_text(), L"1:30");
    // The dirty flag is cleared by hand, so the next assertion sees only what advance sets.
    clock.get_widget()->mDirty = false;
    clock.advance(0.8f);  // 90.1 s: still 1:30
    EXPECT_FALSE(clock.get_widget()->mDirty) << "no redraw within one second";
    // 90.1 − 0.2 = 89.9, whose whole second is 89, giving 1:29. The whole second changed, so the
    // text is rebuilt and the widget is marked dirty.
    clock.advance(0.2f);  // 89.9 s
    EXPECT_EQ(clock.text().get_text(), L"1:29");
    EXPECT_TRUE(clock.get_widget()->mDirty);
    EXPECT_FALSE(clock.is_expired());

    // 500 s is far more than the 89.9 s left. The time stops at exactly 0 instead of going
    // negative.
    clock.advance(500.0f);
    EXPECT_EQ(clock.time(), 0.0f);
    EXPECT_TRUE(clock.is_expired());
    EXPECT_EQ(clock.text().get_text(), L"0:00");

    clock.set_count_up();
    // Counting up starts from the clamped 0. 61.5 s has 61 whole seconds, which is 1 minute and 1
    // second.
    clock.advance(61.5f);
    EXPECT_EQ(clock.text().get_text(), L"1:01");
}

}  // namespace
