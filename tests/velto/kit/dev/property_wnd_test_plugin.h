#pragma once
// What the tests' stand-in for the property window library records: every call the program makes
// on its interface, the last list of sets handed over and the selection it reports. The test
// opens the same library to reach this state through the export below.
#include "velto/kit/dev/property_wnd_interface.h"

#include <string>
#include <vector>

namespace dev_test {

struct PropertyWndPluginState {
    std::vector<std::string> calls;
    std::vector<velto::properties::Properties*> last_sets;
    velto::prop_wnd::PropertiesVector selection;
    bool report_selection = true;
    velto::prop_wnd::PropertyWndCallback* callback = nullptr;
};

using PropertyWndPluginStateFunction = PropertyWndPluginState* (*)();
inline constexpr const char* property_wnd_plugin_state_export = "property_wnd_test_state";

}  // namespace dev_test
