// The kinds' own controls as the game's skin makes them: real goal flights that land and count,
// the goal gauge with its tooltip, survival's clock display, the
// puzzle's target picture; and each kind won and lost once.
#include "petalines/controls/hud/image_with_text_control.h"
#include "petalines/controls/hud/puzzle_sample_control.h"
#include "petalines/controls/hud/time_control.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/effects/skin_effects.h"
#include "petalines/fixture/fixture.h"
#include "petalines/fixture/hud_fixture.h"
#include "petalines/levels/kinds/clear_web_level.h"
#include "petalines/levels/kinds/clear_weed_level.h"
#include "petalines/levels/kinds/fairy_level.h"
#include "petalines/levels/kinds/gather_petalines_level.h"
#include "petalines/levels/kinds/kind_board.h"
#include "petalines/levels/kinds/puzzle_level.h"
#include "petalines/levels/kinds/survival_level.h"
#include "velto/kit/gui/spots/text_spot.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace kind_board;

// Unwraps a gauge tooltip's content to its text. A content of another type, or a text spot that is
// not a TextSpot, gives a readable marker string instead of a null dereference, so a failed
// expectation prints what was actually shown.
std::wstring text_of(const boost::shared_ptr<velto::kit::Control>& content)
{
    const auto* control = dynamic_cast<const ImageWithTextControl*>(content.get());
    if (!control)
        return L"(not a picture with a text)";
    const auto* text = dynamic_cast<const velto::kit::TextSpot*>(&control->text_spot());
    return text ? text->get_text() : L"(no text)";
}

// Scans the level's controllers and returns the first one that casts to GatherEffectController. It
// returns null when there is none, so callers assert on the result before they use it.
template <class Kind>
boost::shared_ptr<GatherEffectController> gather_flights(KindBoard<Kind>& board)
{
    for (const auto& controller : board.level->controllers())
        if (auto flights = boost::dynamic_pointer_cast<GatherEffectController>(controller))
            return flights;
    return nullptr;
}

// Advances play by one frame of 0.032 seconds. The controllers (and so the flights) are stepped
// first, then the cell manager, then the level's own kind update, in the same order every frame.
template <class Kind>
void step(KindBoard<Kind>& board)
{
    update_controllers(board.level->controllers(), 0.032f);
    board.manager->update();
    board.level->update_kind(0.032f);
}

// The flights are looked for among the level's controllers rather than owned by the test, so only
// a level built with the flag that shows effects is expected to have them.
TEST(KindSkinEffects, AGatherLevelFliesItsFlowersOnTheEffectLayerAndCountsThemOnLanding)
{
    KindBoard<GatherPetalinesLevel> board(line_after_turn, {}, {}, "gather_petalines", {5, 6, 7, 0}, 0, 60.0f, true);
    // The goal count is edited after the board is built. A fresh scripted level is therefore made
    // from the edited desc, and the previous level's cells are copied into it so the layout under
    // the rotation stays the same.
    board.desc.count = 5;
    const CellGrid laid_out = board.level->board();
    board.level = std::make_unique<Scripted<GatherPetalinesLevel>>(&board.game, board.desc, board.services,
                                                                   std::vector<int>{5, 6, 7, 0});
    board.level->board() = laid_out;
    board.show();
    const boost::shared_ptr<GatherEffectController> flights = gather_flights(board);
    ASSERT_NE(flights, nullptr) << "the flights are stepped with the level's controllers";
    EXPECT_FALSE(board.layer.is_empty()) << "and drawn by the effect layer";

    // The frame counter is shared by both loops. The first loop waits at most 200 frames for three
    // flights to start, and the second lands them within the remaining frames up to 400 in total.
    board.manager->rotate_cells(top_left);
    int frames = 0;
    while (flights->flights().size() < 3 && frames++ < 200)
        step(board);
    ASSERT_EQ(flights->flights().size(), 3u);
    EXPECT_EQ(board.level->gathered().at(CellType(0)), 0) << "nothing counts before a landing";
    while (!flights->flights().empty() && frames++ < 400)
        step(board);
    EXPECT_TRUE(flights->flights().empty());
    EXPECT_EQ(board.level->gathered().at(CellType(0)), 3);
    // The gauge's first slot must agree with the level's own count, so the landing updates both.
    EXPECT_EQ(board.level->gathered_control()->slots().slots().at(0).gathered, 3);
}

