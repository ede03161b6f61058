// The level on a game screen: its controls made and deleted in order, its flights joining the
// effect layer, a finished comb flying to its buyer, and the one-time hints tried in order for a
// user who has seen none of them.
#include "petalines/combs/comb_shapes.h"
#include "petalines/effects/effect_layers.h"
#include "petalines/levels/level_fixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace level_fixture;

// Copies the log from index from to its end. This gives the entries added after an earlier size
// was taken.
Log made_since(const Log& log, std::size_t from) { return Log(log.begin() + static_cast<long>(from), log.end()); }

TEST(LevelScreen, ControlsAreMadeAndDeletedInOrder)
{
    Fixture f(Fixture::default_desc(1));
    f.level->build_screen(f.root);
    EXPECT_TRUE(f.level->screen_built());
    // Building logs each control in this order and then attaches. The board control and the
    // background are parented to the given root, and the dead counter takes its limit of 5 from
    // the level description.
    EXPECT_EQ(f.log, (Log{"make dead_limit_control", "make complete_effect", "make board_manager", "make back_board",
                          "make board_control", "make gold_effect", "make bouquets_control", "make game_stat_control",
                          "make select_bonus_control", "make lives_control", "attach"}));
    EXPECT_EQ(f.level->board_control()->get_parent(), &f.root);
    EXPECT_EQ(f.level->back_board()->get_parent(), &f.root);
    EXPECT_EQ(f.parts().dead_counter->limit, 5);

    const std::size_t built = f.log.size();
    f.level->build_screen(f.root);
    EXPECT_EQ(f.log.size(), built) << "a second build does nothing";

    f.level->detach_screen();
    EXPECT_FALSE(f.level->screen_built());
    // Detaching deletes nine controls in this order. The gold effect has no delete entry. The
    // level's board manager pointer becomes null.
    EXPECT_EQ(made_since(f.log, built),
              (Log{"delete lives_control", "delete select_bonus_control", "delete game_stat_control",
                   "delete bouquets_control", "delete dead_limit_control", "delete complete_effect",
                   "delete back_board", "delete board_control", "delete board_manager"}));
    EXPECT_EQ(f.level->board_manager(), nullptr);
    // A second detach finds nothing left and logs nothing, so the log stays at the built size plus
    // the nine deletions.
    f.level->detach_screen();
    EXPECT_EQ(f.log.size(), built + 9);
}

TEST(LevelScreen, ASecondScreenStartsWithoutTheAnimationsOfTheFirst)
{
    Fixture f(Fixture::default_desc(1));
    f.level->build_screen(f.root);
    {
        velto::petalines::FlyPetalinesEffectLayer layer(&f.root);
        f.level->set_effect_layer(layer);
        // Detaching while the layer is still alive must drop every controller, because the layer
        // is destroyed at the end of this block.
        f.level->detach_screen();
    }
    EXPECT_TRUE(f.level->controllers().empty()) << "nothing may step into the controls and layer gone";

    f.level->build_screen(f.root);
    velto::petalines::FlyPetalinesEffectLayer layer(&f.root);
    f.level->set_effect_layer(layer);
    f.level->start();
    f.level->update(0.02f);
    // After the new screen is built, the effect layer set, the board started and one update run,
    // exactly three controllers are registered.
    EXPECT_EQ(f.level->controllers().size(), 3u) << "the new board's pop-ups, comb and gold flights";
}

