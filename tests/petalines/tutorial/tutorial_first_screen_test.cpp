// The first-level lesson over a real board: the board read from its file (and a damaged, missing
// or wrongly sized file ignored), the modes in their order, only the taught rotations let through
// to the board, the daggers, the clicks that continue, the game held and saving forbidden, and
// the key recorded at the end.
#include "petalines/tutorial/tutorial_first_screen.h"

#include "petalines/fixture/real_board.h"
#include "petalines/io/stream_file.h"
#include "petalines/tutorial/detail/lesson_input_handler.h"
#include "petalines/tutorial/hint_balloon.h"
#include "petalines/tutorial/hint_fixture.h"
#include "petalines/tutorial/lesson_fixture.h"
#include "petalines/tutorial/lesson_session.h"
#include "velto/kit/gui/buttons/basic_button.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace velto::petalines;
using hint_test::run_until_mode_changes;
using velto::math::Point2;

namespace {

// Nine rows of six flowers with no three alike in a line.
std::vector<std::string> lesson_rows()
{
    std::vector<std::string> rows;
    for (int y = 0; y < 9; ++y) {
        std::string row;
        for (int x = 0; x < 6; ++x)
            row += char('0' + (x + 3 * y) % 7);
        rows.push_back(row);
    }
    return rows;
}

const char* const texts_xml = "<root><tutorial rotate_1=\"Turn it\" show_chain=\"A chain\" show_gather_ctrl=\"Gather\""
                              " rotate_2=\"Now right\"/></root>";

using lesson_test::FakeLessonSession;

class TutorialFirstScreenTest : public ::testing::Test {
protected:
    TutorialFirstScreenTest() : board(lesson_rows(), {1, 2, 3, 4, 5, 6}), fixture(texts_xml)
    {
        fixture.skin.resources.add_image("root/cell_skin/simple/selection_down",
                                         gui_test::solid_image(12, 10, 0xFF00FF00));
        fixture.skin.resources.add_image("root/tutorial/gather_ctrl_fader", gui_test::solid_image(30, 60, 0xFFFFFFFF));
        fixture.skin.create();
        session.board = {&board.skin, board.manager.get(), board.control.get(), &board.listeners, {}};
    }
    ~TutorialFirstScreenTest() override { fixture.system.discard_all(); }

    boost::shared_ptr<TutorialFirstScreen> push(const std::string& board_file = "no such file")
    {
        auto lesson = boost::make_shared<TutorialFirstScreen>(session, board_file);
        fixture.system.push_overlay(lesson);
        fixture.system.process_commands();
        return lesson;
    }
    template <class Press>
    void rotate_with(TutorialFirstScreen& lesson, const CellSet& cells)
    {
        lesson_test::rotate_with<Press>(lesson, *board.control, cells);
    }
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        for (int y = 0; y < 9; ++y)
            out.push_back(board.row(y));
        return out;
    }
    static void click_balloon(TutorialFirstScreen& lesson) { lesson_test::click_balloon(lesson); }

    real_board::RealBoard board;
    hint_test::HintFixture fixture;
    FakeLessonSession session;
};

const CellSet first_triangle{{4, 7}, {5, 7}, {5, 8}};
const CellSet second_triangle{{0, 6}, {1, 6}, {0, 7}};

