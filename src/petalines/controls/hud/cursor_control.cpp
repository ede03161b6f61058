/*
 * Keeps a trail of animated stars behind the pointer. process_event queues each new pointer
 * position. update advances the stars and drops the finished ones, then, while the pointer is in
 * the window, turns the queued path into new stars. The last point stays queued, so the next path
 * starts from it. Each star moves from its birth point with a random velocity and a downward pull
 * for one second of progress, then stays put until its animation ends.
 */
#include "petalines/controls/hud/cursor_control.h"

#include "kit/util/random.h"
#include "petalines/controls/hud/hud_services.h"
#include "velto/kit/gui/input/cursor_events.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace velto::petalines {

namespace {

// Places the spot so that its animation is centred on the point, keeping sub-pixels.
void centre_on(kit::AnimationSpot& spot, float x, float y)
{
    const math::Dimensions2<int> size = spot.get_animation_dimensions();
    spot.set_float_position(x - static_cast<float>(size.width) / 2.0f, y - static_cast<float>(size.height) / 2.0f);
}

}  // namespace

CursorControl::CursorControl() = default;

CursorControl::~CursorControl() = default;

void CursorControl::update(float dt)
{
    for (auto at = stars_.begin(); at != stars_.end();)
        at = update_star_(*at, dt) ? std::next(at) : stars_.erase(at);
    const auto pointer = hud::pointer_position();
    const math::Dimensions2<int> window = hud::window_size();
    // The pointer position may be absent. Outside the window the queued path is dropped, so no
    // line of stars joins where the pointer left and where it came back.
    if (pointer && pointer->x >= 0 && pointer->x < window.width && pointer->y >= 0 && pointer->y < window.height)
        emit_trail_();
    else
        pending_.clear();
    mark_dirty();
}

void CursorControl::clear()
{
    pending_.clear();
    stars_.clear();
}

void CursorControl::emit_trail_()
{
    // A single queued point means no move since the last update, so the resting pointer gets one
    // star per update.
    if (pending_.size() == 1) {
        spawn_star_(static_cast<float>(pending_.front().x), static_cast<float>(pending_.front().y));
        return;
    }
    // Each segment from a to b gets a star every third pixel of its rounded length, starting at a
    // and stopping short of b. b stays queued to start the next segment, so one point is left
    // after the loop. Example: a (0,0) to b (6,8) has length 10, with stars at 0, 0.3, 0.6 and 0.9
    // of the way.
    while (pending_.size() > 1) {
        const math::Point2<int> a = pending_.front();
        pending_.pop_front();
        const math::Point2<int> b = pending_.front();
        const float dx = static_cast<float>(b.x - a.x), dy = static_cast<float>(b.y - a.y);
        const int n = static_cast<int>(std::sqrt(dx * dx + dy * dy) + 0.5f);
        for (int k = 0; k < n; k += 3)
            spawn_star_(static_cast<float>(a.x) + dx * static_cast<float>(k) / static_cast<float>(n),
                        static_cast<float>(a.y) + dy * static_cast<float>(k) / static_cast<float>(n));
    }
}

void CursorControl::spawn_star_(float x, float y)
{
    Star star;
    star.spot = boost::make_shared<kit::AnimationSpot>();
    // One of four star animations, t0 to t3, is chosen at random.
    kit::AnimationSpot::load(*star.spot, "root/main_menu/cursor_menu_star/t" + std::to_string(Kit::Rand() % 4));
    star.spot->play();
    centre_on(*star.spot, x, y);
    // Each velocity component is a whole number from -50 to 49 pixels over the star's flight.
    star.velocity_x = static_cast<float>(Kit::Rand() % 100) - 50.0f;
    star.velocity_y = static_cast<float>(Kit::Rand() % 100) - 50.0f;
    star.start_x = x;
    star.start_y = y;
    stars_.push_back(std::move(star));
}

bool CursorControl::update_star_(Star& star, float dt)
{
    star.spot->calculate(dt);
    if (star.progress < 1.0f) {
        // progress counts seconds up to 1, and velocity_y grows by 50 per second, which bends the
        // path downward as it is applied through progress.
        star.progress = std::min(1.0f, star.progress + dt);
        star.velocity_y += 50.0f * dt;
        centre_on(*star.spot, star.start_x + star.progress * star.velocity_x,
                  star.start_y + star.progress * star.velocity_y);
    }
    // A star lives as long as its animation, also once it has stopped moving.
    return star.spot->is_playing();
}

void CursorControl::test_event(kit::TestResult& result, const kit::events::Event& event)
{
    // Answers every position event, wherever it is, so the control receives the pointer's moves;
    // other events get no answer.
    if (dynamic_cast<const kit::PositionEvent*>(&event))
        result.set(1);
}

void CursorControl::process_event(kit::ProcessResult& /*result*/, const kit::events::Event& event)
{
    // The pointer reported again where it already is (the window gives one with every button)
    // is no move: a demo replay, which records only moves, sees none of these.
    if (const auto* moved = dynamic_cast<const kit::PositionEvent*>(&event))
        if (pending_.empty() || pending_.back() != moved->get_position())
            pending_.push_back(moved->get_position());
}

void CursorControl::on_draw(Kit::Graphics* g)
{
    for (const Star& star : stars_)
        star.spot->draw(g);
}

}  // namespace velto::petalines
