#pragma once
// The visual state of one board cell: the image it shows, where it is drawn, how opaque and how
// large, and how many animations and rules hold it. The cell records say what is in a cell; the
// views say how it looks at this moment, and a busy view keeps the rules away from its cell.
#include "kit/graphics/image.h"
#include "petalines/cells/cell.h"
#include "velto/math/point2.h"

#include <cstdint>

namespace Kit {
class Graphics;
}

namespace velto::petalines {

class CellSkin;

class CellView {
public:
    // Neither pointer is owned; both outlive the view. Starts at (0, 0), opaque, unscaled, idle,
    // with the skin's image of the cell.
    CellView(Cell* cell, CellSkin* skin);

    Cell* cell() const { return cell_; }
    CellSkin* skin() const { return skin_; }

    // Takes the skin's image of the cell again; called after every change of kind or health.
    void update_image();
    Kit::ImagePtr image() const { return image_; }

    // The integer position is where the view rests; animations move the float one, and the draw
    // uses whichever was set last.
    const math::Point2<int>& position() const { return position_; }
    int x() const { return position_.x; }
    int y() const { return position_.y; }
    const math::Point2<float>& float_position() const { return float_position_; }
    float float_x() const { return float_position_.x; }
    float float_y() const { return float_position_.y; }
    bool uses_float_position() const { return uses_float_position_; }
    void set_position(const math::Point2<int>& position);
    void set_position(int x, int y);
    void set_x(int x);
    void set_y(int y);
    // The integer position follows, rounded half up by truncation.
    void set_float_position(float x, float y);
    void set_float_x(float x);
    void set_float_y(float y);

    // Kept within 0 .. 1.
    void set_alpha(float alpha);
    float alpha() const { return alpha_; }
    // Negative counts as 0; no upper bound.
    void set_scale(float scale);
    float scale() const { return scale_; }

    void add_busy() { ++busy_; }
    void release_busy() { --busy_; }
    bool is_busy() const { return busy_ > 0; }
    // Set while the view's flower falls out of its cell, so another may start falling in.
    void set_vacating(bool vacating) { vacating_ = vacating; }
    bool is_vacating() const { return vacating_; }

    // The flower image and then the cell's overlay, both with the same placement. Opaque unscaled
    // views go through the Graphics draws (and its clip); translucent ones are blitted straight
    // onto the Graphics' target with only its translation. A scaled view keeps its centre.
    void draw(Kit::Graphics& g) const;

private:
    Kit::ImagePtr overlay_image() const;
    void draw_image(Kit::Graphics& g, Kit::Image* image, int width, int height) const;

    Cell* cell_;
    CellSkin* skin_;
    Kit::ImagePtr image_;
    math::Point2<int> position_;
    math::Point2<float> float_position_;
    float alpha_ = 1.0f;
    float scale_ = 1.0f;
    std::int32_t busy_ = 0;
    bool vacating_ = false;
    bool uses_float_position_ = false;
};

}  // namespace velto::petalines