TEST_F(TutorialFirstScreenTest, TheLessonRunsItsModesAndLetsOnlyTheTaughtRotationsThrough)
{
    auto lesson = push();
    EXPECT_FALSE(session.save_allowed);
    EXPECT_TRUE(lesson->input_handler()->is_tracking());
    const std::vector<std::string> start = rows();

    // The board is in place: the holes go in at once, then the veil fades in by 0.064 a step.
    EXPECT_EQ(run_until_mode_changes(*lesson), 1);
    EXPECT_EQ(lesson->mode(), 1);
    EXPECT_EQ(run_until_mode_changes(*lesson), 16);
    EXPECT_EQ(lesson->mode(), 2);
    EXPECT_EQ(lesson->blink_position(), (Point2<int>{370, 365}));
    EXPECT_NE(lesson->blink_image(), nullptr);
    ASSERT_NE(lesson->balloon(), nullptr);
    // A hole over a taught cell, the veil elsewhere.
    const Point2<int> cell = board.skin.origin() + board.manager->cell_views().at(5, 7).position();
    EXPECT_EQ(gui_test::pixel(lesson->fader(), cell.x + 1, cell.y + 1) >> 24, 0u);
    EXPECT_EQ(gui_test::pixel(lesson->fader(), 5, 5) >> 24, 125u);

    // Refused: another triangle with either button, the taught one with the right button.
    rotate_with<velto::kit::SelectPressEvent>(*lesson, second_triangle);
    rotate_with<velto::kit::ContextPressEvent>(*lesson, second_triangle);
    rotate_with<velto::kit::ContextPressEvent>(*lesson, first_triangle);
    board.run();
    EXPECT_EQ(rows(), start);
    EXPECT_EQ(run_until_mode_changes(*lesson, 20), -1);

    // Accepted: the taught triangle with the left button.
    rotate_with<velto::kit::SelectPressEvent>(*lesson, first_triangle);
    board.run();
    EXPECT_NE(rows(), start);
    EXPECT_EQ(run_until_mode_changes(*lesson), 1);
    EXPECT_EQ(lesson->mode(), 3);
    EXPECT_TRUE(session.suspended);
    EXPECT_FALSE(lesson->input_handler()->is_tracking());
    EXPECT_EQ(lesson->blink_image(), nullptr);
    EXPECT_FALSE(board.control->selection().has_selection());
    EXPECT_EQ(run_until_mode_changes(*lesson, 20), -1) << "waits for the click";

    // The chain balloon's dagger does nothing; a press on the balloon continues.
    static_cast<velto::kit::BasicButton*>(lesson->dagger())->on_click();
    EXPECT_EQ(lesson->mode(), 3);
    click_balloon(*lesson);
    EXPECT_EQ(lesson->mode(), 4);
    EXPECT_FALSE(session.suspended);
    EXPECT_EQ(lesson->balloon(), nullptr);
    EXPECT_EQ(gui_test::pixel(lesson->fader(), cell.x + 1, cell.y + 1) >> 24, 125u) << "the veil is whole again";

    EXPECT_EQ(run_until_mode_changes(*lesson), 16);
    EXPECT_EQ(lesson->mode(), 5);
    board.run();
    EXPECT_EQ(run_until_mode_changes(*lesson), 1);
    EXPECT_EQ(lesson->mode(), 6);
    EXPECT_EQ(gui_test::pixel(lesson->fader(), 0, 110) >> 24, 0u) << "the gather control's hole";
    EXPECT_EQ(run_until_mode_changes(*lesson), 16);
    EXPECT_EQ(lesson->mode(), 7);
    click_balloon(*lesson);
    EXPECT_EQ(lesson->mode(), 8);
    EXPECT_EQ(lesson->blink_position(), (Point2<int>{145, 320}));
    EXPECT_TRUE(lesson->input_handler()->is_tracking());

    const std::vector<std::string> before_second = rows();
    rotate_with<velto::kit::SelectPressEvent>(*lesson, second_triangle);
    rotate_with<velto::kit::ContextPressEvent>(*lesson, first_triangle);
    board.run();
    EXPECT_EQ(rows(), before_second);
    rotate_with<velto::kit::ContextPressEvent>(*lesson, second_triangle);
    board.run();
    EXPECT_NE(rows(), before_second);
    EXPECT_EQ(run_until_mode_changes(*lesson), 1);
    EXPECT_EQ(lesson->mode(), 9);
    EXPECT_EQ(lesson->balloon(), nullptr);

    EXPECT_TRUE(session.user.flags.empty());
    EXPECT_EQ(run_until_mode_changes(*lesson), 16);
    EXPECT_EQ(lesson->mode(), 10);
    EXPECT_EQ(session.user.flags, (std::set<std::string>{"first_screen"}));
    fixture.system.process_commands();
    EXPECT_NE(fixture.system.top(), lesson);
    lesson.reset();
    EXPECT_TRUE(session.save_allowed);
}

TEST_F(TutorialFirstScreenTest, TheFirstDaggerRotatesTheTaughtTriangleWithoutASelection)
{
    auto lesson = push();
    run_until_mode_changes(*lesson);
    run_until_mode_changes(*lesson);
    ASSERT_EQ(lesson->mode(), 2);
    const std::vector<std::string> start = rows();
    static_cast<velto::kit::BasicButton*>(lesson->dagger())->on_click();
    board.run();
    // Clockwise: the last cell's flower moves to the first.
    EXPECT_EQ(board.row(7)[4], start[8][5]);
    run_until_mode_changes(*lesson);
    EXPECT_EQ(lesson->mode(), 3);
}

