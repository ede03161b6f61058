/*
 * Runs the level-complete show as timers stepped by update. The darkening fades in over one
 * second. Two side volleys launch at start, a third one second later. Two texts begin sliding
 * after 2.5 seconds. Each Salute owns its rockets, stars and sparks as animation spots in lists
 * and reports whether any are left, and update drops the volleys that report none. on_draw paints
 * the overlay, then the texts, then every volley.
 */
#include "petalines/controls/hud/level_complete_effect_control.h"

#include "kit/graphics/graphics.h"
#include "kit/util/random.h"
#include "petalines/controls/hud/hud_services.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velto::petalines {

using Salute = LevelCompleteEffectControl::Salute;

namespace {

void place(kit::AnimationSpot& spot, const Salute::Particle& particle)
{
    // The position is origin plus progress times velocity, so velocity is the whole displacement
    // over progress 0 to 1. A rocket from (800, 300) aimed at (200, 100) starts with velocity
    // (-600, -200).
    spot.set_float_position(static_cast<float>(particle.origin_x) + particle.progress * particle.velocity_x,
                            static_cast<float>(particle.origin_y) + particle.progress * particle.velocity_y);
}

}  // namespace

Salute::Salute(const math::Point2<int>& start, const math::Point2<int>& target, std::int32_t star_speed)
    : start_x_(start.x),
      start_y_(start.y),
      velocity_x_(static_cast<float>(target.x - start.x)),
      velocity_y_(static_cast<float>(target.y - start.y)),
      star_speed_(star_speed),
      animation_key_("root/level_complete_effect_star/t" + std::to_string(Kit::Rand() % 4))
{}

boost::shared_ptr<kit::AnimationSpot> Salute::new_spot_() const
{
    auto spot = boost::make_shared<kit::AnimationSpot>();
    kit::AnimationSpot::load(*spot, animation_key_);
    spot->play();
    return spot;
}

bool Salute::update(float dt)
{
    // One rocket launches per update call, whatever dt is, so a volley's five rockets leave over
    // five updates.
    if (rockets_left_ > 0) {
        --rockets_left_;
        Particle rocket{new_spot_(), start_x_, start_y_, velocity_x_, velocity_y_, 0};
        rocket.spot->set_position({start_x_, start_y_});
        rockets_.push_back(std::move(rocket));
    }
    for (auto at = rockets_.begin(); at != rockets_.end();) {
        Particle& rocket = *at;
        // Rocket progress grows by dt, so a rocket flies for at most one second unless its
        // animation stops sooner.
        if (!rocket.spot->is_playing() || rocket.progress == 1.0f) {
            // Only a rocket that ends while no stars fly bursts.
            const math::Point2<int> point = rocket.spot->get_position();
            at = rockets_.erase(at);
            if (stars_.empty())
                explode(point);
            continue;
        }
        rocket.spot->calculate(dt);
        rocket.progress = std::min(1.0f, rocket.progress + dt);
        // Gravity adds 200 per second to velocity_y. Because the position is recomputed from the
        // origin, the whole path bends downward over time.
        rocket.velocity_y += 200.0f * dt;
        place(*rocket.spot, rocket);
        ++at;
    }
    for (auto at = stars_.begin(); at != stars_.end();) {
        Particle& star = *at;
        if (!star.spot->is_playing() || star.progress == 1.0f) {
            at = stars_.erase(at);
            continue;
        }
        star.spot->calculate(dt);
        // Stars gain 3 progress per second, so a star lives at most a third of a second.
        star.progress = std::min(1.0f, star.progress + 3.0f * dt);
        // The velocity is rotated by 2·dt radians. With screen y pointing down, a positive angle
        // turns the star clockwise on screen.
        const float angle = 2.0f * dt, c = std::cos(angle), s = std::sin(angle);
        const float x = star.velocity_x, y = star.velocity_y;
        star.velocity_x = x * c - y * s;
        star.velocity_y = x * s + y * c;
        place(*star.spot, star);
        // Every live star drops one new spark per update at its current position. Each spark lives
        // until its own animation stops.
        auto spark = new_spot_();
        const math::Point2<float> at_star = star.spot->get_float_position();
        spark->set_float_position(at_star.x, at_star.y);
        sparks_.push_back(std::move(spark));
        ++at;
    }
    for (auto at = sparks_.begin(); at != sparks_.end();) {
        if ((*at)->is_playing()) {
            (*at)->calculate(dt);
            ++at;
        } else {
            at = sparks_.erase(at);
        }
    }
    // rockets_left_ is not checked here. Only the lists decide whether the volley stays alive.
    return !rockets_.empty() || !stars_.empty() || !sparks_.empty();
}

void Salute::explode(const math::Point2<int>& point)
{
    const float step = std::numbers::pi_v<float> / 16.0f, full = 2.0f * std::numbers::pi_v<float>;
    const float speed = static_cast<float>(star_speed_);
    // Angle 0 points straight down the screen; in single precision the loop makes 32 stars.
    for (float angle = 0; angle < full; angle += step) {
        // At angle 0 the velocity is (0, speed), straight down; at pi/2 it is (-speed, 0), to the
        // left. Every star starts from the burst point.
        Particle star{new_spot_(), point.x, point.y, -std::sin(angle) * speed, std::cos(angle) * speed, 0};
        star.spot->set_position(point);
        stars_.push_back(std::move(star));
    }
    hud::play_sound("/level_complete/salute_explosion");
}

void Salute::draw(Kit::Graphics* g) const
{
    for (const Particle& rocket : rockets_)
        rocket.spot->draw(g);
    for (const Particle& star : stars_)
        star.spot->draw(g);
    for (const auto& spark : sparks_)
        spark->draw(g);
}

