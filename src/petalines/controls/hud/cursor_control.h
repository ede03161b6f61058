#pragma once
// The trail of sparkling stars that follows the pointer on the main menu: one star every three
// pixels along the path the pointer took since the last update, one an update while it rests, each
// drifting and falling from where it was born for as long as its animation plays. The pointer
// events pass on to the controls below.
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/spots/animation_spot.h"
#include "velto/math/point2.h"

#include <boost/shared_ptr.hpp>

#include <list>

namespace velto::petalines {

class CursorControl : public kit::Control {
public:
    struct Star {
        boost::shared_ptr<kit::AnimationSpot> spot;
        float velocity_x = 0, velocity_y = 0;
        float start_x = 0, start_y = 0;
        float progress = 0;
    };

    CursorControl();
    ~CursorControl() override;

    // The main menu's step: the stars move, the trail grows while the pointer is in the window.
    void update(float dt);
    // Drops the pending path and every star.
    void clear();
    const std::list<Star>& stars() const { return stars_; }
    const std::list<math::Point2<int>>& pending_path() const { return pending_; }

    void test_event(kit::TestResult& result, const kit::events::Event& event) override;
    // Keeps the pointer position; never handles the event.
    void process_event(kit::ProcessResult& result, const kit::events::Event& event) override;
    void on_draw(Kit::Graphics* g) override;

private:
    void emit_trail_();
    void spawn_star_(float x, float y);
    static bool update_star_(Star& star, float dt);

    std::list<Star> stars_;
    std::list<math::Point2<int>> pending_;
};

}  // namespace velto::petalines
