// Writes the first lesson's board ("data/tutorial/board.dat"): one cell grid in an object stream,
// laid over the first level of "grandma_home" when the lesson starts.
//
//   make_tutorial_board <out board.dat> <levels.xml>
//
// The board has no line of three. Turning the triangle (4,7), (5,7), (5,8) clockwise (the left
// button) brings the 0 of (5,7) down to (5,8) and makes the line (3,8), (4,8), (5,8); the columns
// above it fall without making another. Then turning (0,6), (1,6), (0,7) the other way (the right
// button) brings the 1 of (0,6) to (0,7) and makes the line (0,7), (1,7), (2,7). Turned the wrong
// way, neither triangle makes a line, so only the taught move works. The kinds 0 to 3 name the
// level's first four kinds in play, whichever the level draws. Each cell takes the
// level's board code as its flags. The program refuses a level whose size or number of flower
// kinds does not fit the board, and a board with a line of three.
#include "petalines/board/match_finder.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/io/stream_file.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

namespace {

using namespace velto::petalines;

const char* const board_rows[] = {
    "323123002", "223101223", "001020030", "212232130", "031301010", "332201230",
    "120331003", "211020310", "332002303", "223110232", "012020121",
};
constexpr std::int32_t board_width = 9;
constexpr std::int32_t board_height = sizeof board_rows / sizeof board_rows[0];
constexpr int board_kinds = 4;

int fail(const std::string& text)
{
    std::fprintf(stderr, "make_tutorial_board: %s\n", text.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <out board.dat> <levels.xml>\n", argv[0]);
        return 2;
    }
    LevelDesc level;
    try {
        level = LevelsDesc("root/adventure", argv[2]).level("grandma_home", 0);
    } catch (const char* text) {
        return fail(std::string(argv[2]) + ": " + text);
    } catch (const std::exception& e) {
        return fail(std::string(argv[2]) + ": " + e.what());
    }
    if (level.board.width != board_width || level.board.height != board_height)
        return fail("the first level's board is " + std::to_string(level.board.width) + " x " +
                    std::to_string(level.board.height) + ", the lesson's board " + std::to_string(board_width) + " x " +
                    std::to_string(board_height));
    if (level.petalines_count < board_kinds)
        return fail("the first level has fewer than " + std::to_string(board_kinds) + " flower kinds");

    CellGrid grid;
    grid.resize(board_width, board_height);
    PendingCells pending(grid);
    for (std::int32_t y = 0; y < board_height; ++y)
        for (std::int32_t x = 0; x < board_width; ++x) {
            Cell& cell = grid.at(x, y);
            cell.set_kind(CellType(board_rows[y][x] - '0'));
            cell.set_flags(level.board.code(x, y));
            pending.add({x, y});
        }
    MatchSet lines;
    if (pending.find_matches(lines))
        return fail("the board has a line of three from the start");

    if (!write_stream_file(argv[1], [&grid](velto::io::OStream& out) { grid.save(out); }))
        return fail(std::string("cannot write ") + argv[1]);
    return 0;
}
