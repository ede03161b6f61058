#pragma once
// The triangle under the pointer: every triangle of three mutually adjacent cells of the board is
// listed once, the one nearest to the pointer is selected and its cells marked, and they are
// handed to the move in rotation order, so that both kinds of triangle turn clockwise on screen.
//
// Written over the board manager (`cells`, `cell_views`, `board_control`, `level` with its
// controllers) and the cell skin, which gives `cell_position` (cell), `cell_size`, `cell_gap`,
// `board_origin`, `selection_image` (type), `selection_offset` (type) and
// `bonus_selection_image` (style, type); the skin must outlive the selection. The game's selection,
// over its board manager and the level's cell skin, is `CellSelection`; tests run the template
// over boards of their own.
#include "kit/graphics/graphics.h"
#include "kit/graphics/image.h"
#include "petalines/anim/buzz_controllers.h"
#include "petalines/board/board_level.h"
#include "petalines/cells/cell.h"
#include "petalines/cells/cell_grid.h"
#include "velto/math/point2.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace velto::petalines {

enum SelectionType : std::int32_t { selection_up = 0, selection_down = 1 };

struct SelectionTriangle {
    std::int32_t type;  // up: one cell on top, two below; down: two on top, one below
    CellIndex first, second, third;
    velto::math::Point2<int> centre;  // board-control coordinates
};

// Row pair by row pair: the down triangles of the upper row, then its up triangles. Empty for a
// board lower than two rows.
template <class Skin>
std::vector<SelectionTriangle> build_triangle_table(std::int32_t width, std::int32_t height, const Skin& skin)
{
    std::vector<SelectionTriangle> table;
    const auto size = skin.cell_size();
    const auto gap = skin.cell_gap();
    const auto origin = skin.board_origin();
    const int half_x = (2 * size.x - gap.x) / 2, half_y = (2 * size.y - gap.y) / 2;
    for (std::int32_t n = 0; n + 1 < height; ++n) {
        const bool even = n % 2 == 0;
        for (std::int32_t e = 0; e + 1 < width; ++e) {
            SelectionTriangle down{selection_down, {e, n}, {e + 1, n}, {even ? e : e + 1, n + 1}, {}};
            const auto at = skin.cell_position(down.first);
            down.centre = {at.x + half_x + origin.x, at.y + half_y + origin.y};
            table.push_back(down);
        }
        for (std::int32_t i = 0; i < width; ++i) {
            if ((even && i == 0) || (!even && i == width - 1))
                continue;
            SelectionTriangle up{selection_up, {i, n}, {even ? i - 1 : i, n + 1}, {even ? i : i + 1, n + 1}, {}};
            const auto at = skin.cell_position(up.second);
            up.centre = {at.x + half_x + origin.x, at.y + origin.y};
            table.push_back(up);
        }
    }
    return table;
}

// How far the pointer may stray from the selected triangle onto one that leaves the board and keep
// the selection.
inline constexpr int selection_keep_distance = 80;

template <class Manager, class Skin>
class BasicCellSelection {
public:
    using BuzzToSelController = BasicBuzzToSelController<Manager>;

    BasicCellSelection(Manager& manager, const Skin& skin)
        : manager_(&manager),
          skin_(&skin),
          buzz_(boost::make_shared<BuzzToSelController>(manager)),
          triangles_(build_triangle_table(manager.cells().width(), manager.cells().height(), skin))
    {
        manager.level()->controllers().push_back(buzz_);
    }

    const std::vector<SelectionTriangle>& triangles() const { return triangles_; }
    const boost::shared_ptr<BuzzToSelController>& buzz_controller() const { return buzz_; }
    std::int32_t current() const { return current_; }
    bool has_selection() const { return static_cast<std::size_t>(current_) < triangles_.size(); }

    // The selected cells in rotation order; false without a selection.
    bool selected_cells(CellList& out) const
    {
        if (!has_selection())
            return false;
        const SelectionTriangle& t = triangles_[static_cast<std::size_t>(current_)];
        out.clear();
        if (t.type == selection_down)
            out = {t.first, t.second, t.third};
        else if (t.type == selection_up)
            out = {t.first, t.third, t.second};
        else
            throw std::runtime_error("Unknown Selection Type");
        return true;
    }

