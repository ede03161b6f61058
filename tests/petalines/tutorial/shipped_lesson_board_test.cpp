// The shipped lesson board on the shipped first level: it fits the level's board, holds only the
// level's flower kinds and board codes, has no line of three, and the two taught turns, made
// through the board control as the player makes them, each make a line that the board manager
// submits as a chain; the lesson itself runs over it to its end.
#include "petalines/board/game_events_listener.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/fixture/real_board.h"
#include "petalines/game/game.h"
#include "petalines/io/stream_file.h"
#include "petalines/tutorial/hint_fixture.h"
#include "petalines/tutorial/lesson_fixture.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

using namespace velto::petalines;

namespace {

const std::string source_dir = PETALINES_SOURCE_DIR;

LevelDesc first_level()
{
    return LevelsDesc("root/adventure", source_dir + "/xml/levels.xml").level("grandma_home", 0);
}

// The board file read as the lesson reads it; an empty grid when it cannot be read.
CellGrid shipped_board()
{
    CellGrid grid;
    const StreamFileRead read = read_stream_file(source_dir + "/data/tutorial/board.dat", saved_game_bounds,
                                                 [&grid](velto::io::IStream& in) { grid.load(in); });
    EXPECT_EQ(read, StreamFileRead::read);
    return grid;
}

std::vector<std::string> rows_of(const CellGrid& grid)
{
    std::vector<std::string> rows(static_cast<std::size_t>(grid.height()));
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x)
            rows[static_cast<std::size_t>(y)] += char('0' + grid.at(x, y).kind());
    return rows;
}

struct ChainRecorder : GameEventsListener {
    void on_chain_submit(BoardManager& /*manager*/, const CellSet& match) override { chains.push_back(match); }
    std::vector<CellSet> chains;
};

class ShippedLessonBoard : public ::testing::Test {
protected:
    ShippedLessonBoard() : level(first_level()), file(shipped_board()) {}

    std::vector<int> level_kinds() const
    {
        std::vector<int> kinds(static_cast<std::size_t>(level.petalines_count));
        std::iota(kinds.begin(), kinds.end(), 0);
        return kinds;
    }

    // Points at the triangle of the cells and presses the button, as the lesson lets the player.
    static void turn(real_board::RealBoard& board, const CellSet& cells, void (BoardControl::*press)())
    {
        for (const SelectionTriangle& t : board.control->selection().triangles())
            if (CellSet{t.first, t.second, t.third} == cells) {
                board.control->track_pointer(t.centre);
                (board.control.get()->*press)();
                return;
            }
        FAIL() << "no such triangle";
    }

    LevelDesc level;
    CellGrid file;
};

TEST_F(ShippedLessonBoard, FitsTheFirstLevelsBoardKindsAndCodes)
{
    ASSERT_GT(level.board.width, 0);
    EXPECT_EQ(file.width(), level.board.width);
    EXPECT_EQ(file.height(), level.board.height);
    ASSERT_EQ(file.cells().size(), static_cast<std::size_t>(level.board.width) * level.board.height);
    for (int y = 0; y < file.height(); ++y)
        for (int x = 0; x < file.width(); ++x) {
            SCOPED_TRACE("cell " + std::to_string(x) + ", " + std::to_string(y));
            const Cell& cell = file.at(x, y);
            EXPECT_GE(cell.kind(), 0);
            EXPECT_LT(cell.kind(), level.petalines_count);
            EXPECT_EQ(cell.flags(), level.board.code(x, y));
            EXPECT_EQ(cell.health(), cell_healthy);
            EXPECT_EQ(cell.overlay(), overlay_none);
            EXPECT_EQ(cell.age(), 0);
        }
}

TEST_F(ShippedLessonBoard, EachTaughtTurnMakesItsLineAndNothingElse)
{
    ASSERT_EQ(file.width(), level.board.width);
    ASSERT_EQ(file.height(), level.board.height);
    ChainRecorder recorder;
    real_board::RealBoard board(rows_of(file), level_kinds(), level.board.cells);
    board.listeners.add(&recorder);
    // Every cell was pending when the board was attached: nothing matched or moved.
    EXPECT_TRUE(recorder.chains.empty());
    for (int y = 0; y < file.height(); ++y)
        EXPECT_EQ(board.row(y), rows_of(file)[static_cast<std::size_t>(y)]);
    PendingCells all(board.level->board());
    for (int y = 0; y < file.height(); ++y)
        for (int x = 0; x < file.width(); ++x)
            all.add({x, y});
    MatchSet lines;
    EXPECT_FALSE(all.find_matches(lines)) << "a line of three from the start";

    // The left button turns the first triangle clockwise.
    turn(board, {{4, 7}, {5, 7}, {5, 8}}, &BoardControl::on_select);
    board.run();
    ASSERT_FALSE(recorder.chains.empty());
    EXPECT_EQ(recorder.chains.front(), (CellSet{{3, 8}, {4, 8}, {5, 8}}));
    EXPECT_EQ(recorder.chains.size(), 1u) << "the fall makes no further chain";
    // The taught cells of the second turn are where the lesson shows them.
    for (int y = 6; y <= 9; ++y)
        EXPECT_EQ(board.row(y).substr(0, 3), rows_of(file)[static_cast<std::size_t>(y)].substr(0, 3)) << "row " << y;

    // The right button turns the second triangle the other way.
    recorder.chains.clear();
    turn(board, {{0, 6}, {1, 6}, {0, 7}}, &BoardControl::on_context_press);
    board.run();
    ASSERT_FALSE(recorder.chains.empty());
    EXPECT_EQ(recorder.chains.front(), (CellSet{{0, 7}, {1, 7}, {2, 7}}));
    board.listeners.remove(&recorder);
}