// The services come from the game's stats and the levels document rather than from the fixture.
// The clock therefore starts at the document's time and spends the stats' gold.
TEST(KindSkinEffects, TheGamesServicesGiveSurvivalItsClockAndTheGamesGold)
{
    KindBoard<SurvivalLevel> board(line_after_turn, {}, {}, "survival");
    const LevelsDesc levels("root/survival", petalines_fixture::path("xml/levels.xml"));
    GameStat stat(board.listeners, [] { return nullptr; });
    stat.set_gold(2);
    const KindServices services = game_kind_services(stat, levels);
    EXPECT_TRUE(services.flights && services.sparkles && services.progress) << "the skin's effects";
    SurvivalLevel level(&board.game, board.desc, services);
    EXPECT_FLOAT_EQ(level.clock().time_left(), 90.5f) << "the document's survival time";
    // The first update spends the whole 90.5 seconds. The next second past zero drains gold, so
    // the traced gold goes from 2 to 1.
    level.update_kind(90.5f);
    level.update_kind(1.0f);
    EXPECT_EQ(stat.gold(), 1) << "the drain takes the game's gold";
}

TEST(KindSkinEffects, TheClearKindsGaugeCountsLandingsAndItsTooltipTellsTheCellsLeft)
{
    hud_fixture::Caught caught;
    // The first row "w.w." holds two web cells, which is why the first tooltip reads "web 2".
    KindBoard<ClearWebLevel> board(line_after_turn, {"w.w.", "....", "...."}, {}, "clear_web", {5, 6, 7}, 0, 60.0f,
                                   true);
    board.level->start_counts();
    board.show();
    ASSERT_FALSE(caught.contents.empty());
    EXPECT_EQ(text_of(caught.contents.back()), L"web 2");

    // Clearing the web at (0,0) starts exactly one flight, but the count of cells left stays at 2
    // until that flight lands. Only then does it drop to 1 and the tooltip in the last caught
    // content change.
    board.level->clear_spec_cell(*board.manager, {0, 0});
    const boost::shared_ptr<GatherEffectController> flights = gather_flights(board);
    ASSERT_NE(flights, nullptr);
    ASSERT_EQ(flights->flights().size(), 1u);
    EXPECT_EQ(board.level->spec_cells_left(), 2);
    for (int frame = 0; frame < 200 && !flights->flights().empty(); ++frame)
        step(board);
    EXPECT_EQ(board.level->spec_cells_left(), 1);
    EXPECT_EQ(text_of(caught.contents.back()), L"web 1");
}

// The source image is 2 by 1 in ARGB: the first pixel is fully transparent and the second is
// opaque red. The icon must be a new image, not the source pointer.
TEST(KindTooltips, TheWebShowsOverADarkBackdropAndTheWeedAsItIs)
{
    auto web = boost::make_shared<Kit::MemoryImage>();
    web->Create(2, 1);
    web->GetBits()[0] = 0x00000000u;
    web->GetBits()[1] = 0xFFFF0000u;
    web->BitsChanged();
    const Kit::ImagePtr icon = web_tooltip_icon(web);
    auto* bits = dynamic_cast<Kit::MemoryImage*>(icon.get());
    ASSERT_NE(bits, nullptr);
    ASSERT_NE(icon, Kit::ImagePtr(web));
    // The top byte is alpha. The clear pixel becomes a black backdrop with alpha 150.
    EXPECT_EQ(bits->GetBits()[0] >> 24, 150u) << "the backdrop where the web is clear";
    EXPECT_EQ(bits->GetBits()[0] & 0xFFFFFFu, 0u);
    // The web's opaque red over it, up to the blend's rounding.
    EXPECT_EQ(bits->GetBits()[1] >> 24, 0xFFu);
    EXPECT_GE((bits->GetBits()[1] >> 16) & 0xFFu, 0xFEu);
    // The low 16 bits are green and blue, which stay zero for red over black.
    EXPECT_EQ(bits->GetBits()[1] & 0xFFFFu, 0u);

    // The weed's tooltip icon is the skin's weed image itself, while the web's is a different
    // image, the backdropped copy made above.
    KindBoard<ClearWeedLevel> weed(line_after_turn, {"e...", "....", "...."});
    weed.level->start_counts();
    weed.show();
    EXPECT_EQ(weed.progress.tooltip_icon, weed.level->cell_skin().weed_image());
    KindBoard<ClearWebLevel> webbed(line_after_turn, {"w...", "....", "...."});
    webbed.level->start_counts();
    webbed.show();
    ASSERT_NE(webbed.progress.tooltip_icon, nullptr);
    EXPECT_NE(webbed.progress.tooltip_icon, webbed.level->cell_skin().web_image());
}

