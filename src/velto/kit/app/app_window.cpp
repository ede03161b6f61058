// The application's main window: the procedure hook that may refuse a close, and the window
// fitted into and centred on the desktop's work area.
#include "platform/win32/input/input.h"
#include "velto/kit/app/app.h"
#include "velto/kit/app/detail/app_impl.h"
#include "velto/kit/app/window_screens.h"
#include "velto/kit/config/app_values.h"

namespace velto::kit {

void App::MakeWindow()
{
    KitAppBase::MakeWindow();
    if (mShutdown || !mHWnd)
        return;
    // After a change of screen mode the controls are placed again.
    if (auto* screens = dynamic_cast<WindowScreens*>(screen_system()))
        screens->place_controls();

    // A window that carries the hook already keeps the procedure it replaced: saving the hook as
    // its own predecessor would loop for ever.
    const auto hook = reinterpret_cast<LONG_PTR>(&App::window_proc);
    if (GetWindowLongPtrW(mHWnd, GWLP_WNDPROC) != hook)
        impl_->previous_window_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(mHWnd, GWLP_WNDPROC, hook));
    impl_->hooked_window = mHWnd;

    // Hover and leave notifications for the screen system's tooltips.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, mHWnd, HOVER_DEFAULT};
    TrackMouseEvent(&track);

    if (!mIsWindowed)
        return;
    // While the property window is used the window goes back where the developer left it.
    AppDeveloperTools* tools = developer_tools();
    if (app_save_window_pos() && tools && tools->property_window_shown())
        restore_window_position();
    else
        centre_window();
}

void App::centre_window()
{
    if (!mHWnd)
        return;
    RECT work{0, 0, 0, 0};
    RECT window{0, 0, 0, 0};
    RECT client{0, 0, 0, 0};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) || !GetWindowRect(mHWnd, &window) ||
        !GetClientRect(mHWnd, &client))
        return;
    const int work_width = work.right - work.left;
    const int work_height = work.bottom - work.top;
    int width = window.right - window.left;
    int height = window.bottom - window.top;
    const int client_width = client.right - client.left;
    const int client_height = client.bottom - client.top;
    const int frame_width = width - client_width;
    const int frame_height = height - client_height;

    if (width > work_width && client_width > 0) {
        width = work_width;
        height = client_height * (width - frame_width) / client_width + frame_height;
    }
    if (height > work_height && client_height > 0) {
        height = work_height;
        width = client_width * (height - frame_height) / client_height + frame_width;
    }
    SetWindowPos(mHWnd, nullptr, work.left + (work_width - width) / 2, work.top + (work_height - height) / 2, width,
                 height, SWP_NOZORDER);
}

LRESULT App::window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    auto* base = reinterpret_cast<Kit::KitAppBase*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    App* app = dynamic_cast<App*>(base);
    if (!app || !app->impl_ || !app->impl_->previous_window_proc)
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    if (msg == WM_CLOSE && wparam == 0 && !app->can_close())
        return 0;
    const LRESULT result = CallWindowProcW(app->impl_->previous_window_proc, hwnd, msg, wparam, lparam);
    if (auto* screens = dynamic_cast<WindowScreens*>(app->screen_system()))
        screens->handle_window_message(msg, wparam, lparam);
    if (msg == WM_KEYDOWN)
        app->developer_key_down(static_cast<int>(wparam));
    return result;
}

}  // namespace velto::kit
