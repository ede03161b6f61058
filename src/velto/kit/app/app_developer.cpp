// The application's developer tools: the window position kept in the registry while the property
// window is used, and the developer keys of the main window.
#include "platform/registry/registry.h"
#include "platform/win32/input/input.h"
#include "platform/win32/input/virtual_keys.h"
#include "resources/group_resource_manager.h"
#include "velto/kit/app/app.h"
#include "velto/kit/app/detail/app_impl.h"
#include "velto/kit/config/app_values.h"
#include "velto/log/log.h"
#include "velto/time/profile.h"

#include <cstdio>
#include <string>

namespace velto::kit {

namespace {

// These are the Windows virtual-key codes of F9 and of the numeric pad's plus and minus; the
// letters in the switch use their upper-case character codes, which match their virtual-key codes.
constexpr int key_f9 = 120;
constexpr int key_add = 107;
constexpr int key_subtract = 109;

std::string window_position_key(bool wide)
{
    // Wide and 4:3 windows keep separate positions, so switching the aspect never restores a
    // position saved for the other.
    return std::string("Software\\Veltomark\\CommonParam\\AppPos") + (wide ? "\\widescreen" : "\\3x4");
}

// The high bit of GetKeyState is set while the key is down at the time of the message being
// handled.
bool control_held() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

void App::set_developer_tools(std::unique_ptr<AppDeveloperTools> tools) { impl_->developer_tools = std::move(tools); }

// Answers null once impl_ has been released.
AppDeveloperTools* App::developer_tools() const { return impl_ ? impl_->developer_tools.get() : nullptr; }

void App::save_window_position()
{
    RECT window{};
    if (!mHWnd || !GetWindowRect(mHWnd, &window))
        return;
    // A position far off the desktop is not saved: for example a window spanning left -1200 to
    // right -10 has right at or below 0 and is skipped.
    if (window.left > 4999 || window.top >= 2500 || window.right <= 0 || window.bottom <= 0)
        return;
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, window_position_key(IsWideAspect()).c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    // Stored as "left; top", for example "120; 80"; the "%d;%d" read below accepts the space
    // because %d skips leading white space.
    const std::string text = std::to_string(window.left) + "; " + std::to_string(window.top);
    // The length includes the terminating null character that REG_SZ data carries.
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

bool App::restore_window_position()
{
    RECT window{};
    if (!mHWnd || !GetWindowRect(mHWnd, &window))
        return false;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, window_position_key(IsWideAspect()).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    char text[64] = {};
    // One byte is held back so the text stays null-terminated even when the stored value has no
    // terminator.
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    const LSTATUS read = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_SZ)
        return false;
    int left = 0, top = 0;
    if (std::sscanf(text, "%d;%d", &left, &top) != 2)
        return false;
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // The same bounds as in the save, but tested with the window's current size: left plus width
    // at or below 0 means the whole window would lie off to the left.
    if (left >= 5000 || top >= 2500 || width + left <= 0 || height + top <= 0)
        return false;
    // SWP_NOSIZE keeps the current size, so only the corner is taken from the registry.
    return SetWindowPos(mHWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER) != FALSE;
}

void App::SwitchScreenMode(bool windowed, bool is_3d, bool force)
{
    AppDeveloperTools* tools = developer_tools();
    // The position is saved while the window is still in the old mode, before the framework
    // switches.
    if (app_save_window_pos() && mIsWindowed && tools && tools->property_window_shown())
        save_window_position();
    KitAppBase::SwitchScreenMode(windowed, is_3d, force);
}

void App::developer_key_down(int key)
{
    AppDeveloperTools* tools = developer_tools();
    if (key == key_f9) {
        if (tools && tools->property_window_shown()) {
            tools->hide_property_window();
            // Hiding the property window saves where the developer left the window, then centres
            // it, and finally saves the property managers' edits.
            if (app_save_window_pos() && mIsWindowed) {
                save_window_position();
                centre_window();
            }
            tools->save_property_managers();
        } else {
            // The property window needs a window, so full screen is left first; the saved position
            // is then applied.
            if (!mIsWindowed)
                SwitchScreenMode(true, true, false);
            if (app_save_window_pos())
                restore_window_position();
            if (tools)
                tools->show_property_window();
        }
        return;
    }
    // Every key except F9 works only with Control held.
    if (!control_held())
        return;
    switch (key) {
    case 'P':
        profile_report(1.0f);
        // The report is written before the counters are cleared, so it covers the time since the
        // last reset.
        profile_reset();
        log_line(message_log, "profile.log updated") << std::endl;
        break;
    case 'H':
        if (tools && tools->overlay_published())
            tools->toggle_overlay();
        break;
    case 'R':
        if (auto* manager = group_resource_manager())
            manager->check_and_reload();
        break;
    case 'G':
        if (auto* manager = group_resource_manager())
            manager->log_load_report();
        break;
    case 'M':
        if (auto* manager = group_resource_manager()) {
            resources::MemoryInfo memory;
            manager->memory_info(memory);
            log_line(message_log, "Total resources memory: ") << memory.total << std::endl;
            log_line(message_log, "Using resources memory: ") << memory.in_use << std::endl;
        }
        break;
    case key_add:
        // Each press doubles or halves the update speed, with no bound in either direction.
        mUpdateMultiplier *= 2.0;
        break;
    case key_subtract:
        mUpdateMultiplier /= 2.0;
        break;
    default:
        break;
    }
}

}  // namespace velto::kit