TEST(SurvivalLevel, TheClockShowsOnTheScreenAndFollowsPlay)
{
    // A 2 second clock is traced here: 0.5 seconds later it reads 1.5, and another 1.5 seconds
    // brings it to zero, which counts as expired.
    KindBoard<SurvivalLevel> board(line_after_turn, {}, {}, "survival", {5, 6, 7}, 3, 2.0f);
    board.show();
    TimeControl* clock = board.level->time_control();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->get_parent(), &board.screen);
    EXPECT_FLOAT_EQ(clock->time(), 2.0f);
    board.level->update_kind(0.5f);
    EXPECT_FLOAT_EQ(clock->time(), 1.5f);
    board.level->update_kind(1.5f);
    EXPECT_TRUE(clock->is_expired());
    // Detaching the screen drops the level's pointer to the clock.
    board.level->detach_screen();
    EXPECT_EQ(board.level->time_control(), nullptr);
}

TEST(PuzzleLevel, TheTargetPictureIsOnTheScreenUntilThePuzzleIsSolved)
{
    KindBoard<PuzzleLevel> board(line_after_turn, {}, {}, "puzzle");
    // The 4 by 3 map has twelve entries, one per cell in rows. With this map the goal is already
    // reached on the shown board.
    board.desc.puzzle_map.width = 4;
    board.desc.puzzle_map.height = 3;
    board.desc.puzzle_map.cells = {1, 2, 1, 3, 1, 4, 5, 6, 7, 8, 4, 5};
    board.show();
    PuzzleSampleControl* sample = board.level->sample_control();
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->get_parent(), &board.screen);
    EXPECT_TRUE(sample->is_visible());
    // The sample is hidden by the goal check itself. It is still visible just before
    // is_goal_reached is called and hidden right after.
    EXPECT_TRUE(board.level->is_goal_reached());
    EXPECT_FALSE(sample->is_visible()) << "hidden by the solution";
    board.level->detach_screen();
    EXPECT_EQ(board.level->sample_control(), nullptr);
}

// The dead limit of 5 reached loses every kind.
template <class Kind>
void lose(KindBoard<Kind>& board)
{
    for (int i = 0; i < 5; ++i)
        board.game.parts.dead_counter->add_dead();
}

// Won by the landing of its one special cell's flight.
template <class Kind>
void win_and_lose_clear_kind(const std::string& first_row, const char* name)
{
    // The first row puts the kind's only special cell at (0,0), the cell that is cleared next.
    // land_all ends its flight at once instead of stepping frames, so the win is counted on
    // landing.
    KindBoard<Kind> board(line_after_turn, {first_row, "....", "...."});
    board.level->start_counts();
    board.show();
    EXPECT_FALSE(board.level->is_goal_reached() || board.level->is_lost()) << name;
    board.level->clear_spec_cell(*board.manager, {0, 0});
    board.flights->land_all();
    EXPECT_TRUE(board.level->is_goal_reached()) << name;
    lose(board);
    EXPECT_TRUE(board.level->is_lost()) << name;
}

