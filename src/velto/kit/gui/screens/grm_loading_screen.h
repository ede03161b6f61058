#pragma once
// The loading screen a basic screen pushes in front of itself while its resource groups load: the
// group resource manager loads them urgently on its loader threads, a white bar moves smoothly
// towards the true progress (a red bar below it), and when everything is loaded the screen pops
// itself and calls back. The application is in loading mode while the screen is on the stack.
#include "velto/kit/gui/basic_screen.h"

#include <boost/function.hpp>

#include <memory>
#include <set>
#include <string>

namespace velto::kit {

class GrmLoadingScreen : public BasicScreen {
public:
    using FinishedCallback = boost::function<void()>;

    GrmLoadingScreen();
    ~GrmLoadingScreen() override;

    // Queues the groups; with nothing to load, pops itself and calls back at once.
    void start() override;
    void acquire_resources() override;
    void release_resources() override;
    void on_enabled() override;
    // Moves the white bar; pops itself and calls back once it is full and every job is done.
    void on_calculate() override;
    // Black over the game area, the white bar (10 pixels) and the red bar (20 pixels) below it.
    void on_draw(Kit::Graphics* g) override;

    // For derived screens: the expected loading time and the number of queued jobs; the bar.
    virtual void on_load_started(float expected_seconds, int jobs);
    virtual void on_progress(float smoothed_progress);

    void set_groups(const std::set<std::string>& groups);
    const std::set<std::string>& groups() const;
    void set_finished_callback(const FinishedCallback& callback);
    const FinishedCallback& finished_callback() const;
    // The white bar's position, 0 to 1.
    float smoothed_progress() const;
    // The time in which the white bar would fill at its current speed.
    float seconds_to_fill() const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