// The level ended under the lesson while the chain's balloon held the game: the lesson lets go at
// once of all it held, and nothing it does afterwards reaches the board, the game or the player.
TEST_F(TutorialFirstScreenTest, EndedWithItsLevelTheLessonLetsGoOfTheBoardAndTheGameAtOnce)
{
    auto lesson = push();
    run_until_mode_changes(*lesson);
    run_until_mode_changes(*lesson);
    static_cast<velto::kit::BasicButton*>(lesson->dagger())->on_click();
    board.run();
    run_until_mode_changes(*lesson);
    ASSERT_EQ(lesson->mode(), 3);
    ASSERT_TRUE(session.suspended);
    session.calls.clear();

    lesson->end_with_level();
    EXPECT_EQ(session.calls, (std::vector<std::string>{"resume", "save allowed"}));
    EXPECT_EQ(lesson->balloon(), nullptr);
    EXPECT_EQ(lesson->dagger(), nullptr);
    EXPECT_EQ(lesson->input_handler(), nullptr);
    EXPECT_EQ(lesson->fader_alpha(), 0.0f);
    // Off the game's listener list: the board's moves are not counted.
    board.control->request_rotation({{0, 6}, {1, 6}, {0, 7}});
    board.run();
    EXPECT_EQ(lesson->moved_count(), 0);
    EXPECT_EQ(run_until_mode_changes(*lesson, 30), -1);
    fixture.system.process_commands();
    EXPECT_EQ(fixture.system.top(), lesson) << "its game screen pops it";
    EXPECT_TRUE(session.user.flags.empty());
    fixture.system.discard_all();
    lesson.reset();
    EXPECT_EQ(session.calls, (std::vector<std::string>{"resume", "save allowed"})) << "ended once";
}

TEST_F(TutorialFirstScreenTest, ABrokenModeThrowsItsText)
{
    auto lesson = push();
    lesson->set_mode_for_test(11);
    try {
        lesson->on_calculate();
        FAIL() << "no failure";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Unknown tutorial mode");
    }
}

class TutorialBoardFileTest : public TutorialFirstScreenTest {
protected:
    // A board of the given size, every flower of kind 6 unless the kind of each column is given.
    std::string write_board(int width, int height, const std::string& column_kinds = std::string())
    {
        CellGrid grid;
        grid.resize(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                grid.at(x, y) = Cell(CellType(column_kinds.empty() ? 6 : column_kinds[std::size_t(x)] - '0'));
        const std::string path = dir.file("board.dat");
        EXPECT_TRUE(write_stream_file(path, [&grid](velto::io::OStream& out) { grid.save(out); }));
        return path;
    }

    test_support::TempDir dir;
};

TEST_F(TutorialBoardFileTest, AFittingBoardReplacesTheLevelsBoardAndItsViews)
{
    const std::string path = write_board(6, 9);
    auto lesson = push(path);
    EXPECT_TRUE(lesson->board_file_used());
    EXPECT_EQ(rows(), std::vector<std::string>(9, "666666"));
    EXPECT_EQ(board.manager->cell_views().at(2, 3).image(), board.skin.flower_image(CellType(6), 0));
}

// The file names the level's kinds in play by their place: whichever kinds the level drew, the
// taught chains are of kinds it gathers. Kinds past the list, and grass, stay as written.
TEST_F(TutorialBoardFileTest, TheFilesKindsStandForTheLevelsKindsInPlay)
{
    struct Case {
        std::vector<CellType> kinds;
        const char* row;
    };
    const std::string path = write_board(6, 9, "0123:5");  // ':' is kind 10, grass
    for (const Case& c : {Case{{CellType(2), CellType(5), CellType(6), CellType(7)}, "2567g5"},
                          Case{{CellType(0), CellType(1), CellType(3)}, "0133g5"}, Case{{}, "0123g5"}}) {
        SCOPED_TRACE(c.row);
        session.board.kinds = c.kinds;
        auto lesson = push(path);
        EXPECT_TRUE(lesson->board_file_used());
        EXPECT_EQ(rows(), std::vector<std::string>(9, c.row));
        EXPECT_EQ(board.manager->cell_views().at(0, 4).image(), board.skin.flower_image(CellType(c.row[0] - '0'), 0));
        fixture.system.discard_all();
    }
}

TEST_F(TutorialBoardFileTest, AMissingDamagedOrMisfittingBoardIsIgnored)
{
    const std::vector<std::string> start = rows();
    struct Case {
        const char* name;
        std::string path;
    };
    const std::string wrong_size = write_board(5, 9);
    std::string misfit = dir.file("misfit.dat");
    std::filesystem::copy_file(wrong_size, misfit);
    const std::string fitting = write_board(6, 9);
    std::string bytes;
    {
        std::ifstream in(fitting, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Cut in the middle of the cells: the count passes the file.
    const std::string cut = dir.file("cut.dat");
    test_support::write_file(cut, bytes.substr(0, bytes.size() / 2));
    const std::string garbage = dir.file("garbage.dat");
    test_support::write_file(garbage, "not a board at all");
    for (const Case& c : {Case{"missing", dir.file("none.dat")}, Case{"wrong size", misfit}, Case{"cut", cut},
                          Case{"garbage", garbage}}) {
        SCOPED_TRACE(c.name);
        auto lesson = push(c.path);
        EXPECT_FALSE(lesson->board_file_used());
        EXPECT_EQ(rows(), start);
        fixture.system.discard_all();
    }
}

}  // namespace
