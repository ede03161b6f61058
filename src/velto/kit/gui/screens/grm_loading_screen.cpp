/*
 * Runs the urgent-load screen: start registers the screen's groups as wait groups, queues them
 * urgently and receives an estimated time and a job count. Each on_calculate moves a smoothed
 * progress value towards the manager's real progress at a speed set by seconds_to_fill. That time
 * shrinks when the real progress runs well ahead and grows when the bar overshoots. Once the bar
 * is nearly full and the manager reports the urgent jobs done, the screen pops itself and runs the
 * finished callback. on_draw paints both values as bars.
 */
#include "velto/kit/gui/screens/grm_loading_screen.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "resources/group_resource_manager.h"
#include "velto/kit/app/app.h"
#include "velto/kit/gui/control.h"

#include <chrono>
#include <thread>

namespace velto::kit {

namespace {

// Real progress more than 20% above the bar shortens the fill time by 10% on that update; an
// overshoot lengthens it by 10%.
constexpr float catch_up_ratio = 1.2f;
constexpr float speed_factor = 1.1f;
constexpr float full_bar = 0.9999f;

// Rounds half up for non-negative values: 0.5 becomes 1.
int rounded(float value) { return static_cast<int>(value + 0.5f); }

// The manager's progress; 1 when nothing is queued or there is no manager.
float real_progress()
{
    auto* manager = screen_group_manager();
    return manager ? manager->get_progress() : 1.0f;
}

void set_loading_mode(bool on)
{
    if (Kit::kit_app_instance)
        Kit::kit_app_instance->SetLoadingMode(on);
}

}  // namespace

struct GrmLoadingScreen::_Impl_ {
    FinishedCallback on_finished;
    std::set<std::string> groups;
    float seconds_to_fill = 3.0f;
    float smoothed = 0.0f;
};

GrmLoadingScreen::GrmLoadingScreen() : impl_(std::make_unique<_Impl_>())
{
    // Sized to the application's window when one exists.
    if (Kit::kit_app_instance)
        control()->set_dimensions({Kit::kit_app_instance->mWidth, Kit::kit_app_instance->mHeight});
}

GrmLoadingScreen::~GrmLoadingScreen() = default;

void GrmLoadingScreen::start()
{
    resources::UrgentLoadInfo info;
    if (auto* manager = screen_group_manager()) {
        for (const std::string& group : impl_->groups)
            manager->add_wait_group(group);
        manager->queue_urgent_groups(&info);
    }
    // With nothing queued the screen pops itself and calls back at once, yet still reports the
    // start below with zero seconds.
    if (!info.has_jobs) {
        pop_self(true);
        if (impl_->on_finished)
            impl_->on_finished();
    }
    // estimated_time is divided by 1000: 4500 gives a fill time of 4.5 seconds.
    impl_->seconds_to_fill = info.has_jobs ? static_cast<float>(info.estimated_time) / 1000.0f : 0.0f;
    on_load_started(impl_->seconds_to_fill, info.job_count);
}

void GrmLoadingScreen::acquire_resources()
{
    set_loading_mode(true);
    BasicScreen::acquire_resources();
}

void GrmLoadingScreen::release_resources()
{
    set_loading_mode(false);
    BasicScreen::release_resources();
}

void GrmLoadingScreen::on_enabled() { BasicScreen::on_enabled(); }

void GrmLoadingScreen::on_calculate()
{
    BasicScreen::on_calculate();
    auto* app = dynamic_cast<App*>(Kit::kit_app_instance);
    // frame_time is divided by 1000 into seconds; without an App, dt is 0 and the bar does not
    // move with time.
    const float dt = app ? static_cast<float>(app->frame_time()) / 1000.0f : 0.0f;
    const float real = real_progress();
    float& smoothed = impl_->smoothed;
    float& seconds_to_fill = impl_->seconds_to_fill;
    // For example, smoothed 0.5 and real 0.7: 0.7 > 0.6, so a 3-second fill becomes about 2.73,
    // and a 16 ms frame then adds about 0.006.
    if (real > smoothed * catch_up_ratio)
        seconds_to_fill /= speed_factor;
    if (real > smoothed)
        smoothed += seconds_to_fill > 0.0f ? dt / seconds_to_fill : 1.0f;
    // An overshoot snaps the bar back to the real progress and slows its later growth by 10%.
    if (real < smoothed) {
        smoothed = real;
        seconds_to_fill *= speed_factor;
    }
    on_progress(smoothed);
    control()->mark_dirty();
    auto* manager = screen_group_manager();
    // Both the bar and the manager must agree; with no manager, only the bar decides.
    if (smoothed > full_bar && (!manager || manager->are_urgent_jobs_done())) {
        pop_self(true);
        if (impl_->on_finished)
            impl_->on_finished();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void GrmLoadingScreen::on_draw(Kit::Graphics* g)
{
    int width = 0, height = 0, x = 0;
    if (Kit::KitAppBase* app = Kit::kit_app_instance) {
        width = app->mWidth;
        height = app->mHeight;
        x = app->GetScreenOffset()[0];
    }
    g->SetColor(Kit::Color(0, 0, 0, 255));
    g->FillRect(x, 0, width, height);
    g->SetColor(Kit::Color(255, 255, 255, 255));
    // The white bar covers the top 10 pixels, scaled by the smoothed value; the red bar below it
    // uses the real progress. A width of 800 at 0.5 gives 400 pixels.
    g->FillRect(x, 0, rounded(static_cast<float>(width) * impl_->smoothed), 10);
    g->SetColor(Kit::Color(255, 0, 0, 255));
    g->FillRect(x, 10, rounded(static_cast<float>(width) * real_progress()), 20);
}

void GrmLoadingScreen::on_load_started(float, int) {}
void GrmLoadingScreen::on_progress(float) {}

void GrmLoadingScreen::set_groups(const std::set<std::string>& groups) { impl_->groups = groups; }
const std::set<std::string>& GrmLoadingScreen::groups() const { return impl_->groups; }
void GrmLoadingScreen::set_finished_callback(const FinishedCallback& callback) { impl_->on_finished = callback; }
const GrmLoadingScreen::FinishedCallback& GrmLoadingScreen::finished_callback() const { return impl_->on_finished; }
float GrmLoadingScreen::smoothed_progress() const { return impl_->smoothed; }
float GrmLoadingScreen::seconds_to_fill() const { return impl_->seconds_to_fill; }

}  // namespace velto::kit
