#pragma once
// What the headless OpenGL tests share: a hidden OpenGL window known to the window layer,
// the pre-transformed vertex, and the read-back of a device's render target.
#include "platform/d3d9/d3d9.h"
#include "platform/win32/windows/window.h"
#include "platform/win32/windows/window_handle.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace d3d9_test {

// A hidden OpenGL window of the given size with its window handle. Opening fails the test
// (never skips it) when the video driver or OpenGL is missing.
struct HiddenGlWindow {
    void open(int width, int height)
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        video = true;
        window = SDL_CreateWindow("d3d", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        hwnd = platform::register_sdl_window(window);
    }
    void close()
    {
        if (hwnd)
            platform::unregister_window(hwnd);
        if (window)
            SDL_DestroyWindow(window);
        if (video)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        hwnd = nullptr;
        window = nullptr;
        video = false;
    }

    SDL_Window* window = nullptr;
    HWND hwnd = nullptr;
    bool video = false;
};

// A window of a class with the default procedure (registered by the first call), at the screen's
// corner; null when none is made.
inline HWND make_window(const wchar_t* title, DWORD style, int width, int height)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"D3dTestWindow";
    RegisterClassW(&wc);
    return CreateWindowExW(0, L"D3dTestWindow", title, style, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
}

// A device drawing into the window, presenting at once (no waiting for the display's refresh), its
// back buffer the window's size in the desktop's format; `params` receives what it was made with.
inline HRESULT make_device(IDirect3D9* d3d, HWND hwnd, D3DPRESENT_PARAMETERS& params, IDirect3DDevice9** device)
{
    params = D3DPRESENT_PARAMETERS{};
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = hwnd;
    params.BackBufferFormat = D3DFMT_UNKNOWN;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, device);
}

// Pre-transformed vertex with a colour and one texture coordinate set.
struct TlVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};
constexpr DWORD kTlFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The pixels of a 32-bit render target; `width` receives its row length.
inline std::vector<std::uint32_t> read_render_target(IDirect3DDevice9* device, UINT& width)
{
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* copy = nullptr;
    D3DSURFACE_DESC desc{};
    std::vector<std::uint32_t> pixels;
    EXPECT_EQ(device->GetRenderTarget(0, &target), D3D_OK);
    if (!target)
        return pixels;
    target->GetDesc(&desc);
    EXPECT_EQ(
        device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr),
        D3D_OK);
    EXPECT_EQ(device->GetRenderTargetData(target, copy), D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    width = desc.Width;
    for (UINT y = 0; y < desc.Height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch;
        for (UINT x = 0; x < desc.Width; ++x) {
            std::uint32_t p;
            std::memcpy(&p, row + 4 * x, 4);
            pixels.push_back(p);
        }
    }
    copy->UnlockRect();
    copy->Release();
    target->Release();
    return pixels;
}

}  // namespace d3d9_test