LevelCompleteEffectControl::LevelCompleteEffectControl(kit::Control* parent)
    : kit::Control(parent, "", kit::lang_property_manager_id)
{
    // The control covers the parent from its origin. Without a parent it keeps its default size,
    // and the second text then starts at that width.
    set_position({0, 0});
    if (parent)
        set_dimensions(parent->get_dimensions());
    meeting_point_ = kit::skin()->position("root/level_complete_text");
    const Kit::FontPtr font = kit::skin()->font("root/level_complete_text/font");
    kit::StringSpot* texts[] = {&first_text_, &second_text_};
    const char* keys[] = {"root/level_complete/@text_1", "root/level_complete/@text_2"};
    for (int i = 0; i < 2; ++i) {
        texts[i]->set_color(Kit::Color(255, 255, 255));
        texts[i]->set_font(font);
        texts[i]->set_text(kit::skin()->text(keys[i]));
        texts[i]->set_dimensions(texts[i]->get_text_dimensions());
    }
    // The first text starts just past the left edge and the second at the right edge, both at the
    // meeting point's height.
    first_text_.set_position({-first_text_.get_dimensions().width, meeting_point_.y});
    second_text_.set_position({get_dimensions().width, meeting_point_.y});
    // Until start sets running_, update returns at once and nothing is drawn.
    hide();
}

LevelCompleteEffectControl::~LevelCompleteEffectControl() = default;

void LevelCompleteEffectControl::start()
{
    running_ = true;
    set_visible(true);
    launch_salutes_();
}

void LevelCompleteEffectControl::launch_salutes_()
{
    {
        const int a = Kit::Rand(), b = Kit::Rand();
        const int speed = Kit::Rand() % 40 + 80;
        // Each side volley flies toward the far side: the one from x 800 toward a target near x
        // 150, the one from x 0 toward a target near x 550.
        salutes_.push_back(boost::make_shared<Salute>(math::Point2<int>{800, 300},
                                                      math::Point2<int>{b % 100 + 150, a % 100 + 50}, speed));
    }
    {
        const int a = Kit::Rand(), b = Kit::Rand();
        const int speed = Kit::Rand() % 40 + 80;
        salutes_.push_back(boost::make_shared<Salute>(math::Point2<int>{0, 300},
                                                      math::Point2<int>{b % 100 + 550, a % 100 + 50}, speed));
    }
    // The third volley waits one second, counted down in update.
    third_salute_delay_ = 1.0f;
    hud::play_sound("/level_complete/salute_shoot");
}

void LevelCompleteEffectControl::move_texts_()
{
    // The speed rises by 5 per update, not per second, so the texts accelerate: they move 5, 10,
    // then 15 pixels on successive steps.
    text_speed_ += 5;
    const math::Point2<int> first = first_text_.get_position(), second = second_text_.get_position();
    first_text_.set_position({first.x + text_speed_, first.y});
    second_text_.set_position({second.x - text_speed_, second.y});
    bool first_arrived = false;
    // A text that arrived early is moved past the point and put back on it every update.
    const int first_width = first_text_.get_dimensions().width;
    // The first text arrives with its right edge on the meeting x and the second with its left
    // edge, so they end side by side.
    if (first_text_.get_position().x + first_width >= meeting_point_.x) {
        first_text_.set_position({meeting_point_.x - first_width, meeting_point_.y});
        first_arrived = true;
    }
    if (second_text_.get_position().x <= meeting_point_.x) {
        second_text_.set_position(meeting_point_);
        // Movement stops only in an update where both texts are found arrived.
        if (first_arrived) {
            texts_moving_ = false;
            hud::play_sound("/level_complete/move_text_fin");
        }
    }
}

void LevelCompleteEffectControl::update(float dt)
{
    if (!running_)
        return;
    // The control is marked dirty on every step while running, so the overlay and animations
    // redraw each frame.
    mark_dirty();
    if (fade_ < 1.0f)
        fade_ = std::min(1.0f, fade_ + dt);
    // The texts move before the delay is checked, so movement starts on the update after the delay
    // runs out.
    if (texts_moving_)
        move_texts_();
    if (text_delay_ > 0) {
        text_delay_ -= dt;
        // The delay then stays at or below zero, so the start sound plays once.
        if (text_delay_ <= 0) {
            texts_moving_ = true;
            hud::play_sound("/level_complete/move_text_start");
        }
    }
    if (third_salute_delay_ > 0) {
        third_salute_delay_ -= dt;
        if (third_salute_delay_ <= 0) {
            salutes_.push_back(
                boost::make_shared<Salute>(math::Point2<int>{400, 600}, math::Point2<int>{400, -50}, 150));
            hud::play_sound("/level_complete/salute_shoot");
        }
    }
    for (auto at = salutes_.begin(); at != salutes_.end();)
        at = (*at)->update(dt) ? std::next(at) : salutes_.erase(at);
}

void LevelCompleteEffectControl::on_draw(Kit::Graphics* g)
{
    // The caller's colour is restored after the black fill, so the drawing that follows starts
    // from it.
    const Kit::Color kept = g->GetColor();
    g->SetColor(Kit::Color(0, 0, 0, overlay_alpha()));
    const math::Dimensions2<int> size = get_dimensions();
    g->FillRect(0, 0, size.width, size.height);
    g->SetColor(kept);
    first_text_.draw(g);
    second_text_.draw(g);
    for (const auto& salute : salutes_)
        salute->draw(g);
}

}  // namespace velto::petalines
