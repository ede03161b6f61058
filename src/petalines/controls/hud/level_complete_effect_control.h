#pragma once
// What the screen shows when a level is won: it darkens, volleys of fireworks rise from both
// sides and, a second later, from the bottom centre, and two lines of text slide in from the left
// and right edges to meet at the skin's meeting point. The level starts it, steps it while it
// runs and moves on once every volley has died out; the control stays visible after that.
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/spots/animation_spot.h"
#include "velto/kit/gui/spots/string_spot.h"
#include "velto/math/point2.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>
#include <string>

namespace velto::petalines {

class LevelCompleteEffectControl : public kit::Control {
public:
    // One volley: five rockets, one an update, that rise and fall under gravity; the first to end
    // while no stars fly bursts into 32 stars that turn as they spread and leave sparks behind.
    class Salute {
    public:
        struct Particle {
            boost::shared_ptr<kit::AnimationSpot> spot;
            std::int32_t origin_x = 0, origin_y = 0;
            float velocity_x = 0, velocity_y = 0;
            float progress = 0;
        };

        // Draws the star animation of the whole volley, one of four.
        Salute(const math::Point2<int>& start, const math::Point2<int>& target, std::int32_t star_speed);

        // False once no rocket, star or spark is left.
        bool update(float dt);
        void explode(const math::Point2<int>& point);
        void draw(Kit::Graphics* g) const;

        const std::list<Particle>& rockets() const { return rockets_; }
        const std::list<Particle>& stars() const { return stars_; }
        const std::list<boost::shared_ptr<kit::AnimationSpot>>& sparks() const { return sparks_; }
        std::int32_t rockets_left() const { return rockets_left_; }
        const std::string& animation_key() const { return animation_key_; }

    private:
        boost::shared_ptr<kit::AnimationSpot> new_spot_() const;

        std::int32_t start_x_, start_y_;
        float velocity_x_, velocity_y_;
        std::int32_t rockets_left_ = 5;
        std::list<Particle> rockets_;
        std::list<Particle> stars_;
        std::list<boost::shared_ptr<kit::AnimationSpot>> sparks_;
        std::int32_t star_speed_;
        std::string animation_key_;
    };

    // Covers the parent from (0, 0); hidden until start.
    explicit LevelCompleteEffectControl(kit::Control* parent);
    ~LevelCompleteEffectControl() override;

    void start();
    void update(float dt);
    bool is_running() const { return running_; }
    bool salutes_finished() const { return salutes_.empty(); }

    float fade() const { return fade_; }
    // The darkening's alpha: 0 up to 150.
    int overlay_alpha() const { return static_cast<int>(fade_ * 150.0f + 0.5f); }
    bool texts_moving() const { return texts_moving_; }
    const kit::StringSpot& first_text() const { return first_text_; }
    const kit::StringSpot& second_text() const { return second_text_; }
    const math::Point2<int>& meeting_point() const { return meeting_point_; }
    const std::list<boost::shared_ptr<Salute>>& salutes() const { return salutes_; }

    void on_draw(Kit::Graphics* g) override;

private:
    void launch_salutes_();
    void move_texts_();

    kit::StringSpot first_text_;
    kit::StringSpot second_text_;
    math::Point2<int> meeting_point_;
    bool texts_moving_ = false;
    float text_delay_ = 2.5f;
    std::int32_t text_speed_ = 0;
    bool running_ = false;
    std::list<boost::shared_ptr<Salute>> salutes_;
    float third_salute_delay_ = 0;
    float fade_ = 0;
};

}  // namespace velto::petalines
