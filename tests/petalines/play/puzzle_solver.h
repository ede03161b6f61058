#pragma once
// Turns a dealt puzzle board into its picture with the triangles a player can turn, as a list of
// rotations, on a plain model of the board's kinds. The cells are put right one at a time from
// the picture's edge inwards, each fetched along a path of triangles among the cells not yet put
// right, which stay joined; the last few cells, which hold two places of one kind, are finished by
// a breadth-first search over their arrangements. The work is bounded: a picture the method cannot
// finish gives no plan.
#include "petalines/cells/cell.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace puzzle_solver {

using velto::petalines::CellIndex;

// The flower at [0] moves to [1], the one at [1] to [2] and the one at [2] to [0]: the order the
// board manager's rotation takes its cells in.
using Rotation = std::array<CellIndex, 3>;

struct Puzzle {
    int width = 0;
    int height = 0;
    std::vector<int> target;                      // kind per position, row by row; -1 off the picture
    std::vector<std::array<CellIndex, 3>> turns;  // the triangles of picture cells
};

inline std::size_t index_of(const Puzzle& p, const CellIndex& c)
{
    return static_cast<std::size_t>(c.y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(c.x);
}

inline void apply(const Puzzle& p, const Rotation& r, std::vector<int>& kinds)
{
    const int last = kinds[index_of(p, r[2])];
    kinds[index_of(p, r[2])] = kinds[index_of(p, r[1])];
    kinds[index_of(p, r[1])] = kinds[index_of(p, r[0])];
    kinds[index_of(p, r[0])] = last;
}

namespace detail {

using Region = std::set<std::size_t>;

inline bool inside(const Puzzle& p, const Region& region, const std::array<CellIndex, 3>& t)
{
    return std::all_of(t.begin(), t.end(), [&](const CellIndex& c) { return region.count(index_of(p, c)) != 0; });
}

// Every cell of the region lies in a triangle of the region, and those triangles join all of it.
inline bool joined(const Puzzle& p, const Region& region)
{
    if (region.empty())
        return true;
    std::map<std::size_t, std::size_t> group;
    for (std::size_t i : region)
        group[i] = i;
    const auto root = [&](std::size_t i) {
        while (group[i] != i)
            i = group[i] = group[group[i]];
        return i;
    };
    std::set<std::size_t> turned;
    for (const auto& t : p.turns) {
        if (!inside(p, region, t))
            continue;
        for (const CellIndex& c : t) {
            turned.insert(index_of(p, c));
            group[root(index_of(p, c))] = root(index_of(p, t[0]));
        }
    }
    if (turned.size() != region.size())
        return false;
    const std::size_t first = root(*region.begin());
    return std::all_of(region.begin(), region.end(), [&](std::size_t i) { return root(i) == first; });
}

// The cells of the region that share a triangle of the region with `at`.
inline std::vector<std::pair<std::size_t, const std::array<CellIndex, 3>*>>
neighbours(const Puzzle& p, const Region& region, std::size_t at)
{
    std::vector<std::pair<std::size_t, const std::array<CellIndex, 3>*>> out;
    for (const auto& t : p.turns) {
        if (!inside(p, region, t))
            continue;
        const bool has = std::any_of(t.begin(), t.end(), [&](const CellIndex& c) { return index_of(p, c) == at; });
        if (!has)
            continue;
        for (const CellIndex& c : t)
            if (index_of(p, c) != at)
                out.emplace_back(index_of(p, c), &t);
    }
    return out;
}

// The fewest triangles joined one by one whose cells ask twice for one kind, the lowest such on the
// board: the cells finished last, where the order of two flowers of that kind mends any
// arrangement the turns alone cannot reach.
inline std::optional<Region> last_cells(const Puzzle& p, std::size_t most)
{
    std::optional<Region> best;
    const auto repeats = [&](const Region& r) {
        std::set<int> kinds;
        for (std::size_t i : r)
            if (!kinds.insert(p.target[i]).second)
                return true;
        return false;
    };
    for (const auto& start : p.turns) {
        Region region;
        for (const CellIndex& c : start)
            region.insert(index_of(p, c));
        while (!repeats(region) && region.size() < most) {
            const std::size_t before = region.size();
            for (const auto& t : p.turns) {
                const bool touches = std::any_of(t.begin(), t.end(),
                                                 [&](const CellIndex& c) { return region.count(index_of(p, c)); });
                if (!touches || inside(p, region, t))
                    continue;
                for (const CellIndex& c : t)
                    region.insert(index_of(p, c));
                break;
            }
            if (region.size() == before)
                break;
        }
        if (repeats(region) && (!best || region.size() <= best->size()))
            best = region;
    }
    return best;
}

// Rotations among the cells of the region that bring their kinds to the picture's, searching at
// most `limit` arrangements.
inline std::optional<std::vector<Rotation>> finish(const Puzzle& p, const Region& region, std::vector<int> kinds,
                                                   std::size_t limit)
{
    std::vector<Rotation> moves;
    for (const auto& t : p.turns)
        if (inside(p, region, t)) {
            moves.push_back({t[0], t[1], t[2]});
            moves.push_back({t[2], t[1], t[0]});
        }
    const auto key_of = [&](const std::vector<int>& k) {
        std::vector<int> key;
        for (std::size_t i : region)
            key.push_back(k[i]);
        return key;
    };
    std::vector<int> goal;
    for (std::size_t i : region)
        goal.push_back(p.target[i]);
    std::map<std::vector<int>, std::pair<std::vector<int>, std::size_t>> came_from;  // key -> (previous, move)
    std::deque<std::vector<int>> todo{kinds};
    came_from[key_of(kinds)] = {{}, moves.size()};
    while (!todo.empty() && came_from.size() <= limit) {
        const std::vector<int> at = todo.front();
        todo.pop_front();
        if (key_of(at) == goal) {
            std::vector<Rotation> path;
            for (std::vector<int> k = key_of(at); came_from[k].second < moves.size();) {
                const auto [previous, move] = came_from[k];
                path.push_back(moves[move]);
                k = previous;
            }
            std::reverse(path.begin(), path.end());
            return path;
        }
        for (std::size_t m = 0; m < moves.size(); ++m) {
            std::vector<int> next = at;
            apply(p, moves[m], next);
            if (came_from.emplace(key_of(next), std::make_pair(key_of(at), m)).second)
                todo.push_back(next);
        }
    }
    return std::nullopt;
}

}  // namespace detail

// The rotations that turn the dealt kinds into the picture, or none when the method cannot finish
// this picture.
inline std::optional<std::vector<Rotation>> solve(const Puzzle& p, std::vector<int> kinds)
{
    using namespace detail;
    Region open;
    for (std::size_t i = 0; i < p.target.size(); ++i)
        if (p.target[i] >= 0)
            open.insert(i);
    if (!joined(p, open))
        return std::nullopt;
    const std::optional<Region> last = last_cells(p, 8);
    if (!last)
        return std::nullopt;
    const auto cell_of = [&](std::size_t i) {
        return CellIndex(static_cast<std::int32_t>(i % static_cast<std::size_t>(p.width)),
                         static_cast<std::int32_t>(i / static_cast<std::size_t>(p.width)));
    };
    std::vector<Rotation> plan;
    while (open.size() > last->size()) {
        // The first cell, row by row from the top, whose going leaves the others joined: the
        // picture is put right from the top down towards the last cells.
        std::optional<std::size_t> chosen;
        for (std::size_t i : open) {
            if (last->count(i))
                continue;
            Region rest = open;
            rest.erase(i);
            if (joined(p, rest)) {
                chosen = i;
                break;
            }
        }
        if (!chosen)
            break;  // the rest is finished by search
        // Fetch the nearest flower of the kind the cell asks for along the triangles of the open
        // cells, one turn a step.
        if (kinds[*chosen] != p.target[*chosen]) {
            std::map<std::size_t, std::pair<std::size_t, const std::array<CellIndex, 3>*>> came_from;
            std::deque<std::size_t> todo{*chosen};
            came_from[*chosen] = {*chosen, nullptr};
            std::optional<std::size_t> source;
            while (!todo.empty() && !source) {
                const std::size_t at = todo.front();
                todo.pop_front();
                for (const auto& [next, t] : neighbours(p, open, at)) {
                    if (!came_from.emplace(next, std::make_pair(at, t)).second)
                        continue;
                    if (kinds[next] == p.target[*chosen]) {
                        source = next;
                        break;
                    }
                    todo.push_back(next);
                }
            }
            if (!source)
                return std::nullopt;
            for (std::size_t at = *source; at != *chosen;) {
                const auto [to, t] = came_from[at];
                CellIndex third;
                for (const CellIndex& c : *t)
                    if (index_of(p, c) != at && index_of(p, c) != to)
                        third = c;
                const Rotation r{cell_of(at), cell_of(to), third};
                apply(p, r, kinds);
                plan.push_back(r);
                at = to;
                // A turn on the way may have brought a flower of that kind there already.
                if (kinds[*chosen] == p.target[*chosen])
                    break;
            }
        }
        open.erase(*chosen);
    }
    const auto end = finish(p, open, kinds, 200000);
    if (!end)
        return std::nullopt;
    plan.insert(plan.end(), end->begin(), end->end());
    return plan;
}

}  // namespace puzzle_solver
