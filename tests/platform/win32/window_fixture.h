#pragma once
// A recording window procedure and a fixture that creates windows in a clean window layer.
#include "platform/win32/input/input.h"
#include "platform/win32/windows/message_queue.h"
#include "platform/win32/windows/window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace win32_test {

struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

inline std::vector<Seen>& seen()
{
    static std::vector<Seen> s;
    return s;
}

inline LRESULT record_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    seen().push_back(Seen{hwnd, msg, wparam, lparam});
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// Messages of one kind the recording procedure saw.
inline std::vector<Seen> seen_of(UINT message)
{
    std::vector<Seen> out;
    for (const auto& s : seen())
        if (s.message == message)
            out.push_back(s);
    return out;
}

// Lock files and wake-up sockets of this test program live in a temporary folder, which is its
// user-data and runtime folder.
inline const std::string& user_data_home()
{
    static test_support::TempDir dir;
    static bool set = (setenv("XDG_DATA_HOME", dir.path().c_str(), 1), setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1),
                       true);
    (void)set;
    return dir.path().native();
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        user_data_home();
        static bool registered = false;
        if (!registered) {
            WNDCLASSW plain{};
            plain.lpfnWndProc = record_proc;
            plain.lpszClassName = L"TestPlain";
            ASSERT_NE(RegisterClassW(&plain), 0);
            WNDCLASSW dbl = plain;
            dbl.style = CS_DBLCLKS;
            dbl.lpszClassName = L"TestDouble";
            ASSERT_NE(RegisterClassW(&dbl), 0);
            registered = true;
        }
        platform::clear_message_queue();
        ReleaseCapture();
        seen().clear();
    }

    void TearDown() override
    {
        for (HWND h : windows_)
            DestroyWindow(h);
        platform::clear_message_queue();
        platform::set_window_clock(nullptr);
    }

    HWND make(const wchar_t* cls = L"TestPlain", DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU, int x = 100,
              int y = 50, int w = 406, int h = 332)
    {
        HWND hwnd = CreateWindowExW(0, cls, L"Test", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
        if (hwnd)
            windows_.push_back(hwnd);
        return hwnd;
    }

    // Every queued message, in order.
    std::vector<MSG> drain(HWND hwnd = nullptr)
    {
        std::vector<MSG> out;
        MSG m;
        while (PeekMessageW(&m, hwnd, 0, 0, PM_REMOVE) && out.size() < 1000) {
            if (m.message == WM_PAINT) {
                DispatchMessageW(&m);  // the default procedure validates
                continue;
            }
            out.push_back(m);
        }
        return out;
    }

    std::vector<HWND> windows_;
};

}  // namespace win32_test
