// The application object: construction, initialisation, the screen step, the inactive-window
// throttle and the shut-down order.
#include "velto/kit/app/app.h"

#include "kit/raster/triangle_rasterizer.h"
#include "kit/sound/dsound_manager.h"
#include "kit/widgets/widget_manager.h"
#include "resources/group_resource_manager.h"
#include "velto/files/paths.h"
#include "velto/kit/a3d/model/animation.h"
#include "velto/kit/a3d/render/texture_cache.h"
#include "velto/kit/app/detail/app_impl.h"
#include "velto/kit/app/detail/program_documents.h"
#include "velto/kit/config/app_values.h"
#include "velto/kit/config/config_store.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/io/path_manager.h"
#include "velto/kit/resources/resource_manager.h"
#include "velto/log/log.h"
#include "velto/time/profile.h"

#include <boost/make_shared.hpp>
#include <unistd.h>

#include <exception>

namespace velto::kit {

namespace detail {

std::int64_t AppClockTicks::now() const
{
    const DWORD time = app_->mClock->TimeGetTime();
    if (!started_) {
        started_ = true;
        last_ = time;
    }
    total_ms_ += static_cast<DWORD>(time - last_);
    last_ = time;
    const std::int64_t frequency = performance_frequency();
    return total_ms_ / 1000 * frequency + total_ms_ % 1000 * frequency / 1000;
}

}  // namespace detail

App::_Impl_::_Impl_(App& app) : owner(app), ticks(&app), inactivity(&ticks)
{
    // The stopwatch counts only while the window is inactive.
    inactivity.pause();
}

App::_Impl_::~_Impl_()
{
    if (selecter) {
        selecter->unregister_property_manager(common_property_manager_id);
        selecter->unregister_property_manager(lang_property_manager_id);
        if (property_manager_selecter() == selecter.get())
            set_property_manager_selecter(PropertyManagerSelecterPtr());
    }
    if (screen_system)
        screen_system->discard_all();
}

void App::_Impl_::register_property_manager(const char* id, const std::string& file)
{
    try {
        selecter->register_property_manager(id, file);
    } catch (const std::exception& error) {
        // The program goes on with the values its controls carry; the damaged file is left as it is.
        log_line(error_log, "Cannot load the properties ") << file << ": " << error.what() << std::endl;
        selecter->register_property_manager(id, std::string());
    }
}

void App::_Impl_::step()
{
    frame_time = owner.mStepTime;
    if (screen_system) {
        step_seconds = static_cast<float>(frame_time) / 1000.0f;
        screen_system->calculate();
    }
    if (owner.is_finished())
        owner.Shutdown();
}

App::App() : impl_(std::make_unique<_Impl_>(*this))
{
    // The main thread is not pinned to a processor: a pin would guard against performance counters
    // that differ between processors, which the monotonic clock does not, and every thread started
    // later would inherit it.
    if (!mProgramFolder.empty() && chdir(mProgramFolder.c_str()) != 0)
        log_line(warning_log, "Cannot make the program folder current: ") << mProgramFolder << std::endl;
    mCompanyName = "Veltomark";

    delete mResourceManager;
    impl_->resource_manager = new ResourceManager(this);
    mResourceManager = impl_->resource_manager;

    impl_->dummy = std::make_unique<detail::DummyWidget>([this] { impl_->step(); });
    mWidgetManager->AddWidget(impl_->dummy.get());
}

App::~App()
{
    log_line(message_log, "kit::~App()") << std::endl;
    ProfileScope scope("kit::~App");

    destroy_screen_system();
    if (impl_->dummy) {
        mWidgetManager->RemoveWidget(impl_->dummy.get());
        impl_->dummy.reset();
    }
    if (impl_->hooked_window && impl_->previous_window_proc && IsWindow(impl_->hooked_window))
        SetWindowLongPtrW(impl_->hooked_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(impl_->previous_window_proc));
    impl_->hooked_window = nullptr;

    if (AppDeveloperTools* tools = developer_tools()) {
        if (app_save_window_pos() && mIsWindowed && tools->property_window_shown())
            save_window_position();
        tools->clean_up();
    }

    // The dialogs are widgets of the manager too: they go first, through their own list, so that
    // the framework does not delete them a second time.
    DeleteAllDialogs();
    mWidgetManager->RemoveAllWidgets(true, false);

    if (impl_->configs_loaded)
        save_user_config(user_config_path());
    // The 3D scenes' shared hit-test image goes while its renderer still exists.
    a3d::Animation::release_hit_test_target();
    a3d::a3d_texture_cache_clear();

    if (auto* manager = group_resource_manager()) {
        manager->log_load_report();
        if (!impl_->grm_state_writable) {
            // The threads stop as they would for a save.
            detail::log_read_only(detail::grm_state_in_data);
            manager->stop_threads();
        } else {
            manager->save_state();
        }
        manager->log_resources();
    }
    impl_.reset();
}

void App::Init()
{
    impl_->selecter = create_property_manager_selecter();
    set_property_manager_selecter(impl_->selecter);
    load_configs();

    mFrameTime = app_step_milliseconds();
    impl_->frame_time = mFrameTime;
    impl_->fixed_step = app_dt_fixed();
    mAllowSleep = app_allow_sleep();
    mIsVariableStep = !impl_->fixed_step;

    mRegKey = mCompanyName + "\\" + mProductName;
    KitAppBase::Init();

    destroy_screen_system();
    impl_->screen_system.reset(create_screen_system());

    if (AppDeveloperTools* tools = developer_tools())
        tools->publish_overlay(app_use_visual_property_holders());

    if (impl_->selecter) {
        impl_->register_property_manager(common_property_manager_id, impl_->properties_file);
        impl_->register_property_manager(lang_property_manager_id, impl_->lang_properties_file);
    }

    // Decoded sounds are kept per user: the program folder may not be writable.
    if (auto* sounds = dynamic_cast<Kit::DSoundManager*>(mSoundManager))
        sounds->SetCacheFolder(PathManager::make_path("cached"));

    Kit::InitTriangleRasterizers();
}

bool App::DoUpdateFrames() { return KitAppBase::DoUpdateFrames(); }

void App::MainLoop() { KitAppBase::MainLoop(); }

bool App::UpdateApp()
{
    ProfileScope scope("App::UpdateApp()");
    bool result;
    {
        ProfileScope base("Base::UpdateApp()");
        result = KitAppBase::UpdateApp();
    }
    Stopwatch& inactivity = impl_->inactivity;
    // A demo played to its end (a headless replay has no active window) owes no real time.
    if (mActive || IsDemoFastForward()) {
        inactivity.pause();
        return result;
    }
    if (inactivity.paused()) {
        inactivity.restart(0);
        inactivity.resume();
    }
    if (inactivity.elapsed_ms() > 5000) {
        ProfileScope sleep("sleep");
        mClock->Sleep(10);
    }
    return result;
}

boost::shared_ptr<PropertyManagerSelecter> App::create_property_manager_selecter()
{
    return boost::make_shared<PropertyManagerSelecter>();
}

void App::start_web_statistics() {}

bool App::can_close() { return true; }

screens::ScreenSystem* App::screen_system() const { return impl_->screen_system.get(); }

void App::destroy_screen_system()
{
    if (impl_->screen_system) {
        impl_->screen_system->discard_all();
        impl_->screen_system.reset();
    }
}

ResourceManager* App::resource_manager() const { return impl_->resource_manager; }

resources::GroupResourceManager* App::group_resource_manager() const
{
    return dynamic_cast<resources::GroupResourceManager*>(mGroupResourceManager);
}

std::int64_t App::frame_time() const { return impl_->frame_time; }
float App::step_seconds() const { return impl_->step_seconds; }
bool App::fixed_step() const { return impl_->fixed_step; }
const std::string& App::publisher() const { return impl_->publisher; }
void App::set_publisher(const std::string& publisher) { impl_->publisher = publisher; }
void App::set_config_name(const std::string& name) { impl_->config_name = name; }
const std::string& App::config_name() const { return impl_->config_name; }
void App::set_properties_file(const std::string& file) { impl_->properties_file = file; }
void App::set_lang_properties_file(const std::string& file) { impl_->lang_properties_file = file; }
const std::string& App::properties_file() const { return impl_->properties_file; }
const std::string& App::lang_properties_file() const { return impl_->lang_properties_file; }
void App::set_grm_start_argument(int argument) { impl_->grm_start_argument = argument; }

}  // namespace velto::kit
