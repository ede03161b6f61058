/*
 * Draws one board cell: its flower image and, on top, the image of its overlay, at an integer or a
 * fractional position, with a fade and a scale about the image's centre. The view keeps the cell
 * and skin pointers and dereferences them in update_image and on every draw, so both must outlive
 * it, and the skin must be loaded when the view is built. The flower image is fetched at
 * construction and again only when update_image is called; the overlay is looked up on each draw.
 * Opaque drawing goes through the Graphics; translucent drawing writes straight onto its target
 * image.
 */
#include "petalines/view/cell_view.h"

#include "kit/graphics/graphics.h"
#include "petalines/view/cell_skin.h"
#include "velto/math/truncate.h"

#include <algorithm>

namespace velto::petalines {

namespace {

using velto::math::truncate_to_int32;

// Half up by truncation, as the views round everywhere (so -0.7 rounds to 0).
int round_half_up(float value) { return truncate_to_int32(value + 0.5f); }

}  // namespace

CellView::CellView(Cell* cell, CellSkin* skin) : cell_(cell), skin_(skin) { update_image(); }

void CellView::update_image() { image_ = skin_->cell_image(*cell_); }

void CellView::set_position(const math::Point2<int>& position) { set_position(position.x, position.y); }

void CellView::set_position(int x, int y)
{
    position_ = {x, y};
    // The float copy is kept in step, so a later set_float_x keeps this y.
    float_position_ = {static_cast<float>(x), static_cast<float>(y)};
    uses_float_position_ = false;
}

void CellView::set_x(int x) { set_position(x, position_.y); }

void CellView::set_y(int y) { set_position(position_.x, y); }

void CellView::set_float_position(float x, float y)
{
    float_position_ = {x, y};
    // E.g. 10.6 gives 11 and 10.4 gives 10.
    position_ = {round_half_up(x), round_half_up(y)};
    uses_float_position_ = true;
}

void CellView::set_float_x(float x) { set_float_position(x, float_position_.y); }

void CellView::set_float_y(float y) { set_float_position(float_position_.x, y); }

void CellView::set_alpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

// A negative scale becomes 0, which hides the cell in draw.
void CellView::set_scale(float scale) { scale_ = scale < 0 ? 0.0f : scale; }

Kit::ImagePtr CellView::overlay_image() const
{
    switch (cell_->overlay()) {
    case overlay_weed:
        return skin_->weed_image();
    case overlay_web:
        return skin_->web_image();
    case overlay_ice:
        return skin_->ice_image();
    case overlay_butterfly:
        return skin_->butterfly_image();
    default:
        return Kit::ImagePtr();
    }
}

void CellView::draw(Kit::Graphics& g) const
{
    if (!image_ || alpha_ == 0 || scale_ == 0)
        return;
    // The overlay takes the flower's placement and source size, so both layers scale and fade
    // together.
    const int width = image_->GetWidth();
    const int height = image_->GetHeight();
    draw_image(g, image_.get(), width, height);
    if (const Kit::ImagePtr overlay = overlay_image())
        draw_image(g, overlay.get(), width, height);
}

void CellView::draw_image(Kit::Graphics& g, Kit::Image* image, int width, int height) const
{
    // E.g. a 40 px image at scale 0.5 is 20 px wide and is shifted (40 − 20) / 2 = 10 px right,
    // keeping its centre.
    const int scaled_width = round_half_up(width * scale_);
    const int scaled_height = round_half_up(height * scale_);

    if (alpha_ == 1) {
        // Scaled drawing uses the rounded position even when a fractional one was set.
        if (scale_ != 1)
            g.DrawImage(image, position_.x + (width - scaled_width) / 2, position_.y + (height - scaled_height) / 2,
                        scaled_width, scaled_height);
        else if (uses_float_position_)
            g.DrawImageF(image, float_position_.x, float_position_.y);
        else
            g.DrawImage(image, position_.x, position_.y);
        return;
    }

    // Translucent: straight onto the target, translated only; the Graphics' clip, scale and
    // colour do not apply.
    Kit::Image* target = g.mDestImage;
    if (!target)
        return;
    // E.g. alpha 0.5 gives 128.
    const Kit::Color colour(255, 255, 255, round_half_up(alpha_ * 255));
    const Kit::Rect source(0, 0, width, height);
    const float fx = float_position_.x + g.mTransX;
    const float fy = float_position_.y + g.mTransY;
    // The clip is the unscaled image's rectangle at the truncated position.
    const Kit::Rect clip(truncate_to_int32(fx), truncate_to_int32(fy), width, height);
    if (scale_ != 1) {
        const Kit::Rect destination(round_half_up((width - scaled_width) * 0.5f + fx),
                                    round_half_up((height - scaled_height) * 0.5f + fy), scaled_width, scaled_height);
        target->StretchBlt(image, destination, source, clip, colour, Kit::DRAWMODE_NORMAL, false);
    } else if (uses_float_position_) {
        target->BltF(image, fx, fy, source, clip, colour, Kit::DRAWMODE_NORMAL);
    } else {
        // This integer path passes no clip rectangle.
        target->Blt(image, truncate_to_int32(g.mTransX + position_.x), truncate_to_int32(g.mTransY + position_.y),
                    source, colour, Kit::DRAWMODE_NORMAL);
    }
}

}  // namespace velto::petalines
