/*
 * Moves and draws the level's score pop-ups, and gathers one frame's points per cell before they
 * become pop-ups. `FloatPointsController` stores each pop-up at its start, advances it by its rate
 * per second along its direction in `update`, and `draw` paints it where it now stands.
 * `DefferedAddFloatPoints` sums points per cell, then in its single update renders each sum
 * through its renderer, centres the image on the cell's point and hands it to the pop-up
 * controller. `render_float_points` builds that image.
 */
#include "petalines/anim/float_points.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <string>

namespace velto::petalines {

void FloatPointsController::add_popup(const Kit::ImagePtr& image, const velto::math::Point2<int>& top_left)
{
    popup added;
    added.image = image;
    added.start_x = added.current_x = static_cast<float>(top_left.x);
    added.start_y = added.current_y = static_cast<float>(top_left.y);
    popups_.push_back(added);
}

void FloatPointsController::update(float dt)
{
    // Only a controller that was given a mark-dirty call and still holds pop-ups tells the drawing
    // control.
    if (mark_dirty_ && !popups_.empty())
        mark_dirty_();
    for (auto at = popups_.begin(); at != popups_.end();) {
        // With rate 1 and dt 0.5 a pop-up reaches progress 0.5, then 1.0 (100 px up) and is drawn
        // there; the third update drops it.
        if (at->progress >= 1.0f) {
            at = popups_.erase(at);
            continue;
        }
        at->progress = std::min(1.0f, at->progress + at->rate * dt);
        at->current_x = at->start_x + at->direction_x * at->progress;
        at->current_y = at->start_y + at->direction_y * at->progress;
        ++at;
    }
}

void FloatPointsController::draw(Kit::Graphics& graphics) const
{
    for (const popup& shown : popups_)
        if (shown.image)
            graphics.DrawImageF(shown.image.get(), shown.current_x, shown.current_y);
}

void DefferedAddFloatPoints::add(std::int32_t points, const velto::math::Point2<int>& point, const CellIndex& cell)
{
    // try_emplace keeps the first point for a cell; adding 10 and then 5 for the same cell leaves
    // 15 at the first point.
    const auto [at, inserted] = entries_.try_emplace(cell, entry{points, point});
    if (!inserted)
        at->second.points += points;
}

void DefferedAddFloatPoints::update(float /*dt*/)
{
    for (const auto& [cell, gathered] : entries_) {
        // Without a renderer the image is empty, so the pop-up is placed at the point itself and
        // `draw` skips it.
        const Kit::ImagePtr image = renderer_ ? renderer_(gathered.points) : Kit::ImagePtr();
        const int width = image ? image->GetWidth() : 0;
        const int height = image ? image->GetHeight() : 0;
        // A 40 by 20 image for the point (100, 200) gets its top-left at (80, 190).
        popups_->add_popup(image, {gathered.point.x - width / 2, gathered.point.y - height / 2});
    }
    // Each entry is handed over once; the controller then finishes and is dropped by the next
    // pass.
    entries_.clear();
    finish();
}

Kit::ImagePtr render_float_points(const Kit::FontPtr& font, std::int32_t points)
{
    const std::wstring text = L"+" + std::to_wstring(points);
    auto image = boost::make_shared<Kit::MemoryImage>();
    image->Create(font->StringWidth(text), font->GetHeight());
    image->Clear();
    Kit::Graphics g(image.get());
    g.SetFont(font);
    g.SetColor(Kit::Color(255, 255, 255));
    // The text is drawn at the font's ascent, which puts its baseline there and its top at the
    // image's top edge.
    g.DrawString(text, 0, font->GetAscent());
    return image;
}

}  // namespace velto::petalines
