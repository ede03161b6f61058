#pragma once
// A screen that loads one resource group of the framework resource manager itself, a few
// resources per update within a time budget, and leaves the drawing of the progress to a
// call-back. Once the group is loaded it calls its finished call-back on every update until it
// leaves the stack (the call-back normally replaces it with the next screen).
//
//   auto loading = boost::make_shared<LoadingScreen>(app, "Common", draw_bar, show_menu, 5);
//   screens->push(loading);
#include "velto/kit/gui/basic_screen.h"

#include <boost/function.hpp>

#include <memory>
#include <string>

namespace velto::kit {

class App;

class LoadingScreen : public BasicScreen {
public:
    using DrawProgress = boost::function<void(Kit::Graphics*, float)>;
    using Finished = boost::function<void()>;

    // The resource manager is the application's (none without an application: the group is then
    // taken as empty and finishes at once).
    LoadingScreen(App* app, const std::string& group, const DrawProgress& draw_progress, const Finished& on_finished,
                  int time_budget_ms);
    ~LoadingScreen() override;

    // Starts the group the first time.
    // The application is in loading mode while the screen holds its resources.
    void acquire_resources() override;
    void release_resources() override;
    void on_activated() override;
    // Loads until the budget is spent; after the group is loaded, calls the finished call-back.
    // A resource that fails raises std::runtime_error with the manager's error text.
    void on_calculate() override;
    // Calls the draw call-back with loaded / total (1 for an empty group).
    void on_draw(Kit::Graphics* g) override;

    const std::string& group() const;
    bool is_started() const;
    bool is_finished() const;
    // Loaded / total; 1 for an empty group.
    float progress() const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