TEST(LevelScreen, BuyersAndTheBonusBarOnlyWhenThereIsSomethingForThem)
{
    struct Case {
        std::int32_t combs;
        bool bonuses;
        bool bouquets, bonus_bar;
    };
    // The buyers and the gold flight exist only when the level has combs to order, and the bonus
    // bar exists only when there are bonuses.
    for (const Case& c : {Case{0, false, false, false}, Case{2, false, true, false}, Case{0, true, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.combs << " " << c.bonuses);
        Fixture f(Fixture::default_desc(c.combs));
        f.parts().bonuses = c.bonuses;
        f.level->build_screen(f.root);
        EXPECT_EQ(f.level->bouquets_control() != nullptr, c.bouquets);
        EXPECT_EQ(f.parts().select_bonus != nullptr, c.bonus_bar);
        EXPECT_EQ(f.parts().gold != nullptr, c.bouquets);
    }
}

TEST(LevelScreen, TheFlightsJoinTheEffectLayer)
{
    for (const std::int32_t combs : {0, 1}) {
        Fixture f(Fixture::default_desc(combs));
        f.level->build_screen(f.root);
        const std::size_t controllers = f.level->controllers().size();
        velto::petalines::FlyPetalinesEffectLayer layer(&f.root);
        f.level->set_effect_layer(layer);
        // Setting the layer starts one gold effect on the butterflies whether or not the level has
        // combs.
        EXPECT_EQ(f.game.butterflies->gold_effects_started, 1);
        if (combs == 0) {
            EXPECT_EQ(f.level->controllers().size(), controllers);
            EXPECT_TRUE(layer.is_empty());
            continue;
        }
        // With one comb, two controllers are appended: the comb flights first and the gold flight
        // last. The gold flight draws into the layer.
        ASSERT_EQ(f.level->controllers().size(), controllers + 2);
        EXPECT_EQ(*std::next(f.level->controllers().begin(), static_cast<long>(controllers)), f.parts().comb_flights);
        EXPECT_EQ(f.level->controllers().back(), f.parts().gold);
        EXPECT_EQ(f.parts().gold->control, &layer);
        EXPECT_FALSE(layer.is_empty());
    }
}

TEST(LevelScreen, ASubmittedCombFliesToItsBuyerFromTheTopLeftOfItsCells)
{
    Fixture f(Fixture::default_desc(3));
    const CombPtr comb = boost::make_shared<SmallComb>(cell_type_first_flower, CombGameHandle());
    const CombPtr other = boost::make_shared<SmallComb>();
    // The other comb is added first, so submitting the second one must remove only that comb and
    // leave the first in the manager.
    f.level->combs_manager().add_comb(other);
    f.level->combs_manager().add_comb(comb);
    f.level->build_screen(f.root);
    ASSERT_GT(comb->icon_width(), 0) << "the icons are drawn with the buyers";
    velto::petalines::FlyPetalinesEffectLayer layer(&f.root);
    f.level->set_effect_layer(layer);
    ASSERT_TRUE(f.parts().comb_flights);
    f.parts().view_positions[{1, 1}] = {30, 12};
    f.parts().view_positions[{2, 0}] = {44, 3};

    const CellList cells{{1, 1}, {2, 0}};
    f.game.list.comb_submitted(f.manager(), comb, cells);
    ASSERT_EQ(f.parts().comb_flights->flights.size(), 1u);
    const Flight& flight = f.parts().comb_flights->flights[0];
    // The flight starts at the top left of the submitted cells on the board. The smallest cell x
    // is 30 and the smallest y is 3; adding the board position (100, 50) gives (130, 53).
    EXPECT_EQ(flight.start, Point2<int>(130, 53));
    // The comb at the board's size, landing at 0.4 of it on the buyer's centre.
    const float scale = petalines_fixture::comb_icon_scale;
    // The flight image is the comb icon scaled back to board size by dividing by the icon scale
    // and rounding. The landing size is 0.4 of that, rounded.
    const int width = static_cast<int>(std::lround(comb->icon_width() / scale));
    const int height = static_cast<int>(std::lround(comb->icon_height() / scale));
    ASSERT_TRUE(flight.image);
    EXPECT_EQ(flight.image->GetWidth(), width);
    EXPECT_EQ(flight.image->GetHeight(), height);
    const Dimensions2<int> small{static_cast<int>(std::lround(width * 0.4)),
                                 static_cast<int>(std::lround(height * 0.4))};
    EXPECT_EQ(flight.size, small);
    // The target places the small image's centre on the buyer's centre at (500, 40).
    EXPECT_EQ(flight.target, Point2<int>(500 - small.width / 2, 40 - small.height / 2));
    EXPECT_EQ(f.level->last_comb(), comb);
    EXPECT_EQ(f.level->last_comb_cells(), (std::list<CellIndex>{{1, 1}, {2, 0}}));
    EXPECT_EQ(f.level->combs_manager().combs(), CombList{other});

    // Running the flight's landing delivers the comb to the buyers.
    f.parts().comb_flights->flights[0].landing();
    EXPECT_EQ(f.parts().bouquets->delivered, std::vector<CombPtr>{comb});
}

TEST(LevelScreen, WithoutBuyersACombFliesNowhere)
{
    Fixture f;
    f.level->build_screen(f.root);
    velto::petalines::FlyPetalinesEffectLayer layer(&f.root);
    f.level->set_effect_layer(layer);
    // With no buyers control, a submitted comb starts no flight and is not recorded as the last
    // comb.
    f.game.list.comb_submitted(f.manager(), boost::make_shared<SmallComb>(), {{0, 0}});
    EXPECT_EQ(f.level->last_comb(), nullptr);
    EXPECT_TRUE(f.level->last_comb_cells().empty());
}

// A level of the tutorial location with every hint due, asked frame after frame by a user who
// closes each hint (and so gets its flag) before the next frame.
TEST(LevelHints, RowsFireInOrderOnceEach)
{
    LevelDesc desc = Fixture::default_desc(2);
    desc.location = "grandma_home";
    desc.dead_limit = 4;
    Fixture f(desc);
    f.level->build_screen(f.root);
    velto::petalines::FlyPetalinesEffectLayer layer(&f.root);
    f.level->set_effect_layer(layer);
    Bouquets& buyers = *f.parts().bouquets;
    velto::kit::Control balloon;
    balloon.set_position({300, 20});
    balloon.set_dimensions({60, 40});
    buyers.balloon.balloon = &balloon;
    buyers.balloon.picture_position = {310, 30};
    // A buyer that is ordering, paid and ordered makes every buyer hint due. The balloon control
    // and the picture position are what the first of those hints points at.
    buyers.ordering = buyers.paid = buyers.ordered = true;

    const CombPtr comb = boost::make_shared<SmallComb>();
    f.level->combs_manager().add_comb(comb);
    // This submitted comb becomes the last comb on cell (0, 0), which the first-comb hint then
    // points at.
    f.game.list.comb_submitted(f.manager(), comb, {{0, 0}});
    f.cell(1, 0).set_age(2);
    f.move({1, 0});  // falls ill
    f.level->on_butterfly_arrive(f.manager(), {2, 1});
    f.cell(0, 1).set_health(cell_ill);
    f.cell(0, 1).set_age(3);
    f.move({0, 1});  // dies

    Session session;
    std::vector<std::string> shown;
    // Ten frames give room for more calls than there are hints. A frame that shows nothing must
    // leave the shown list unchanged.
    for (int frame = 0; frame < 10; ++frame) {
        const std::size_t before = session.shown.size();
        const ScreenPtr screen = f.level->make_tutorial_screen(session);
        if (!screen) {
            EXPECT_EQ(session.shown.size(), before);
            continue;
        }
        ASSERT_EQ(session.shown.size(), before + 1);
        const std::string& what = session.shown.back();
        // The first tutorial is recorded under the flag first_screen. Every other hint is recorded
        // under its own shown name.
        session.user.flags.insert(what == "first tutorial" ? "first_screen" : what);
    }
    EXPECT_EQ(session.shown,
              (std::vector<std::string>{"first tutorial", "bouquets_buers_comb", "bouquets_gold", "bouquets_first_comb",
                                        "ill_flower", "butterfly", "dead_flower"}));
    EXPECT_TRUE(f.level->last_comb_cells().empty()) << "the comb hint is over once the user has its flag";

    const auto& hints = session.hints;
    // Six hint requests are made. The first tutorial is shown without one.
    ASSERT_EQ(hints.size(), 6u);
    // A buyer's balloon at the bottom middle of its control, flipped vertically.
    EXPECT_EQ(hints[0].point, Point2<int>(330, 60));
    EXPECT_FALSE(hints[0].flip_horizontal);
    EXPECT_TRUE(hints[0].flip_vertical);
    EXPECT_EQ(hints[0].balloon_control, &balloon);
    EXPECT_EQ(hints[0].picture_position, Point2<int>(310, 30));
    EXPECT_EQ(hints[1].text_path, "root/tutorial/@bouquets_buers_gold");
    EXPECT_EQ(hints[2].cells, (CellList{{0, 0}}));
    // The ill flower and the butterfly: the middle of the cell's image, 11 x 8 in the test skin.
    const Point2<int> ill = f.skin.cell_position(1, 0);
    // The board offset (100, 50) plus the cell position plus half of 11 by 8 gives the 5 and 4,
    // rounded down.
    EXPECT_EQ(hints[3].point, Point2<int>(100 + ill.x + 5, 50 + ill.y + 4));
    EXPECT_EQ(hints[3].cells, (CellList{{1, 0}}));
    EXPECT_EQ(hints[3].text_path, "root/tutorial/@ill_flower");
    EXPECT_FALSE(hints[3].flip_horizontal || hints[3].flip_vertical);
    EXPECT_EQ(hints[4].cells, (CellList{{2, 1}}));
    EXPECT_EQ(hints[4].text_path, "root/tutorial/@butterfly");
    // The dead flower: the counter cut out, and the flowers left before the level is lost.
    EXPECT_EQ(hints[5].placeholders, (velto::WPlaceholderMap{{L"%left%", L"3"}}));
    EXPECT_EQ(hints[5].hole_image, "root/tutorial/dead_ctrl_fader");
    EXPECT_EQ(hints[5].hole_position, Point2<int>(50, 70));
    EXPECT_EQ(hints[5].point, Point2<int>(100, 200));
    EXPECT_TRUE(hints[5].flip_horizontal && hints[5].flip_vertical);

    // A flower falling ill later shows nothing to a user who has seen the hint.
    f.cell(2, 0).set_age(5);
    f.move({2, 0});
    // After the dead-flower hint, the cell at (2, 0) falls ill on this move, but the user already
    // holds the ill-flower flag, so no screen is made.
    EXPECT_FALSE(f.level->make_tutorial_screen(session));
}

TEST(LevelHints, TheTutorialRowsAreTriedOnceEvenWhenTheyShowNothing)
{
    struct Case {
        std::int32_t index;
        bool has_first_flag;
        std::vector<std::string> first_call, second_call;
    };
    // Index 0 shows the first tutorial unless its flag is already held. Index 1 shows the buyers
    // tutorial, and index 2 shows nothing. The second call shows nothing in every case, even after
    // the flags are cleared, because each row is tried only once.
    const Case cases[] = {
        {0, false, {"first tutorial"}, {}},
        {0, true, {}, {}},
        {1, false, {"bouquets tutorial"}, {}},
        {2, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.has_first_flag);
        LevelDesc desc = Fixture::default_desc();
        desc.location = "grandma_home";
        desc.index = c.index;
        Fixture f(desc);
        f.level->build_screen(f.root);
        Session session;
        if (c.has_first_flag)
            session.user.flags.insert("first_screen");
        EXPECT_EQ(f.level->make_tutorial_screen(session) != nullptr, !c.first_call.empty());
        EXPECT_EQ(session.shown, c.first_call);
        session.user.flags.clear();
        session.shown.clear();
        EXPECT_FALSE(f.level->make_tutorial_screen(session));
        EXPECT_EQ(session.shown, c.second_call);
    }
}

TEST(LevelHints, ABuyerRowWaitsForItsBuyer)
{
    Fixture f(Fixture::default_desc(1));
    f.level->build_screen(f.root);
    velto::kit::Control balloon;
    Session session;
    // The first two calls show nothing because there is no balloon and nothing has been paid. Once
    // the balloon exists and the buyer has paid, the gold hint shows. Ordering then brings up the
    // comb hint, and after that no row is left.
    EXPECT_FALSE(f.level->make_tutorial_screen(session));
    EXPECT_FALSE(f.level->make_tutorial_screen(session));
    f.parts().bouquets->balloon.balloon = &balloon;
    f.parts().bouquets->paid = true;
    EXPECT_TRUE(f.level->make_tutorial_screen(session));
    f.parts().bouquets->ordering = true;
    EXPECT_TRUE(f.level->make_tutorial_screen(session));
    EXPECT_EQ(session.shown, (std::vector<std::string>{"bouquets_gold", "bouquets_buers_comb"}));
    EXPECT_FALSE(f.level->make_tutorial_screen(session)) << "each row done once shown";
}

TEST(LevelHints, TheCombBalloonStandsOverTheCellsAndFlipsByItsHalfOfTheWindow)
{
    struct Case {
        Point2<int> first, second;
        Point2<int> point;
        bool flip_horizontal, flip_vertical;
    };
    // The box spans from the cells' top left to the second cell plus its 11 by 8 image. In the
    // first case that is (500, 10) to (522, 27): the point is the bottom middle (511, 27) plus the
    // board offset, and it is flipped vertically because the box is in the upper half. In the
    // second case the box is (10, 400) to (32, 408): the point is the top middle, and it is
    // flipped horizontally because the box is in the left half.
    const Case cases[] = {
        // Right and upper half: box (500, 10) .. (522, 27), below the cells.
        {{500, 10}, {511, 19}, {100 + 511, 50 + 10 + 17}, false, true},
        // Left and lower half: box (10, 400) .. (32, 408), above them.
        {{10, 400}, {21, 400}, {100 + 21, 50 + 400}, true, false},
    };
    for (const Case& c : cases) {
        Fixture f(Fixture::default_desc(1));
        f.level->build_screen(f.root);
        velto::petalines::FlyPetalinesEffectLayer layer(&f.root);
        f.level->set_effect_layer(layer);
        velto::kit::Control balloon;
        f.parts().bouquets->balloon.balloon = &balloon;
        f.parts().bouquets->ordered = true;
        f.parts().view_positions[{0, 0}] = c.first;
        f.parts().view_positions[{1, 0}] = c.second;
        const CombPtr comb = boost::make_shared<SmallComb>();
        f.level->combs_manager().add_comb(comb);
        f.game.list.comb_submitted(f.manager(), comb, {{0, 0}, {1, 0}});
        Session session;
        ASSERT_TRUE(f.level->make_tutorial_screen(session));
        ASSERT_EQ(session.hints.size(), 1u);
        const HintRequest& hint = session.hints[0];
        EXPECT_EQ(hint.flag, "bouquets_first_comb");
        EXPECT_EQ(hint.point, c.point);
        EXPECT_EQ(hint.flip_horizontal, c.flip_horizontal);
        EXPECT_EQ(hint.flip_vertical, c.flip_vertical);
    }
}

}  // namespace