    // Selects the triangle nearest to the pointer (board-control coordinates); true when the
    // display must be redrawn.
    bool select_at(const velto::math::Point2<int>& p)
    {
        if (!enabled_)
            return true;
        if (triangles_.empty())
            return false;
        std::size_t winner = 0;
        int best = distance(triangles_[0].centre, p);
        for (std::size_t i = 1; i < triangles_.size(); ++i) {
            const int d = distance(triangles_[i].centre, p);
            if (d < best) {
                best = d;
                winner = i;
            }
        }
        if (static_cast<std::int32_t>(winner) == current_)
            return false;
        clear_marks();
        const auto origin = skin_->board_origin();
        const std::int32_t old = current_;
        const SelectionTriangle& chosen = triangles_[winner];
        if (has_selection()) {
            const velto::math::Point2<int> target{chosen.centre.x - origin.x, chosen.centre.y - origin.y};
            for (const CellIndex& cell : cells_of(triangles_[static_cast<std::size_t>(old)]))
                buzz_->add(detail::deref(manager_->cell_views().at(cell.x, cell.y)), target);
        }
        current_ = static_cast<std::int32_t>(winner);
        const CellList cells = cells_of(chosen);
        CellGrid& grid = manager_->cells();
        bool on_board = true;
        for (const CellIndex& cell : cells)
            on_board = on_board && grid.at(cell).flags() != 0;
        if (on_board) {
            for (const CellIndex& cell : cells)
                grid.at(cell).set_mark(true);
        } else if (static_cast<std::size_t>(old) < triangles_.size() &&
                   distance(triangles_[static_cast<std::size_t>(old)].centre, p) < selection_keep_distance) {
            current_ = old;
            return false;
        } else {
            clear_marks();
            current_ = -1;
        }
        refresh_images();
        return true;
    }

    void clear()
    {
        clear_marks();
        current_ = -1;
        refresh_images();
    }
    // For good: the level is over.
    void reset()
    {
        enabled_ = false;
        clear();
    }
    // The armed bonus's id; empty for the plain move.
    void set_style(const std::string& style)
    {
        style_ = style;
        refresh_images();
    }
    const std::string& style() const { return style_; }

    const Kit::ImagePtr& marker_image() const { return marker_image_; }
    const Kit::ImagePtr& style_image() const { return style_image_; }
    const velto::math::Point2<int>& marker_point() const { return marker_point_; }

    void draw(Kit::Graphics& graphics) const
    {
        if (!marker_image_)
            return;
        graphics.DrawImage(marker_image_, marker_point_.x, marker_point_.y);
        if (style_image_)
            graphics.DrawImage(style_image_, marker_point_.x, marker_point_.y);
    }

private:
    static int distance(const velto::math::Point2<int>& a, const velto::math::Point2<int>& b)
    {
        const double dx = a.x - b.x, dy = a.y - b.y;
        return static_cast<int>(std::sqrt(dx * dx + dy * dy));
    }
    static CellList cells_of(const SelectionTriangle& t) { return {t.first, t.second, t.third}; }

    void clear_marks()
    {
        CellGrid& grid = manager_->cells();
        for (std::int32_t y = 0; y < grid.height(); ++y)
            for (std::int32_t x = 0; x < grid.width(); ++x)
                grid.at(x, y).set_mark(false);
    }

    void refresh_images()
    {
        marker_image_.reset();
        style_image_.reset();
        if (!has_selection())
            return;
        const SelectionTriangle& t = triangles_[static_cast<std::size_t>(current_)];
        const auto origin = skin_->board_origin();
        const auto offset = skin_->selection_offset(t.type);
        marker_image_ = skin_->selection_image(t.type);
        marker_point_ = {t.centre.x - origin.x + offset.x, t.centre.y - origin.y + offset.y};
        if (!style_.empty())
            style_image_ = skin_->bonus_selection_image(style_, t.type);
    }

    Manager* manager_;
    const Skin* skin_;
    boost::shared_ptr<BuzzToSelController> buzz_;
    std::vector<SelectionTriangle> triangles_;
    std::int32_t current_ = -1;
    bool enabled_ = true;
    velto::math::Point2<int> marker_point_;
    Kit::ImagePtr marker_image_;
    Kit::ImagePtr style_image_;
    std::string style_;
};

// The game's selection: over the board manager of its levels and the level's cell skin.
class SelectionSkin;
using CellSelection = BasicCellSelection<BasicBoardManager<BoardEnv>, SelectionSkin>;

}  // namespace velto::petalines
