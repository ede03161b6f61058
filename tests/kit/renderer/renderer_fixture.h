#pragma once
// A test application whose renderer is the real one, set up on a hidden OpenGL window on the
// headless adapter, with read-back of what reached the render target.
#include "d3d/device.h"
#include "kit/app/app_test_fixture.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/renderer/d3d_image.h"
#include "kit/renderer/d3d_interface.h"
#include "kit/renderer/texture_data.h"
#include "platform/d3d9/gl_test_support.h"
#include "platform/d3d9/test_hooks.h"
#include "platform/win32/windows/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace renderer_test {

// A frameless hidden window of the window layer, the size of its client area.
struct TestWindow {
    void open(int width, int height)
    {
        static const bool registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.lpszClassName = L"RendererTest";
            return RegisterClassW(&wc) != 0;
        }();
        (void)registered;
        hwnd = CreateWindowExW(0, L"RendererTest", L"renderer", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
    }
    void close()
    {
        if (hwnd)
            DestroyWindow(hwnd);
        hwnd = nullptr;
    }
    HWND hwnd = nullptr;
};

// Records the state calls the device receives while it lives.
struct StateCalls {
    explicit StateCalls(IDirect3DDevice9* d) : device(d) { platform::d3d9::test::record_calls(device, &calls); }
    ~StateCalls() { platform::d3d9::test::record_calls(device, nullptr); }
    IDirect3DDevice9* device;
    std::vector<platform::d3d9::test::Call> calls;
};

class RendererTest : public ::testing::Test {
protected:
    // Window size and logical size; tests that need others call open() themselves.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open(200, 150, 200, 150)); }
    void TearDown() override { close(); }

    void open(int windowWidth, int windowHeight, int logicalWidth, int logicalHeight, bool stretch = true)
    {
        close();
        app_test::use_temporary_user_data();
        app = std::make_unique<app_test::TestApp>();
        delete app->mD3DInterface;
        app->renderer = nullptr;
        renderer = new Kit::D3DInterface(app.get());
        app->mD3DInterface = renderer;
        app->mWidth = logicalWidth;
        app->mHeight = logicalHeight;
        app->mStretchToWindow = stretch;
        ASSERT_NO_FATAL_FAILURE(gl.open(windowWidth, windowHeight));
        ASSERT_TRUE(renderer->Setup(gl.hwnd, true));
        screen = static_cast<Kit::D3dScreenImage*>(renderer->GetScreenImage());
        ASSERT_NE(screen, nullptr);
    }

    void close()
    {
        images.clear();
        app.reset();
        renderer = nullptr;
        screen = nullptr;
        gl.close();
    }

    IDirect3DDevice9* device() const { return renderer->GetDevice()->get_direct3d_device(); }

    // A software image of the given pixels, owned by the fixture (destroyed before the renderer).
    Kit::MemoryImage* image(int width, int height, const std::vector<std::uint32_t>& pixels, int textureFlags = 0)
    {
        images.push_back(std::make_unique<Kit::MemoryImage>(app.get()));
        Kit::MemoryImage* m = images.back().get();
        m->SetBits(pixels.data(), width, height);
        m->mTextureFlags = textureFlags;
        return m;
    }
    Kit::MemoryImage* solid(int width, int height, std::uint32_t argb, int textureFlags = 0)
    {
        return image(width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, argb),
                     textureFlags);
    }

    // The current render target's pixels, alpha dropped.
    void read()
    {
        pixels = d3d9_test::read_render_target(device(), read_width);
        for (auto& p : pixels)
            p &= 0xFFFFFFu;
    }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * read_width + x]; }

    TestWindow gl;
    std::unique_ptr<app_test::TestApp> app;
    Kit::D3DInterface* renderer = nullptr;
    Kit::D3dScreenImage* screen = nullptr;
    std::vector<std::unique_ptr<Kit::MemoryImage>> images;
    std::vector<std::uint32_t> pixels;
    UINT read_width = 0;
};

inline int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

// Colour channels within `tolerance` of each other.
inline ::testing::AssertionResult near_rgb(std::uint32_t actual, std::uint32_t expected, int tolerance)
{
    for (int shift : {16, 8, 0})
        if (std::abs(channel(actual, shift) - channel(expected, shift)) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    return ::testing::AssertionSuccess();
}

}  // namespace renderer_test