// Only the taught direction makes the line, so the lesson's choice of button matters.
TEST_F(ShippedLessonBoard, TurnedTheWrongWayNeitherTriangleMakesALine)
{
    ASSERT_EQ(file.width(), level.board.width);
    ASSERT_EQ(file.height(), level.board.height);
    struct Case {
        const char* name;
        bool after_first_turn;
        CellSet triangle;
        void (BoardControl::*press)();
    };
    for (const Case& c : {Case{"first, right button", false, {{4, 7}, {5, 7}, {5, 8}}, &BoardControl::on_context_press},
                          Case{"second, left button", true, {{0, 6}, {1, 6}, {0, 7}}, &BoardControl::on_select}}) {
        SCOPED_TRACE(c.name);
        ChainRecorder recorder;
        real_board::RealBoard board(rows_of(file), level_kinds(), level.board.cells);
        board.listeners.add(&recorder);
        if (c.after_first_turn) {
            turn(board, {{4, 7}, {5, 7}, {5, 8}}, &BoardControl::on_select);
            board.run();
            recorder.chains.clear();
        }
        const std::string rows_before = board.row(6) + board.row(7) + board.row(8);
        turn(board, c.triangle, c.press);
        board.run();
        EXPECT_NE(board.row(6) + board.row(7) + board.row(8), rows_before) << "the triangle turned";
        EXPECT_TRUE(recorder.chains.empty());
        board.listeners.remove(&recorder);
    }
}

// The lesson lays the shipped board over the level's own and is played to its end with the taught
// clicks, each turn submitting its line.
TEST_F(ShippedLessonBoard, TheLessonRunsToItsEndOverTheShippedBoard)
{
    using hint_test::run_until_mode_changes;
    ASSERT_EQ(file.width(), level.board.width);
    ASSERT_EQ(file.height(), level.board.height);
    // The level's own board: the file's with every kind shifted by one, so it has no line either.
    std::vector<std::string> own = rows_of(file);
    for (std::string& row : own)
        for (char& c : row)
            c = char('0' + (c - '0' + 1) % level.petalines_count);
    real_board::RealBoard board(own, level_kinds(), level.board.cells);
    hint_test::HintFixture fixture("<root><tutorial rotate_1=\"Turn it\" show_chain=\"A chain\""
                                   " show_gather_ctrl=\"Gather\" rotate_2=\"Now right\"/></root>");
    fixture.skin.resources.add_image("root/cell_skin/simple/selection_down", gui_test::solid_image(12, 10, 0xFF00FF00));
    fixture.skin.resources.add_image("root/tutorial/gather_ctrl_fader", gui_test::solid_image(30, 60, 0xFFFFFFFF));
    fixture.skin.create();
    lesson_test::FakeLessonSession session;
    session.board = {&board.skin, board.manager.get(), board.control.get(), &board.listeners, {}};
    ChainRecorder recorder;
    board.listeners.add(&recorder);

    auto lesson = boost::make_shared<TutorialFirstScreen>(session, source_dir + "/data/tutorial/board.dat");
    fixture.system.push_overlay(lesson);
    fixture.system.process_commands();
    EXPECT_TRUE(lesson->board_file_used());
    for (int y = 0; y < file.height(); ++y)
        EXPECT_EQ(board.row(y), rows_of(file)[static_cast<std::size_t>(y)]);

    run_until_mode_changes(*lesson);
    run_until_mode_changes(*lesson);
    ASSERT_EQ(lesson->mode(), 2);
    lesson_test::rotate_with<velto::kit::SelectPressEvent>(*lesson, *board.control, {{4, 7}, {5, 7}, {5, 8}});
    board.run();
    run_until_mode_changes(*lesson);
    ASSERT_EQ(lesson->mode(), 3);
    ASSERT_EQ(recorder.chains.size(), 1u);
    EXPECT_EQ(recorder.chains.front(), (CellSet{{3, 8}, {4, 8}, {5, 8}}));

    lesson_test::click_balloon(*lesson);
    run_until_mode_changes(*lesson);
    ASSERT_EQ(lesson->mode(), 5);
    board.run();
    run_until_mode_changes(*lesson);
    run_until_mode_changes(*lesson);
    ASSERT_EQ(lesson->mode(), 7);
    lesson_test::click_balloon(*lesson);
    ASSERT_EQ(lesson->mode(), 8);

    recorder.chains.clear();
    lesson_test::rotate_with<velto::kit::ContextPressEvent>(*lesson, *board.control, {{0, 6}, {1, 6}, {0, 7}});
    board.run();
    ASSERT_FALSE(recorder.chains.empty());
    EXPECT_EQ(recorder.chains.front(), (CellSet{{0, 7}, {1, 7}, {2, 7}}));
    run_until_mode_changes(*lesson);
    run_until_mode_changes(*lesson);
    EXPECT_EQ(lesson->mode(), 10);
    EXPECT_EQ(session.user.flags.count("first_screen"), 1u);
    fixture.system.process_commands();
    EXPECT_NE(fixture.system.top(), lesson);
    fixture.system.discard_all();
    lesson.reset();
    EXPECT_TRUE(session.save_allowed);
    board.listeners.remove(&recorder);
}

}  // namespace
