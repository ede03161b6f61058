/*
 * Defines the application's tunables as file-scope configuration values and exposes each through a
 * plain function. Demo values are read with get, the others with value. step_milliseconds turns
 * the frame time in seconds into a whole, clamped number of milliseconds.
 */
#include "velto/kit/config/app_values.h"

#include "velto/kit/config/config_value.h"

#include <cmath>
#include <limits>

namespace velto::kit {

namespace {

// Registered in this order, which is the order of the attributes a new file gets.
DemoConfigValueReadOnly<float> dt("app/@dt", 0.032f);
DemoConfigValueReadOnly<bool> dt_fixed("app/@dt_fixed", false);
ConfigValueReadOnly<bool> allow_sleep("app/@allow_sleep", true);
ConfigValueReadOnly<bool> use_visual_property_holders("app/@use_visual_property_holders", false);
DemoConfigValueReadOnly<int> mouse_hover_time("app/@mouse_hover_time", -1);
ConfigValueReadOnly<bool> save_window_pos("app/@save_window_pos", false);

}  // namespace

float app_dt() { return dt.get(); }
bool app_dt_fixed() { return dt_fixed.get(); }
int app_mouse_hover_time() { return mouse_hover_time.get(); }
bool app_allow_sleep() { return allow_sleep.value(); }
bool app_use_visual_property_holders() { return use_visual_property_holders.value(); }
bool app_save_window_pos() { return save_window_pos.value(); }

int step_milliseconds(float seconds)
{
    // Adding 0.5 before truncation rounds to nearest: 0.032 s gives 32.5 and so 32 ms, and 0.0166
    // s gives 17.1 and so 17 ms.
    const double ms = static_cast<double>(seconds) * 1000.0 + 0.5;
    // Also keeps a NaN or a huge value from the conversion.
    if (!(ms >= 1.0))
        return 1;
    // Clamped before the cast, since converting a double beyond the int range is undefined.
    if (ms >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(ms);
}

int app_step_milliseconds() { return step_milliseconds(app_dt()); }

void set_app_dt_default(float seconds) { dt.set_default(seconds); }
void set_app_dt_fixed_default(bool fixed) { dt_fixed.set_default(fixed); }
void set_app_allow_sleep_default(bool allow) { allow_sleep.set_default(allow); }

}  // namespace velto::kit
