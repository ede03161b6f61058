#pragma once
// The content of a hint balloon: a picture at the left and a text spot to its right, the smaller
// centred vertically on the larger; the control covers both and the gap.
#include "kit/graphics/image.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/spots/text_spot.h"

#include <boost/shared_ptr.hpp>

namespace velto::petalines::detail {

class PortraitTextControl : public velto::kit::Control {
public:
    // The text spot keeps its width; its height is that of its laid-out lines.
    PortraitTextControl(const Kit::ImagePtr& portrait, const boost::shared_ptr<velto::kit::TextSpot>& text, int gap);
    ~PortraitTextControl() override;

    void on_draw(Kit::Graphics* g) override;

    const math::Point2<int>& portrait_position() const { return portrait_position_; }
    const velto::kit::TextSpot& text() const { return *text_; }

private:
    Kit::ImagePtr portrait_;
    boost::shared_ptr<velto::kit::TextSpot> text_;
    math::Point2<int> portrait_position_;
};

}  // namespace velto::petalines::detail