TEST(LevelKinds, EachKindIsWonAndLostOnce)
{
    // Each kind gets a fresh board, so each one's win and loss are checked from a clean start.
    win_and_lose_clear_kind<ClearWebLevel>("w...", "web");
    win_and_lose_clear_kind<ClearWeedLevel>("e...", "weed");
    {
        // The twelve codes cover the 4 by 3 board in rows. Index 3, the top row's last cell, is
        // the fixed one, and the weed "e" sits on it.
        constexpr std::int32_t bond = board_code_random | board_code_fixed | board_code_refill;
        constexpr std::int32_t free_cell = board_code_random | board_code_refill;
        std::vector<std::int32_t> codes(12, free_cell);
        codes[3] = bond;
        KindBoard<FairyLevel> board(line_after_turn, {"...e", "....", "...."}, codes, "fairy");
        board.level->start_counts();
        board.show();
        EXPECT_FALSE(board.level->is_goal_reached() || board.level->is_lost());
        // Removing the fixed weed cell at column 3 of the top row, then running the board to rest,
        // is what wins this kind.
        board.manager->remove_cell(3, 0, 0);
        board.run();
        EXPECT_TRUE(board.level->is_goal_reached()) << "fairy";
        lose(board);
        EXPECT_TRUE(board.level->is_lost()) << "fairy";
    }
    {
        KindBoard<GatherPetalinesLevel> board(line_after_turn, {}, {}, "gather_petalines", {5, 6, 7, 0});
        board.show();
        EXPECT_FALSE(board.level->is_goal_reached() || board.level->is_lost());
        board.manager->rotate_cells(top_left);
        board.run();
        // The rotation's three flowers land, yet kinds 5, 6 and 7 remain. Three gathers of each
        // are then enough to reach the goal.
        board.flights->land_all();
        EXPECT_FALSE(board.level->is_goal_reached()) << "kinds 5, 6 and 7 still to gather";
        for (const CellType kind : {CellType(5), CellType(6), CellType(7)})
            for (int i = 0; i < 3; ++i)
                board.level->on_gathered(kind);
        EXPECT_TRUE(board.level->is_goal_reached()) << "gather";
        lose(board);
        EXPECT_TRUE(board.level->is_lost()) << "gather";
    }
    {
        KindBoard<PuzzleLevel> board(line_after_turn, {}, {}, "puzzle");
        board.desc.puzzle_map.width = 4;
        board.desc.puzzle_map.height = 3;
        // The first map differs from the second in its first two entries and is not reached on the
        // shown board. The second map is set only after that check, before the three turns that
        // reach the goal.
        board.desc.puzzle_map.cells = {2, 1, 1, 3, 1, 4, 5, 6, 7, 8, 4, 5};
        board.show();
        EXPECT_FALSE(board.level->is_goal_reached() || board.level->is_lost());
        board.desc.puzzle_map.cells = {1, 2, 1, 3, 1, 4, 5, 6, 7, 8, 4, 5};
        for (int turn = 0; turn < 3; ++turn) {
            board.manager->rotate_cells(top_left);
            board.run();
        }
        EXPECT_TRUE(board.level->is_goal_reached()) << "puzzle";
        lose(board);
        EXPECT_TRUE(board.level->is_lost()) << "puzzle";
    }
    {
        // The clock has 1 second and there is 1 gold. The first update runs the clock out and the
        // second drains the last gold, which loses the level.
        KindBoard<SurvivalLevel> board(line_after_turn, {}, {}, "survival", {5, 6, 7}, 1, 1.0f);
        board.show();
        EXPECT_FALSE(board.level->is_goal_reached() || board.level->is_lost());
        board.level->update_kind(1.0f);
        board.level->update_kind(1.0f);
        EXPECT_FALSE(board.level->is_goal_reached()) << "survival is never won";
        EXPECT_TRUE(board.level->is_lost()) << "survival: the clock and the gold are gone";
    }
}

}  // namespace
