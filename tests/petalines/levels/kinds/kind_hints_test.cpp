// The kinds' one-time hints: asked for once per level when its moment has come (the board at rest
// in its place, or the survival clock run out), shown only to a user without the hint's flag, with
// the fader's holes over the kind's goal controls; and survival's pause for the shop.
#include "petalines/controls/hud/puzzle_sample_control.h"
#include "petalines/levels/kinds/clear_web_level.h"
#include "petalines/levels/kinds/clear_weed_level.h"
#include "petalines/levels/kinds/fairy_level.h"
#include "petalines/levels/kinds/kind_board.h"
#include "petalines/levels/kinds/puzzle_level.h"
#include "petalines/levels/kinds/survival_level.h"
#include "petalines/users/user.h"
#include "velto/kit/gui/buttons/image_push_button.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace kind_board;

// Records every hint asked for and counts the shop screens opened. Each request gets a non-null
// screen, so the level sees a hint or shop as made, while the tutorial screens stay empty.
struct HintLog : HintSession {
    const User& current_user() override { return user; }
    ScreenPtr make_first_tutorial() override { return {}; }
    ScreenPtr make_bouquets_tutorial() override { return {}; }
    ScreenPtr make_hint_screen(const HintRequest& hint) override
    {
        hints.push_back(hint);
        return screen();
    }
    ScreenPtr make_shop_screen() override
    {
        ++shops;
        return screen();
    }
    // A non-null screen pointer; the level never looks into it.
    ScreenPtr screen()
    {
        // The pointer aliases the token member and has a no-op deleter, so nothing is freed. This
        // means the HintLog must outlive any screen it returns.
        return ScreenPtr(reinterpret_cast<velto::screens::Screen*>(&token), [](auto*) {});
    }

    User user;
    std::vector<HintRequest> hints;
    int shops = 0;
    int token = 0;
};

// A 4 by 3 board given in rows of four cells.
const std::vector<std::string> rows{"0102", "0345", "6734"};

// Asked while the board still slides, then twice at rest: one hint at the first call at rest.
template <class Kind>
std::vector<HintRequest> hints_of(KindBoard<Kind>& board, const std::string& seen_flag = std::string())
{
    // A fresh session is used on each call. When a seen flag is given, the user already holds it,
    // so the call at rest is expected to return null and no hint is recorded.
    HintLog session;
    if (!seen_flag.empty())
        session.user.flags.insert(seen_flag);
    board.show();
    // Placing the board control 30 pixels right of its origin stands for a board that has not yet
    // slid into place.
    board.control->set_position({origin.x + 30, origin.y});
    EXPECT_EQ(board.level->make_tutorial_screen(session), nullptr) << "the board still slides";
    board.control->set_position(origin);
    const bool first = board.level->make_tutorial_screen(session) != nullptr;
    EXPECT_EQ(first, seen_flag.empty());
    EXPECT_EQ(board.level->make_tutorial_screen(session), nullptr) << "considered once";
    return session.hints;
}

TEST(KindHints, TheClearKindsShowTheCounterAndTheirSpecialCellsOnceTheBoardIsInPlace)
{
    {
        KindBoard<ClearWebLevel> board(rows, {"w...", "..w.", "...."});
        const std::vector<HintRequest> hints = hints_of(board);
        ASSERT_EQ(hints.size(), 1u);
        const HintRequest& hint = hints[0];
        EXPECT_EQ(hint.flag, "clear_web");
        EXPECT_EQ(hint.text_path, "root/tutorial/@clear_web");
        EXPECT_EQ(hint.point, (Point2<int>{30, 170}));
        EXPECT_TRUE(hint.flip_horizontal && hint.flip_vertical);
        EXPECT_EQ(hint.hole_image, "root/tutorial/remove_spec_cell_ctrl_fader");
        EXPECT_EQ(hint.hole_position, (Point2<int>{0, 132}));
        EXPECT_TRUE(hint.cells.empty());
        // The web kind cuts one hole, the whole board control at its absolute position, and lists
        // no cells.
        ASSERT_EQ(hint.holes.size(), 1u) << "the whole board shows through";
        EXPECT_EQ(hint.holes[0].control, board.control);
        EXPECT_EQ(hint.holes[0].position, board.control->get_absolute_position());
    }
    {
        KindBoard<ClearWeedLevel> board(rows, {"e...", "..e.", "...e"});
        const std::vector<HintRequest> hints = hints_of(board);
        ASSERT_EQ(hints.size(), 1u);
        EXPECT_EQ(hints[0].flag, "clear_weed");
        EXPECT_EQ(hints[0].text_path, "root/tutorial/@clear_weed");
        EXPECT_EQ(hints[0].hole_image, "root/tutorial/remove_spec_cell_ctrl_fader");
        // Cells are listed as {column, row}. For rows "e...", "..e." and "...e" this gives (0,0),
        // (2,1) and (3,2).
        EXPECT_EQ(hints[0].cells, (CellList{{0, 0}, {2, 1}, {3, 2}})) << "each weed cell, rows outer";
        EXPECT_TRUE(hints[0].holes.empty());
    }
    KindBoard<ClearWeedLevel> seen(rows, {"e...", "....", "...."});
    EXPECT_TRUE(hints_of(seen, "clear_weed").empty()) << "a user who has seen it";
}

