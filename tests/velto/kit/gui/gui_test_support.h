/*
 * Test control derived from velto::kit::Control whose lifecycle, geometry, visibility and click
 * hooks each append "<name> <hook>" to a shared test_support::EventLog, so a test can check call
 * order across several controls. The public flags wants and handles set its answers to the two
 * event phases. last_step keeps the seconds passed to the latest calculate. The log is held by
 * reference, so it must outlive every control writing to it.
 */
#pragma once
// A control that writes its hooks into an event log, for the control and screen tests.
#include "support/gui_recorders.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/control.h"

#include <string>

namespace gui_test {

class RecordingControl : public velto::kit::Control {
public:
    // Parent, skin path and property manager id go straight to Control. The name only prefixes log
    // lines, so two controls can share one log and still be told apart.
    RecordingControl(test_support::EventLog& log, std::string name, velto::kit::Control* parent = nullptr,
                     const std::string& skin_path = std::string(),
                     const std::string& manager_id = velto::kit::lang_property_manager_id)
        : Control(parent, skin_path, manager_id), log_(log), name_(std::move(name))
    {}

    void on_calculate(float seconds) override
    {
        // Stays -1 until the first calculate, so a test can tell "never calculated" from a
        // zero-length step.
        last_step = seconds;
        add("calculate");
    }
    void on_detached() override { add("detached"); }
    void on_position_changed() override { add("moved"); }
    void on_dimensions_changing(velto::math::Dimensions2<int>&) override { add("resizing"); }
    void on_dimensions_changed() override { add("resized"); }
    void on_visibility_changed() override { add("visibility"); }
    void on_select_press(int x, int y) override { add("select_press " + xy(x, y)); }
    void on_select_release(int x, int y) override { add("select_release " + xy(x, y)); }
    void on_select_open(int x, int y) override { add("select_open " + xy(x, y)); }
    void on_context_press(int x, int y) override { add("context_press " + xy(x, y)); }
    void on_context_release(int x, int y) override { add("context_release " + xy(x, y)); }
    void on_context_open(int x, int y) override { add("context_open " + xy(x, y)); }

    // Only ever sets the result to 1, and only when wants is true; otherwise the result is left as
    // the caller made it.
    void test_event(velto::kit::TestResult& result, const velto::kit::events::Event&) override
    {
        if (wants)
            result.set(1);
    }
    void process_event(velto::kit::ProcessResult& result, const velto::kit::events::Event& event) override
    {
        // Logged before the result is set. " consumed" is appended when an earlier control has
        // already marked the event, e.g. "b process consumed".
        add(std::string("process") + (event.is_consumed() ? " consumed" : ""));
        if (handles)
            result.set(1);
    }

    // Both start false, so a fresh control declines every event it is offered.
    bool wants = false;
    bool handles = false;
    float last_step = -1;

private:
    // Formats a point as "x,y", e.g. (3, -4) gives "3,-4".
    static std::string xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    void add(const std::string& call) { log_.add(name_ + " " + call); }

    test_support::EventLog& log_;
    std::string name_;
};

}  // namespace gui_test
