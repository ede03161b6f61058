#pragma once
// A plain search for matches over the whole board, written apart from the game's match finder:
// every line of the board in each of its three directions (the row, the falling and the rising
// diagonal; odd rows lie half a cell to the right) is walked from its first cell, and every stretch
// of three or more cells of one kind is kept.
#include <utility>
#include <vector>

namespace baseline {

// Cells (x, y) of one stretch, in the order of its line.
using Run = std::vector<std::pair<int, int>>;

// kind(x, y): the cell's kind, or -1 for a cell that never matches (dead, grass).
template <class Kind>
std::vector<Run> match_runs(int width, int height, Kind kind)
{
    struct Step {
        int evenDx, oddDx, dy;
        void apply(int& x, int& y) const
        {
            x += y % 2 == 0 ? evenDx : oddDx;
            y += dy;
        }
    };
    const Step forward[3] = {{1, 1, 0}, {0, 1, 1}, {-1, 0, 1}};
    const Step backward[3] = {{-1, -1, 0}, {-1, 0, -1}, {0, 1, -1}};
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; };
    std::vector<Run> runs;
    Run stretch;
    auto close = [&] {
        if (stretch.size() >= 3)
            runs.push_back(stretch);
        stretch.clear();
    };
    for (int d = 0; d < 3; ++d)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int bx = x, by = y;
                backward[d].apply(bx, by);
                if (inside(bx, by))
                    continue;  // not the first cell of its line
                int current = -1;
                for (int cx = x, cy = y; inside(cx, cy); forward[d].apply(cx, cy)) {
                    const int k = kind(cx, cy);
                    if (k != current)
                        close();
                    current = k;
                    if (k >= 0)
                        stretch.emplace_back(cx, cy);
                }
                close();
            }
    return runs;
}

}  // namespace baseline
