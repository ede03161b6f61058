#pragma once
// The lives left, beside an animated heart. The count is polled at each draw and its text and
// tooltip built anew only when it changed; the level advances the heart through calculate.
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/spots/animation_spot.h"
#include "velto/kit/gui/spots/image_spot.h"
#include "velto/kit/gui/spots/string_spot.h"

#include <cstdint>
#include <string>

namespace velto::petalines {

class Lives;

class LivesControl : public kit::Control {
public:
    // The lives are not owned and outlive the control.
    LivesControl(Lives& lives, const std::string& skin_path);
    ~LivesControl() override;

    // Advances the heart; a new frame asks for a redraw.
    void calculate(float dt);
    void refresh();
    std::int32_t shown_lives() const { return shown_lives_; }
    const kit::StringSpot& text() const { return text_; }
    const kit::AnimationSpot& heart() const { return heart_; }

    void on_draw(Kit::Graphics* g) override;

private:
    void update_lives_();

    Lives* lives_;
    kit::ImageSpot back_;
    kit::AnimationSpot heart_;
    kit::StringSpot text_;
    std::int32_t shown_lives_ = -1;
    kit::Control tooltip_area_;
};

}  // namespace velto::petalines
