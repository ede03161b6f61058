#pragma once
// Score pop-ups: every point scored on the board shows as a "+N" image that rises 100 px from its
// cell in one second. `FloatPointsController` owns and moves the level's pop-ups for its whole
// life; `DefferedAddFloatPoints` gathers one frame's points per cell, so that a cell scoring
// several times at once shows one pop-up with the sum, and hands them over at its first update.
#include "kit/graphics/image.h"
#include "kit/text/font.h"
#include "petalines/anim/controller.h"
#include "petalines/cells/cell.h"
#include "velto/math/point2.h"

#include <boost/function.hpp>

#include <cstdint>
#include <list>
#include <map>

namespace Kit {
class Graphics;
}

namespace velto::petalines {

class FloatPointsController : public Controller {
public:
    // What the drawing control is told while pop-ups move: its mark-dirty call.
    using MarkDirty = boost::function<void()>;

    struct popup {
        Kit::ImagePtr image;
        float direction_x = 0, direction_y = -100.0f;
        float progress = 0;
        float rate = 1.0f;  // per second
        float current_x, current_y;
        float start_x, start_y;
    };

    // Set by the screen that draws the pop-ups; without it they move unseen.
    void set_control(MarkDirty mark_dirty) { mark_dirty_ = std::move(mark_dirty); }
    // A pop-up with its image's top-left at `top_left`, drawn after (over) the earlier ones.
    void add_popup(const Kit::ImagePtr& image, const velto::math::Point2<int>& top_left);
    bool is_empty() const { return popups_.empty(); }
    const std::list<popup>& popups() const { return popups_; }

    // Moves every pop-up up; one that has arrived is drawn once more there and dropped by the
    // following update. Never finishes: it lives as long as the level.
    void update(float dt) override;
    void draw(Kit::Graphics& graphics) const;

private:
    std::list<popup> popups_;
    MarkDirty mark_dirty_;
};

class DefferedAddFloatPoints : public Controller {
public:
    // Renders the "+N" image of a number of points (the board manager's pop-up font).
    using Renderer = boost::function<Kit::ImagePtr(std::int32_t points)>;

    DefferedAddFloatPoints(FloatPointsController& popups, Renderer renderer)
        : popups_(&popups), renderer_(std::move(renderer))
    {}

    // Adds to the cell's points; the cell's first point (its centre on the screen) is kept.
    void add(std::int32_t points, const velto::math::Point2<int>& point, const CellIndex& cell);

    // Hands one pop-up per cell, centred on its point, column by column, to the pop-up
    // controller and finishes.
    void update(float dt) override;

private:
    struct entry {
        std::int32_t points;
        velto::math::Point2<int> point;
    };

    std::map<CellIndex, entry, ColumnMajorLess> entries_;
    FloatPointsController* popups_;
    Renderer renderer_;
};

// The image of a pop-up: "+" and the points in white in the font, as wide as the text and as high
// as the font.
Kit::ImagePtr render_float_points(const Kit::FontPtr& font, std::int32_t points);

}  // namespace velto::petalines
