#pragma once
// The sparkles that rise above every open location of the adventure map: ten per location, each
// leaving the location's centre in a random direction within 45 degrees of straight up, sagging
// under a small downward pull during its first second and then resting until its animation ends,
// when a new one replaces it. Locations are kept in the order of their names, so the random
// draws that make the sparkles follow that order.
#include "velto/kit/gui/spots/animation_spot.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <string>

namespace Kit {
class Graphics;
}

namespace velto::kit {
class Control;
}

namespace velto::petalines {

struct HighlightParticle {
    velto::kit::Control* location;
    boost::shared_ptr<velto::kit::AnimationSpot> spot;
    float velocity_x, velocity_y;  // pixels per second
    float t;                       // seconds, capped at 1
};

class LocationHighlights {
public:
    static constexpr int particles_per_location = 10;
    static constexpr float start_speed = 100.0f;
    static constexpr float pull = 25.0f;  // pixels per second squared, downwards
    static constexpr int variants = 4;    // animations "root/highlight_location/t0" .. "t3"

    struct Location {
        velto::kit::Control* control;
        std::list<HighlightParticle> particles;
    };

    // With no particles; a name already there keeps its list. The control is not owned and must
    // stay alive until clear.
    void add_location(const std::string& name, velto::kit::Control* control);
    void clear();
    // Refills every location to ten sparkles, then moves them and drops those whose animation
    // stopped.
    void update(float seconds);
    void draw(Kit::Graphics* g);

    const std::map<std::string, Location>& locations() const { return locations_; }

private:
    void refill();
    void spawn(Location& location, int count);
    // False once the sparkle's animation has stopped.
    static bool update_particle(HighlightParticle& particle, float seconds);

    std::map<std::string, Location> locations_;
};

}  // namespace velto::petalines
