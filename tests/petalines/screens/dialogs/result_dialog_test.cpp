// The result dialogs: which rows each shows and in what order, the game totals with the gold's
// worth in points, the headlines, the drawn table, the log lines, and OK, Escape and Enter
// closing every one of them.
#include "petalines/screens/dialogs/result_dialog.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/board/level_stat.h"
#include "petalines/screens/dialogs/adventure_complete_screen.h"
#include "petalines/screens/dialogs/game_over_screen.h"
#include "petalines/screens/dialogs/level_failed_screen.h"
#include "petalines/screens/dialogs/level_stat_screen.h"
#include "petalines/screens/game_screens_fixture.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

using namespace velto::petalines;
using Rows = std::vector<ResultDialog::Row>;

// Builds a level statistic only through its public adders. Turns, combs and butterflies are added
// one call at a time, and the chain goes through raise_max_avalanche.
LevelStat level_stat(int points, int gold, int turns, int chain, int combs, int butterflies, float time)
{
    LevelStat stat;
    stat.add_points(points);
    stat.add_gold(gold);
    for (int i = 0; i < turns; ++i)
        stat.add_turn();
    stat.raise_max_avalanche(chain);
    for (int i = 0; i < combs; ++i)
        stat.add_comb();
    for (int i = 0; i < butterflies; ++i)
        stat.add_butterfly();
    stat.set_time(time);
    return stat;
}

// listeners is declared before game, so it is built before game takes it; the game statistic
// starts with no levels.
class ResultDialogTest : public play_test::PlayScreensTest {
protected:
    GameEventsListenerList listeners;
    GameStat game{listeners, {}};
};

// One parameter case: a name for the test output, the level statistic, and the exact rows
// LevelStatScreen must produce for it.
struct WonCase {
    const char* name;
    LevelStat stat;
    Rows rows;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const WonCase& c, std::ostream* out) { *out << c.name; }

class LevelStatRowsTest : public ResultDialogTest, public ::testing::WithParamInterface<WonCase> {};

// Rows with nothing to show are left out, yet the table keeps 7 rows, so both the two-row case and
// the seven-row case expect table_rows of 7.
TEST_P(LevelStatRowsTest, ShowsTheRowsThatAreDueWithoutGaps)
{
    LevelStatScreen dialog(GetParam().stat);
    EXPECT_EQ(dialog.rows(), GetParam().rows);
    EXPECT_EQ(dialog.table_rows(), 7);
}

// The 3725 seconds of the full case are 1 h 2 min 5 s, so the time row reads "01:02:05".
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelStatRowsTest,
    ::testing::Values(
        WonCase{"OnlyPointsAndTurns", level_stat(120, 0, 9, 0, 0, 0, 0), {{L"Points", L"120"}, {L"Turns", L"9"}}},
        WonCase{"Everything",
                level_stat(3000, 15, 40, 4, 2, 1, 3725),
                {{L"Points", L"3000"},
                 {L"Gold", L"15"},
                 {L"Turns", L"40"},
                 {L"Chain", L"4"},
                 {L"Combs", L"2"},
                 {L"Butterflies", L"1"},
                 {L"Time", L"01:02:05"}}},
        // Gold taken by the developer keys hides the row; half a second shows.
        WonCase{"NegativeGoldAndHalfASecond",
                level_stat(5, -100, 1, 0, 0, 3, 0.5f),
                {{L"Points", L"5"}, {L"Turns", L"1"}, {L"Butterflies", L"3"}, {L"Time", L"00:00"}}}),
    play_test::CaseName());

// A failed level with 3 lives puts Lives first and shows Gold and Chain even at 0. Combs at 0 is
// left out, so Butterflies follows Chain directly. The second headline is centred at (200, 35).
TEST_F(ResultDialogTest, AFailedLevelAlwaysShowsGoldAndChainAndMovesButterfliesUp)
{
    LevelFailedScreen dialog(level_stat(70, 0, 12, 0, 0, 2, 100), 3);
    EXPECT_EQ(dialog.rows(), (Rows{{L"Lives", L"3"},
                                   {L"Points", L"70"},
                                   {L"Gold", L"0"},
                                   {L"Turns", L"12"},
                                   {L"Chain", L"0"},
                                   {L"Butterflies", L"2"}}));
    ASSERT_EQ(dialog.headers().size(), 2u);
    EXPECT_EQ(dialog.headers()[0]->get_text(), L"Lost");
    EXPECT_EQ(dialog.headers()[1]->get_text(), L"Try again");
    EXPECT_EQ(dialog.headers()[1]->get_position(), (velto::math::Point2<int>{200, 35}));
    EXPECT_TRUE(dialog.headers()[1]->is_centered());
}

// Two levels are summed: points 1000 + 2000 = 3000, gold 20 + 100 = 120, the gold worth 120 × 5 =
// 600, the total 3000 + 600 = 3600 and turns 10 + 15 = 25. Chain is the larger of 3 and 5. The
// 3600 s added to the game read "01:00:00". Both end dialogs must list these nine rows.
TEST_F(ResultDialogTest, TheGameTotalsCountTheGoldAtFivePoints)
{
    game.add_level_stat(level_stat(1000, 20, 10, 3, 1, 0, 0));
    game.add_level_stat(level_stat(2000, 100, 15, 5, 0, 2, 0));
    game.add_time(3600);
    const Rows expected{{L"Points", L"3000"}, {L"Gold", L"120"},      {L"For gold", L"600"},
                        {L"Total", L"3600"},  {L"Turns", L"25"},      {L"Chain", L"5"},
                        {L"Combs", L"1"},     {L"Butterflies", L"2"}, {L"Time", L"01:00:00"}};
    GameOverScreen over(game);
    EXPECT_EQ(over.rows(), expected);
    EXPECT_EQ(over.table_rows(), 9);
    AdventureCompleteScreen complete(game);
    EXPECT_EQ(complete.rows(), expected);
    ASSERT_EQ(complete.headers().size(), 2u);
    EXPECT_EQ(complete.headers()[0]->get_text(), L"The end");
}