TEST(KindHints, TheFairysHintShowsTheFairyAtItsOwnPlace)
{
    constexpr std::int32_t bond = board_code_random | board_code_fixed | board_code_refill;
    constexpr std::int32_t free_cell = board_code_random | board_code_refill;
    // Only index 2 is fixed, under the "e" at column 2 of the top row, so the hint lists the cell
    // {2,0}.
    KindBoard<FairyLevel> board(rows, {"..e.", "....", "...."},
                                {free_cell, free_cell, bond, free_cell, free_cell, free_cell, free_cell, free_cell,
                                 free_cell, free_cell, free_cell, free_cell},
                                "fairy");
    board.level->start_counts();
    // The side panel is placed at the origin before the hint is asked for. The hole then sits at
    // the fairy control's own position, which is not an absolute position.
    board.level->on_side_panel_moved(origin);
    const std::vector<HintRequest> hints = hints_of(board);
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0].flag, "clear_weed_fairy");
    EXPECT_EQ(hints[0].text_path, "root/tutorial/@clear_weed_fairy");
    EXPECT_EQ(hints[0].hole_position, (Point2<int>{0, 132}));
    EXPECT_EQ(hints[0].cells, (CellList{{2, 0}}));
    ASSERT_EQ(hints[0].holes.size(), 1u);
    EXPECT_EQ(hints[0].holes[0].control, &board.level->fairy_control());
    EXPECT_EQ(hints[0].holes[0].position, board.level->fairy_control().get_position());
}

TEST(KindHints, ThePuzzlesHintPointsAtItsTargetPicture)
{
    KindBoard<PuzzleLevel> board(rows, {}, {}, "puzzle");
    const std::vector<HintRequest> hints = hints_of(board);
    ASSERT_EQ(hints.size(), 1u);
    PuzzleSampleControl* sample = board.level->sample_control();
    ASSERT_NE(sample, nullptr);
    const Point2<int> at = sample->get_absolute_position();
    EXPECT_EQ(hints[0].flag, "puzzle_tutorial");
    EXPECT_EQ(hints[0].text_path, "root/tutorial/@puzzle");
    // The hint point is 20 pixels right of the sample's left edge, at half its height.
    EXPECT_EQ(hints[0].point, (Point2<int>{at.x + 20, at.y + sample->get_dimensions().height / 2}));
    EXPECT_FALSE(hints[0].flip_horizontal || hints[0].flip_vertical);
    EXPECT_TRUE(hints[0].hole_image.empty());
    ASSERT_EQ(hints[0].holes.size(), 1u);
    EXPECT_EQ(hints[0].holes[0].control, sample);
    EXPECT_EQ(hints[0].holes[0].position, at);
}

TEST(KindHints, SurvivalsHintComesOnceTheClockHasRunOutWithTwoHolesOfOneImage)
{
    KindBoard<SurvivalLevel> board(rows, {}, {}, "survival", {5, 6, 7}, 3, 1.0f);
    board.show();
    HintLog session;
    // The clock has 1 second. After the first half no hint comes, and only the second half runs it
    // out.
    board.level->update_kind(0.5f);
    EXPECT_EQ(board.level->make_tutorial_screen(session), nullptr) << "the clock still runs";
    board.level->update_kind(0.5f);
    EXPECT_NE(board.level->make_tutorial_screen(session), nullptr);
    EXPECT_EQ(board.level->make_tutorial_screen(session), nullptr) << "considered once";
    ASSERT_EQ(session.hints.size(), 1u);
    const HintRequest& hint = session.hints[0];
    EXPECT_EQ(hint.flag, "survival_time");
    EXPECT_EQ(hint.text_path, "root/tutorial/@time_sutvival");
    EXPECT_EQ(hint.point, (Point2<int>{70, 100}));
    EXPECT_TRUE(hint.flip_horizontal && hint.flip_vertical);
    // Both holes use the same fader image with no control, at two fixed points.
    EXPECT_EQ(hint.holes, (std::vector<HintHole>{{"root/tutorial/time_survival_fader", nullptr, {0, 40}},
                                                 {"root/tutorial/time_survival_fader", nullptr, {640, 360}}}));

    // A clock of 0 seconds has already run out, so only the user's flag keeps the hint away.
    KindBoard<SurvivalLevel> seen(rows, {}, {}, "survival", {5, 6, 7}, 3, 0.0f);
    seen.show();
    HintLog knowing;
    knowing.user.flags.insert("survival_time");
    EXPECT_EQ(seen.level->make_tutorial_screen(knowing), nullptr);
    EXPECT_TRUE(knowing.hints.empty());
}

TEST(SurvivalLevel, AClickOnTheShopButtonPausesPlayForTheShopOnceAndItsClosingShowsTheBonusBar)
{
    KindBoard<SurvivalLevel> board(rows, {}, {}, "survival", {5, 6, 7}, 3, 60.0f);
    board.show();
    HintLog session;
    // A pause is made only after a click, and each click gives exactly one pause and one shop
    // screen.
    EXPECT_FALSE(board.level->make_inactive_mode(session)) << "no click yet";
    board.level->shop_button()->on_click();
    const InactiveModeRequest mode = board.level->make_inactive_mode(session);
    ASSERT_TRUE(mode);
    EXPECT_EQ(session.shops, 1);
    EXPECT_FALSE(board.level->make_inactive_mode(session)) << "one pause per click";

    // Counts how many select_bonus parts the game has made. One comes from showing the level, and
    // the shop's closing adds another.
    const auto bars = [&board] {
        const std::vector<std::string>& made = board.game.parts.made;
        return std::count(made.begin(), made.end(), "select_bonus");
    };
    EXPECT_EQ(bars(), 1);
    ASSERT_TRUE(mode.on_finished);
    mode.on_finished();
    EXPECT_EQ(bars(), 2) << "the bar is made again over what was bought";
}

}  // namespace
