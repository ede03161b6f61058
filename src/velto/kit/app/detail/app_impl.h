#pragma once
// The private state of the application object, shared by its source files.
#include "kit/widgets/widget.h"
#include "velto/kit/app/app.h"
#include "velto/kit/dev/app_developer_tools.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/net/curl_global.h"
#include "velto/screens/screen_system.h"
#include "velto/time/stopwatch.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace velto::kit {

namespace detail {

// The application's clock as a performance counter, so that the inactivity stopwatch runs on
// the clock tests drive. The 32-bit millisecond time is unwrapped into 64 bits.
class AppClockTicks : public TickSource {
public:
    explicit AppClockTicks(Kit::KitAppBase* app) : app_(app) {}
    std::int64_t now() const override;

private:
    Kit::KitAppBase* app_;
    mutable bool started_ = false;
    mutable DWORD last_ = 0;
    mutable std::int64_t total_ms_ = 0;
};

// The hidden widget whose update is the application's screen step.
class DummyWidget : public Kit::Widget {
public:
    explicit DummyWidget(boost::function<void()> step) : step_(std::move(step)) {}
    void Update() override { step_(); }
    void Draw(Kit::Graphics*) override {}

private:
    boost::function<void()> step_;
};

// The group manager's state shipped with the program, and where "app/@grm_create" writes it.
inline constexpr const char* grm_state_in_data = "data/grm.dat";

// "app/@grm_create", default false: the group manager keeps its state in "data/" rather than in
// the user's folder (for making the copy shipped with the program).
bool app_grm_create();

}  // namespace detail

struct App::_Impl_ {
    explicit _Impl_(App& app);
    ~_Impl_();

    // One screen step: the frame time from the framework, the screens, then the end test.
    void step();
    // Registers the file's manager under the id; a file that does not parse gives an empty
    // manager (logged), so that the id stays reachable.
    void register_property_manager(const char* id, const std::string& file);

    App& owner;
    // libcurl stays set up from start to exit.
    net::CurlGlobal curl;
    std::unique_ptr<screens::ScreenSystem> screen_system;
    ResourceManager* resource_manager = nullptr;  // owned by the framework
    detail::AppClockTicks ticks;
    Stopwatch inactivity;
    std::int64_t frame_time = 10;
    float step_seconds = 0.0f;
    bool fixed_step = true;
    bool configs_loaded = false;
    int grm_start_argument = 0;
    // False when the group manager's state goes to a program folder that cannot be written
    // (decided when the manager starts, while the whole object still answers).
    bool grm_state_writable = true;
    WNDPROC previous_window_proc = nullptr;
    HWND hooked_window = nullptr;
    std::string config_name = "config";
    std::string properties_file = "xml/properties.xml";
    std::string lang_properties_file;
    std::string publisher;
    std::unique_ptr<detail::DummyWidget> dummy;
    // Unpublishes the overlay as it goes, with the rest of this block.
    std::unique_ptr<AppDeveloperTools> developer_tools;
    // The selecter Init installed; null before Init.
    boost::shared_ptr<PropertyManagerSelecter> selecter;
};

}  // namespace velto::kit