// Gold −40 is worth −40 × 5 = −200, and the total is 300 − 200 = 100. Rows 1 to 3 are Gold, For
// gold and Total, in the order the totals test fixes.
TEST_F(ResultDialogTest, NegativeGameGoldKeepsItsSign)
{
    game.add_level_stat(level_stat(300, -40, 1, 0, 0, 0, 0));
    GameOverScreen over(game);
    ASSERT_GE(over.rows().size(), 4u);
    EXPECT_EQ(over.rows()[1].second, L"-40");
    EXPECT_EQ(over.rows()[2].second, L"-200");
    EXPECT_EQ(over.rows()[3].second, L"100");
}

// Draws the won dialog into a 400 × 350 image and reads back the calls the test fonts record. Both
// call lists are cleared first, so only this draw is seen.
TEST_F(ResultDialogTest, TheTableIsDrawnUnderTheHeaderWithRightAlignedNumbers)
{
    LevelStatScreen dialog(level_stat(120, 0, 9, 0, 0, 0, 0));
    Kit::MemoryImage canvas;
    canvas.Create(400, 350);
    Kit::Graphics g(&canvas);
    auto& headers = fonts["root/fonts/headers"]->calls;
    auto& cells = fonts["root/level_stat/table/font"]->calls;
    headers.clear();
    cells.clear();
    dialog.on_draw(&g);
    ASSERT_FALSE(headers.empty());
    // The last headline drawn is the won dialog's own.
    EXPECT_EQ(headers.back().text, L"Well done");
    // The rows left over stay empty.
    std::vector<gui_test::TestFont::Call> shown;
    std::copy_if(cells.begin(), cells.end(), std::back_inserter(shown), [](const auto& c) { return !c.text.empty(); });
    std::vector<std::wstring> texts;
    for (const auto& call : shown)
        texts.push_back(call.text);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Points", L"120", L"Turns", L"9"}));
    // Column 1 ends where the two columns end: "120" is 30 pixels wide, "9" 10.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1].x + 30, shown[3].x + 10);
    // Each label starts left of its value.
    EXPECT_LT(shown[0].x, shown[1].x);
    // Rows are 25 pixels apart.
    EXPECT_EQ(shown[2].y - shown[0].y, 25);
}

// Each construction writes one line, in construction order. The won dialog logs under the name
// StatisticScreen.
TEST_F(ResultDialogTest, EachDialogLogsItsConstruction)
{
    DefaultLogCapture log;
    LevelStatScreen won(LevelStat{});
    LevelFailedScreen failed(LevelStat{}, 1);
    GameOverScreen over(game);
    AdventureCompleteScreen complete(game);
    const auto lines = play_test::log_lines(log.text());
    EXPECT_EQ(lines, (std::vector<std::string>{"StatisticScreen Constructed", "LevelFailedScreen Constructed",
                                               "GameOverScreen Constructed", "AdventureCompleteScreen Constructed"}))
        << log.text();
}

// One way of closing; how picks the branch of the switch in ClosesEveryDialog.
struct ResultCloseCase {
    const char* name;
    int how;  // 0 OK, 1 Escape, 2 Enter
};

void PrintTo(const ResultCloseCase& c, std::ostream* out) { *out << c.name; }

class ResultDialogCloseTest : public ResultDialogTest, public ::testing::WithParamInterface<ResultCloseCase> {};

TEST_P(ResultDialogCloseTest, ClosesEveryDialog)
{
    // One factory per dialog kind, each called once in the loop. The two game-total dialogs
    // capture this to reach the fixture's game statistic.
    const std::vector<std::function<boost::shared_ptr<ResultDialog>()>> makers = {
        [] { return boost::make_shared<LevelStatScreen>(LevelStat{}); },
        [] { return boost::make_shared<LevelFailedScreen>(LevelStat{}, 2); },
        [this] { return boost::make_shared<GameOverScreen>(game); },
        [this] { return boost::make_shared<AdventureCompleteScreen>(game); }};
    // The screen below is pushed once. Each dialog is closed before the next is pushed, so after
    // every close the top must be that screen again.
    auto below = push_below();
    for (std::size_t i = 0; i < makers.size(); ++i) {
        auto dialog = makers[i]();
        system.push_overlay(dialog);
        // settle brings the dialog to the top, visible, before any input is sent.
        settle();
        ASSERT_EQ(top(), dialog.get()) << i;
        EXPECT_TRUE(dialog->control()->is_visible()) << i;
        switch (GetParam().how) {
        case 0:
            click(dialog->ok_button());
            break;
        case 1:
            driver.key(test_support::KEY_ESCAPE);
            break;
        // Any how other than 0 or 1 presses Enter.
        default:
            driver.key(test_support::KEY_RETURN);
        }
        // One frame is enough for the close to take effect.
        frame();
        EXPECT_EQ(top(), below.get()) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, ResultDialogCloseTest,
                         ::testing::Values(ResultCloseCase{"Ok", 0}, ResultCloseCase{"Escape", 1},
                                           ResultCloseCase{"Enter", 2}),
                         play_test::CaseName());

}  // namespace
