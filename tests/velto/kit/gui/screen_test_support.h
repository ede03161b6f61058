/*
 * Gives GUI tests a widget manager with a screen system on it and an input driver, plus a screen
 * that writes each escape, enter and background-click hook to a shared event log as its name and
 * the hook. ScreenFixture sets an 800 x 600 area, and push builds a screen on the fixture's log
 * and system and stacks it.
 */
#pragma once
// A widget manager with the GUI layer's screen system on it, and a screen that records its hooks.
#include "kit/widgets/widget_manager.h"
#include "support/gui_driver.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/gui_test_support.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>

#include <string>

namespace gui_test {

class RecordingScreen : public velto::kit::BasicScreen {
public:
    RecordingScreen(test_support::EventLog& log, std::string name, velto::kit::ScreenSystem* system)
        : BasicScreen(system, std::string()), log_(log), name_(std::move(name))
    {}

    void on_escape() override { add("escape"); }
    void on_enter() override { add("enter"); }
    void on_background_click() override { add("background"); }

private:
    void add(const std::string& call) { log_.add(name_ + " " + call); }

    // Held by reference, so the log must outlive the screen.
    test_support::EventLog& log_;
    std::string name_;
};

class ScreenFixture {
public:
    // Members start in declaration order, so manager must stay declared before system and driver,
    // which are built on it.
    ScreenFixture() : manager(nullptr), system(&manager, nullptr), driver(manager)
    {
        test_support::GuiDriver::set_area(manager, 800, 600);
        velto::kit::set_screen_size(800, 600);
    }
    ~ScreenFixture() { system.discard_all(); }

    // S must be constructible from an event log, a name and a screen system pointer, as
    // RecordingScreen is.
    template <class S = RecordingScreen>
    boost::shared_ptr<S> push(const std::string& name, bool overlay = false)
    {
        auto screen = boost::make_shared<S>(log, name, &system);
        if (overlay)
            system.push_overlay(screen);
        else
            system.push(screen);
        return screen;
    }

    test_support::EventLog log;
    Kit::WidgetManager manager;
    velto::kit::ScreenSystem system;
    test_support::GuiDriver driver;
};

}  // namespace gui_test
