// A property window library for the tests: it shows nothing and records every call.
#include "velto/kit/dev/property_wnd_test_plugin.h"

#include "properties/properties.h"
#include "properties/property.h"

using namespace velto;
using dev_test::PropertyWndPluginState;

namespace {

// The one record of calls. The test reaches it through property_wnd_test_state, and each load
// resets it.
PropertyWndPluginState state;

// Each set's name is preceded by a blank, so "select" + names gives "select p/a".
std::string names(const prop_wnd::PropertiesList& sets)
{
    std::string text;
    for (properties::Properties* set : sets)
        text += " " + set->name();
    return text;
}

class RecordingWindow : public prop_wnd::PropertyWndInterface {
public:
    // A null callback is recorded separately, so the test sees the window detach when it is
    // destroyed.
    void set_callback(prop_wnd::PropertyWndCallback* callback) override
    {
        state.callback = callback;
        record(callback ? "set_callback" : "set_callback null");
    }
    void unused_2() override {}
    void select_at(const prop_wnd::PropertiesList& sets, std::int32_t x, std::int32_t y) override
    {
        keep(sets);
        record("select_at" + names(sets) + " @ " + std::to_string(x) + "," + std::to_string(y));
    }
    // Hands out the record's own vector, so the test controls what the program reads as the
    // selection; with report_selection off it answers null.
    prop_wnd::PropertiesVector* selected_properties() override
    {
        return state.report_selection ? &state.selection : nullptr;
    }
    void select(const prop_wnd::PropertiesList& sets) override
    {
        keep(sets);
        record("select" + names(sets));
    }
    void add_to_selection(const prop_wnd::PropertiesList& sets) override
    {
        keep(sets);
        record("add_to_selection" + names(sets));
    }
    void clear_selection() override { record("clear_selection"); }
    void show() override { record("show"); }
    bool hide() override
    {
        record("hide");
        return true;
    }
    // These do nothing and record nothing.
    void unused_10() override {}
    void unused_11(std::int32_t) override {}
    void on_property_value_changed(properties::Property* property) override
    {
        // Recorded as name=value, using the property's own value.
        record("value_changed " + property->name() + "=" + property->own_value());
    }
    void on_properties_added(properties::Properties* set) override { record("properties_added " + set->name()); }
    void on_properties_removed(properties::Properties* set) override { record("properties_removed " + set->name()); }
    void on_holder_added(properties::PropertyHolder*) override { record("holder_added"); }
    void on_holder_removed(properties::PropertyHolder*) override { record("holder_removed"); }
    void on_property_manager_added(kit::KitPropertyManager*) override { record("manager_added"); }
    void on_property_manager_removed(kit::KitPropertyManager*) override { record("manager_removed"); }
    void on_view_name(const std::string& name) override { record("view_name " + name); }
    void set_parameter(const std::string& parameter) override { record("set_parameter " + parameter); }

private:
    // Calls are appended in the order they arrive.
    static void record(std::string call) { state.calls.push_back(std::move(call)); }
    // Copies the list into the record so the test can compare both the sets and their order.
    static void keep(const prop_wnd::PropertiesList& sets) { state.last_sets.assign(sets.begin(), sets.end()); }
};

RecordingWindow window;

}  // namespace

// C linkage and default visibility let dlsym find this by its plain name; it returns the one
// static window.
extern "C" __attribute__((visibility("default"))) prop_wnd::PropertyWndInterface* property_wnd_interface()
{
    return &window;
}

// The same export scheme gives the test the record.
extern "C" __attribute__((visibility("default"))) PropertyWndPluginState* property_wnd_test_state() { return &state; }
