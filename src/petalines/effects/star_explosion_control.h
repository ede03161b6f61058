#pragma once
// Bursts of star animations flying out from a point: the sparkles at a goal icon, the burst of a
// detonation, the level-complete explosion. Each star flies in a straight line in a random
// direction, rests at the end of its way and leaves when its animation ends. The owner steps the
// control every frame with `update`.
//
// Written over the binding `Fx` of effects_binding.h (spots and the window size); the game's
// control is StarExplosionControl of skin_effects.h.
#include "kit/graphics/graphics.h"
#include "petalines/effects/effects_binding.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/control.h"
#include "velto/math/point2.h"

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <string>
#include <utility>

namespace velto::petalines {

template <class Fx>
class BasicStarExplosionControl : public kit::Control {
public:
    struct Star {
        boost::shared_ptr<typename Fx::Spot> spot;
        math::Point2<int> start;
        math::Point2<float> direction;
        float progress = 0;
        float rate = 0;  // per second
    };

    // Covers the application window; the stars' animations are the prefix followed by 0 .. n - 1.
    BasicStarExplosionControl(kit::Control* parent, std::string prefix, std::int32_t variants, Fx fx = Fx())
        : Control(parent, std::string(), kit::lang_property_manager_id),
          prefix_(std::move(prefix)),
          variants_(variants),
          fx_(std::move(fx))
    {
        set_position({0, 0});
        set_dimensions(fx_.window_size());
    }

    // Count stars from the point at speed px/s, each faster or slower by up to half the spread,
    // flying the distance in px.
    void add_explosion(const math::Point2<int>& point, std::int32_t count, std::int32_t speed, float spread,
                       std::int32_t distance)
    {
        if (count <= 0)
            return;
        const float d = static_cast<float>(distance);
        const float k = static_cast<float>(speed) / std::sqrt(d * d);
        const float base = 1.0f - spread * 0.5f;
        for (std::int32_t i = 0; i < count; ++i) {
            Star star;
            star.rate = (effects::uniform() * spread + base) * k;
            const float angle = effects::random_turn();
            // Angle 0 points straight up; angles grow clockwise on the screen.
            star.direction = {d * std::sin(angle), -d * std::cos(angle)};
            star.spot = fx_.load_spot(prefix_ + std::to_string(Kit::Rand() % std::max(variants_, 1)));
            star.spot->play();
            star.start = point;
            stars_.push_back(std::move(star));
        }
    }

    // False when there is no star.
    bool update(float dt)
    {
        if (stars_.empty())
            return false;
        mark_dirty();
        for (auto at = stars_.begin(); at != stars_.end();) {
            at->spot->calculate(dt);
            if (!at->spot->is_playing()) {
                at = stars_.erase(at);
                continue;
            }
            if (at->progress < 1.0f) {
                at->progress = std::min(1.0f, at->progress + dt * at->rate);
                const auto size = at->spot->get_animation_dimensions();
                at->spot->set_float_position(static_cast<float>(at->start.x) + at->direction.x * at->progress -
                                                 static_cast<float>(size.width) * 0.5f,
                                             static_cast<float>(at->start.y) + at->direction.y * at->progress -
                                                 static_cast<float>(size.height) * 0.5f);
            }
            ++at;
        }
        return true;
    }

    const std::list<Star>& stars() const { return stars_; }

    void draw(Kit::Graphics& graphics)
    {
        for (const Star& star : stars_)
            star.spot->draw(&graphics);
    }
    void on_draw(Kit::Graphics* g) override { draw(*g); }

private:
    std::string prefix_;
    std::int32_t variants_;
    Fx fx_;
    std::list<Star> stars_;
};

}  // namespace velto::petalines
