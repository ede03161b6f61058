/*
 * Keeps a set of named locations, each with its control and a list of sparkle particles, and
 * drives them all from update. refill tops each location up to particles_per_location, then every
 * particle is moved relative to its control's centre. Particles whose animation has stopped are
 * erased, so the next update replaces them. draw only paints the animation spots, so each control
 * is marked dirty on every update to make it repaint.
 */
#include "petalines/map/location_highlights.h"

#include "kit/util/random.h"
#include "velto/kit/gui/control.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace velto::petalines {

namespace {

constexpr float pi = 3.1415927f;
constexpr float quarter_pi = 0.7853982f;

}  // namespace

void LocationHighlights::add_location(const std::string& name, velto::kit::Control* control)
{
    // emplace leaves an existing entry untouched, so adding a name twice keeps the first control
    // and its particles.
    locations_.emplace(name, Location{control, {}});
}

void LocationHighlights::clear() { locations_.clear(); }

void LocationHighlights::refill()
{
    for (auto& [name, location] : locations_) {
        const int size = static_cast<int>(location.particles.size());
        // A location holding 7 particles gets 3 new ones; one at or above the limit gets none.
        if (size < particles_per_location)
            spawn(location, particles_per_location - size);
    }
}

void LocationHighlights::spawn(Location& location, int count)
{
    for (int n = 0; n < count; ++n) {
        HighlightParticle particle{location.control, boost::make_shared<velto::kit::AnimationSpot>(), 0.0f,
                                   -start_speed, 0.0f};
        // Spreads the direction over a quarter turn centred on straight up. A draw of 0 gives
        // -pi/4 and 32767 gives pi/4, and the velocity is then (100·sin, -100·cos), about (70.7,
        // -70.7) for pi/4.
        const float angle = static_cast<float>(Kit::Rand15()) / 32767.0f * pi * 0.5f - quarter_pi;
        particle.velocity_x = start_speed * std::sin(angle);
        particle.velocity_y = -start_speed * std::cos(angle);
        const int variant = Kit::Rand15() % variants;
        velto::kit::AnimationSpot::load(*particle.spot, "root/highlight_location/t" + std::to_string(variant));
        particle.spot->play();
        location.particles.push_back(particle);
    }
}

void LocationHighlights::update(float seconds)
{
    refill();
    for (auto& [name, location] : locations_) {
        location.control->mark_dirty();
        for (auto it = location.particles.begin(); it != location.particles.end();) {
            if (update_particle(*it, seconds))
                ++it;
            else
                it = location.particles.erase(it);
        }
    }
}

bool LocationHighlights::update_particle(HighlightParticle& particle, float seconds)
{
    particle.spot->calculate(seconds);
    // Once t reaches 1 the particle is no longer moved, but its animation keeps running until it
    // ends.
    if (particle.t < 1) {
        particle.t = std::min(particle.t + seconds, 1.0f);
        particle.velocity_y += pull * seconds;
        const math::Point2<int> position = particle.location->get_position();
        const math::Dimensions2<int> size = particle.location->get_dimensions();
        // Halves are taken in integers: a control at (100, 200) sized 51×30 has its centre at
        // (125, 215).
        const float cx = static_cast<float>(position.x + size.width / 2);
        const float cy = static_cast<float>(position.y + size.height / 2);
        const math::Dimensions2<int> frame = particle.spot->get_animation_dimensions();
        // Subtracting half the frame centres the animation on the point. With t 0.5, velocity (0,
        // -90) and a 20×20 frame, the spot goes to (115, 160).
        particle.spot->set_float_position(cx + particle.t * particle.velocity_x - static_cast<float>(frame.width / 2),
                                          cy + particle.t * particle.velocity_y - static_cast<float>(frame.height / 2));
    }
    return particle.spot->is_playing();
}

void LocationHighlights::draw(Kit::Graphics* g)
{
    for (auto& [name, location] : locations_)
        for (HighlightParticle& particle : location.particles)
            particle.spot->draw(g);
}

}  // namespace velto::petalines
