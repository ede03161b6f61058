#pragma once
// Makes the property window library absent or present (the tests' stand-in) for one test: it
// points the program folder at a folder without or with the library and unloads the window at the
// end, so the next test loads afresh.
#include "platform/folders.h"
#include "support/temp_dir.h"
#include "velto/kit/dev/property_wnd.h"
#include "velto/kit/dev/property_wnd_test_plugin.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace dev_test {

class PropertyWndLibrary {
public:
    PropertyWndLibrary() { platform::override_module_path(empty_.file("program")); }
    ~PropertyWndLibrary()
    {
        velto::kit::PropertyWnd::destroy_instance();
        platform::override_module_path("");
        if (plugin_)
            dlclose(plugin_);
    }
    PropertyWndLibrary(const PropertyWndLibrary&) = delete;
    PropertyWndLibrary& operator=(const PropertyWndLibrary&) = delete;

    // The stand-in becomes loadable; its recorded state, emptied.
    PropertyWndPluginState& load()
    {
        platform::override_module_path(std::string(PROPERTY_WND_PLUGIN_DIR) + "/program");
        // Held open here too, so the recorded state outlives the program's unloading.
        if (!plugin_)
            plugin_ = dlopen(PROPERTY_WND_PLUGIN_DIR "/libproperty_wnd.so", RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(plugin_, nullptr) << dlerror();
        auto state = reinterpret_cast<PropertyWndPluginStateFunction>(dlsym(plugin_, property_wnd_plugin_state_export));
        PropertyWndPluginState& s = *state();
        s = PropertyWndPluginState();
        return s;
    }

private:
    test_support::TempDir empty_;
    void* plugin_ = nullptr;
};

}  // namespace dev_test
