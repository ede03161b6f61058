#pragma once
// Spots: small drawable items a control keeps inside itself and draws from its own drawing hook
// (a line of text, a table of texts, an image, a frame animation, a block of text). A spot is no
// widget: it takes no input, has no parent and never reads the skin; its host sets its rectangle
// and content, draws it from on_draw and advances it from on_calculate. The rectangle is in the
// coordinates of the Graphics the host passes to draw.
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <memory>

namespace Kit {
class Graphics;
}

namespace velto::kit {

struct SpotRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const SpotRect&) const = default;
};

class BasicSpot {
public:
    BasicSpot();
    virtual ~BasicSpot();
    BasicSpot(const BasicSpot&) = delete;
    BasicSpot& operator=(const BasicSpot&) = delete;

    virtual void on_draw(Kit::Graphics* g);
    // Advances the content by seconds; true when it needs a redraw.
    virtual bool on_calculate(float seconds);
    virtual void on_position_changed();
    virtual void on_dimensions_changed();

    // Draws nothing while hidden.
    void draw(Kit::Graphics* g);
    // Advances also while hidden.
    bool calculate(float seconds);

    // Moves without resizing; on_position_changed runs also when the position stays.
    void set_position(const math::Point2<int>& position);
    // Nothing when the size stays.
    void set_dimensions(const math::Dimensions2<int>& dimensions);
    void set_rect(int left, int top, int right, int bottom);
    const SpotRect& get_rect() const;
    const math::Point2<int>& get_position() const;
    math::Dimensions2<int> get_dimensions() const;

    void set_visible(bool visible);
    void hide() { set_visible(false); }
    bool is_visible() const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
