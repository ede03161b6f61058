#pragma once
// The renderer on a hidden window of the headless OpenGL device (offscreen video driver, llvmpipe),
// for benchmarks that draw whole frames through it, and the one instance of a program's screen
// that its benchmarks share and that main drops before the benchmark library shuts down.
#include "kit/renderer/d3d_interface.h"
#include "platform/win32/windows/window.h"
#include "side_by_side.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

namespace bench {

struct HeadlessRenderer {
    HeadlessRenderer(const wchar_t* windowClass, int width, int height)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = windowClass;
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, windowClass, L"bench", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr,
                               nullptr);
        renderer = std::make_unique<Kit::D3DInterface>(nullptr);
        renderer->mWidth = width;
        renderer->mHeight = height;
        ok = hwnd && renderer->Setup(hwnd, true);
    }
    ~HeadlessRenderer()
    {
        renderer.reset();
        if (hwnd)
            DestroyWindow(hwnd);
    }
    HeadlessRenderer(const HeadlessRenderer&) = delete;
    HeadlessRenderer& operator=(const HeadlessRenderer&) = delete;

    // Ends the frame; llvmpipe draws when flushed, so the frame is done when its pixels are.
    void present()
    {
        renderer->Present(nullptr);
        glFinish();
    }

    HWND hwnd = nullptr;
    std::unique_ptr<Kit::D3DInterface> renderer;
    bool ok = false;
};

// The program's one screen of type Screen (which has a HeadlessRenderer `headless`), made on first
// use; main resets the slot before benchmark::Shutdown.
template <class Screen>
std::unique_ptr<Screen>& screen_slot()
{
    static std::unique_ptr<Screen> screen;
    return screen;
}

// The shared screen, or null when no device could be made.
template <class Screen>
Screen* shared_screen()
{
    auto& s = screen_slot<Screen>();
    if (!s)
        s = std::make_unique<Screen>();
    return s->headless.ok ? s.get() : nullptr;
}

// The main of a program whose benchmarks share one screen: the shared main, with the screen
// dropped while the device layer still exists.
template <class Screen>
int run_benchmarks_with_shared_screen(int argc, char** argv)
{
    return run_main(argc, argv, [] { screen_slot<Screen>().reset(); });
}

}  // namespace bench
