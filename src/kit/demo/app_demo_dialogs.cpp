// The two dialogs of the demo keys, the marker list ("L") and the jump to a time ("J"): what they
// show and do, and their modal run.
#include "kit/app/kit_app_base.h"
#include "kit/demo/demo_dialogs.h"
#include "kit/graphics/graphics.h"
#include "kit/renderer/d3d_interface.h"
#include "kit/widgets/widget_manager.h"
#include "platform/message_box.h"
#include "platform/registry/registry.h"
#include "platform/win32/windows/message_queue.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Kit {

std::vector<std::pair<std::string, int>> KitAppBase::DemoMarkerListItems() const
{
    std::vector<std::pair<std::string, int>> items;
    for (const auto& [name, tick] : mDemoMarkers) {
        if (tick <= mUpdateCount)
            continue;
        // Time left from the marker to the end, in 64 bits; a marker past the end has none left.
        const long long t = std::max(0LL, (static_cast<long long>(mDemoEndTick) - tick) * mFrameTime);
        char time[64];
        std::snprintf(time, sizeof time, " (%02lld:%02lld:%02lld)", t / 3600000, (t / 60000) % 60, (t / 1000) % 60);
        items.emplace_back(name + time, tick);
    }
    return items;
}

int KitAppBase::DemoJumpTargetForTime(const std::string& text) const
{
    // As strtok splits it: empty parts between colons are skipped. A stored text of many long
    // parts is held to a bound far beyond any demo instead of overflowing.
    constexpr long long max_seconds = 1LL << 40;
    long long seconds = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(':', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            seconds = std::clamp(seconds * 60 + std::atoi(text.substr(start, end - start).c_str()), -max_seconds,
                                 max_seconds);
        start = end + 1;
    }
    const int frame = mFrameTime > 0 ? mFrameTime : 1;
    const long long target = mDemoEndTick - (seconds + 1) * 1000 / frame;
    constexpr long long lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(target, lowest, highest));
}

namespace {

std::string jump_time_key(const std::string& reg_key) { return "SOFTWARE\\" + reg_key; }

}  // namespace

// "DemoJumpTime" is read and written directly: it belongs to the one watching the replay, not to
// the recorded run.
std::string KitAppBase::ReadDemoJumpTime()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, jump_time_key(mRegKey).c_str(), 0,
                      KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return std::string();
    char text[1001] = {};
    DWORD type = 0, size = 1000;
    const bool ok = RegQueryValueExA(key, "DemoJumpTime", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) ==
                    ERROR_SUCCESS;
    RegCloseKey(key);
    if (!ok)
        return std::string();
    return std::string(text, strnlen(text, size));
}

void KitAppBase::WriteDemoJumpTime(const std::string& text)
{
    HKEY key = nullptr;
    const std::string path = jump_time_key(mRegKey);
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &key) !=
            ERROR_SUCCESS &&
        RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, "Key", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    // The text entered is at most 499 characters; its terminator is stored with it.
    const std::string stored = text.substr(0, 499);
    RegSetValueExA(key, "DemoJumpTime", 0, REG_SZ, reinterpret_cast<const BYTE*>(stored.c_str()),
                   static_cast<DWORD>(stored.size() + 1));
    RegCloseKey(key);
}

}  // namespace Kit

namespace Kit {

int KitAppBase::RunDemoDialog(DemoDialog& dialog)
{
    DemoDialog* outer = mDemoDialog;
    mDemoDialog = &dialog;
    while (!dialog.mClosed && !mShutdown) {
        MSG msg;
        while (!dialog.mClosed && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (dialog.mClosed)
            break;
        if (Image* screen = mD3DInterface ? mD3DInterface->GetScreenImage() : nullptr) {
            Graphics g(screen);
            dialog.Draw(g, EnsureOverlayFont());
            mD3DInterface->Present(nullptr);
        }
        mClock->Sleep(10);
    }
    mDemoDialog = outer;
    // The time the dialog was open is not owed to updates.
    RestartUpdateTimer();
    mWidgetManager->MarkAllDirty();
    return dialog.mClosed ? dialog.mResult : IDCANCEL;
}

int KitAppBase::ShowMarkerListDialog()
{
    MarkerListDialog dialog(this);
    return RunDemoDialog(dialog);
}

int KitAppBase::ShowJumpToTimeDialog()
{
    JumpToTimeDialog dialog(this);
    return RunDemoDialog(dialog);
}

}  // namespace Kit
