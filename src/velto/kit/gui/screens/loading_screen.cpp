#include "velto/kit/gui/screens/loading_screen.h"

#include "kit/app/kit_app_base.h"
#include "velto/errors/exception.h"
#include "velto/kit/app/app.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/resources/resource_manager.h"
#include "velto/log/log.h"
#include "velto/time/stopwatch.h"

#include <exception>

namespace velto::kit {

namespace {

const char* const loading_screen_source = "src/velto/kit/gui/LoadingScreen";

}  // namespace

struct LoadingScreen::_Impl_ {
    ResourceManager* resources = nullptr;
    DrawProgress draw_progress;
    Finished on_finished;
    int time_budget_ms = 0;
    std::string group;
    bool started = false;
    bool finished = false;
    // Stand-ins for the manager's counters when there is no manager.
    int loaded() const { return resources ? resources->get_group_loaded() : 0; }
    int total() const { return resources ? resources->get_group_total() : 0; }
};

LoadingScreen::LoadingScreen(App* app, const std::string& group, const DrawProgress& draw_progress,
                             const Finished& on_finished, int time_budget_ms)
    : BasicScreen(nullptr, std::string()), impl_(std::make_unique<_Impl_>())
{
    impl_->resources = app ? app->resource_manager() : nullptr;
    impl_->draw_progress = draw_progress;
    impl_->on_finished = on_finished;
    impl_->time_budget_ms = time_budget_ms;
    impl_->group = group;
    if (app)
        control()->set_dimensions({app->mWidth, app->mHeight});
}

LoadingScreen::~LoadingScreen() = default;

// Loading takes its own number of updates on every machine (it works to a budget of real time):
// the application is in loading mode meanwhile, so demos neither record nor replay it.
void LoadingScreen::acquire_resources()
{
    if (Kit::kit_app_instance)
        Kit::kit_app_instance->SetLoadingMode(true);
    BasicScreen::acquire_resources();
}

void LoadingScreen::release_resources()
{
    if (Kit::kit_app_instance)
        Kit::kit_app_instance->SetLoadingMode(false);
    BasicScreen::release_resources();
}

void LoadingScreen::on_activated()
{
    BasicScreen::on_activated();
    if (impl_->started)
        return;
    impl_->started = true;
    if (impl_->resources)
        impl_->resources->start_load_group(impl_->group);
}

void LoadingScreen::on_calculate()
{
    if (impl_->finished) {
        if (impl_->on_finished)
            impl_->on_finished();
        return;
    }
    if (!impl_->started)
        return;
    const Stopwatch watch;
    do {
        if (impl_->loaded() == impl_->total()) {
            // The manager marks a group loaded only when asked for one more record; without that
            // mark the group would be loaded again by the next screen that asks for it.
            if (impl_->resources && !impl_->resources->IsGroupLoaded(impl_->group))
                impl_->resources->MarkGroupLoaded(impl_->group);
            impl_->finished = true;
            control()->mark_dirty();
            return;
        }
        try {
            // A manager that has nothing left although its counter disagrees must not hold the
            // screen for ever.
            if (!impl_->resources->load_next()) {
                impl_->finished = true;
                control()->mark_dirty();
                return;
            }
        } catch (const std::exception&) {
            const std::string error = impl_->resources->GetErrorText();
            log_line(error_log, error) << std::endl;
            raise_runtime_error(
                throw_location{loading_screen_source, __LINE__, "velto::kit::LoadingScreen::on_calculate"},
                error.c_str());
        }
    } while (watch.elapsed_ms() < impl_->time_budget_ms);
    control()->mark_dirty();
}

void LoadingScreen::on_draw(Kit::Graphics* g)
{
    if (impl_->draw_progress)
        impl_->draw_progress(g, progress());
}

const std::string& LoadingScreen::group() const { return impl_->group; }
bool LoadingScreen::is_started() const { return impl_->started; }
bool LoadingScreen::is_finished() const { return impl_->finished; }

float LoadingScreen::progress() const
{
    const int total = impl_->total();
    return total > 0 ? static_cast<float>(impl_->loaded()) / static_cast<float>(total) : 1.0f;
}

}  // namespace velto::kit
