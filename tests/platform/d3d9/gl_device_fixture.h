#pragma once
// A hidden 800x600 OpenGL window with a Direct3D device on it, and helpers to draw
// pre-transformed quads and read the render target back pixel by pixel.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/gl_test_support.h"
#include "platform/d3d9/test_hooks.h"
#include "platform/win32/windows/window_handle.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace d3d9_test {

class GlDevice : public ::testing::Test {
protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(gl.open(kWidth, kHeight));
        window = gl.window;
        hwnd = gl.hwnd;
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        ASSERT_EQ(make_device(d3d, hwnd, params, &device), D3D_OK);
        // Plain 2D drawing: no lighting, no culling, the diffuse colour through stage 0.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetFVF(kTlFvf);
    }

    void TearDown() override
    {
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
        gl.close();
    }

    // A screen-aligned quad from (x0, y0) to (x1, y1) with texture coordinates 0..1.
    void draw_quad(float x0, float y0, float x1, float y1, D3DCOLOR color, float u1 = 1.0f, float v1 = 1.0f)
    {
        const TlVertex quad[4] = {{x0, y0, 0, 1, color, 0, 0},
                                  {x1, y0, 0, 1, color, u1, 0},
                                  {x0, y1, 0, 1, color, 0, v1},
                                  {x1, y1, 0, 1, color, u1, v1}};
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TlVertex)), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
    }

    // The render target read back as 0xAARRGGBB words, rows top first.
    std::vector<std::uint32_t> read_back() { return read_render_target(device, width_read); }

    std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * width_read + static_cast<std::size_t>(x)];
    }

    IDirect3DTexture9* make_texture(UINT w, UINT h, D3DFORMAT format, const void* texels, UINT bytes_per_pixel)
    {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < h; ++y)
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                        static_cast<const std::uint8_t*>(texels) + static_cast<std::size_t>(y) * w * bytes_per_pixel,
                        w * bytes_per_pixel);
        EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
        return texture;
    }

    HiddenGlWindow gl;
    SDL_Window* window = nullptr;
    HWND hwnd = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS params{};
    UINT width_read = 0;
};

// Opaque colours the drawing tests fill and read back.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

}  // namespace d3d9_test
