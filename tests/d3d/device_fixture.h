#pragma once
// A hidden 800x600 OpenGL window, the layer started on the headless adapter, and a
// Device created on the window from a windowed mode request. Every step asserts: without
// OpenGL the tests fail, they never pass silently.
#include "d3d/d3d.h"
#include "d3d/device.h"
#include "d3d/device_mode.h"
#include "platform/d3d9/gl_test_support.h"
#include "platform/d3d9/test_hooks.h"

#include <gtest/gtest.h>

#include <vector>

namespace d3d_test {

using d3d9_test::kTlFvf;
using d3d9_test::TlVertex;

// Records the state calls a device receives while it lives.
struct CallRecorder {
    explicit CallRecorder(IDirect3DDevice9* d) : device(d) { platform::d3d9::test::record_calls(device, &calls); }
    ~CallRecorder() { platform::d3d9::test::record_calls(device, nullptr); }
    IDirect3DDevice9* device;
    std::vector<platform::d3d9::test::Call> calls;
};

class DeviceTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(gl.open(kWidth, kHeight));
        hwnd = gl.hwnd;
        velto::g::d3d::init();
        ASSERT_NE(velto::g::d3d::direct3d(), nullptr);
    }

    void TearDown() override
    {
        device.reset();
        velto::g::d3d::exit();
        gl.close();
    }

    velto::g::d3d::DeviceModeRequest windowed_request() const
    {
        velto::g::d3d::DeviceModeRequest request;
        request.window = hwnd;
        request.width = kWidth;
        request.height = kHeight;
        request.full_screen = 0;
        request.back_buffer_preference = 3;
        request.depth_preference = 0;
        return request;
    }

    // Chooses a windowed mode and creates the device on it.
    void create_device()
    {
        mode.create(windowed_request());
        device.reset(new velto::g::d3d::Device);
        device->create(mode);
        ASSERT_NE(device->get_direct3d_device(), nullptr);
    }

    IDirect3DDevice9* d3d_device() const { return device->get_direct3d_device(); }

    // Draws a pre-transformed quad from (x0, y0) to (x1, y1) with texture coordinates 0..1.
    void draw_quad(float x0, float y0, float x1, float y1, D3DCOLOR color)
    {
        const TlVertex quad[4] = {{x0, y0, 0, 1, color, 0, 0},
                                  {x1, y0, 0, 1, color, 1, 0},
                                  {x0, y1, 0, 1, color, 0, 1},
                                  {x1, y1, 0, 1, color, 1, 1}};
        if (device->get_fvf() != kTlFvf)
            device->set_fvf(kTlFvf);
        device->begin_scene();
        device->draw_primitive_up(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TlVertex));
        device->end_scene();
    }

    std::vector<std::uint32_t> read_back() { return d3d9_test::read_render_target(d3d_device(), width_read); }
    std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * width_read + static_cast<std::size_t>(x)];
    }

    d3d9_test::HiddenGlWindow gl;
    HWND hwnd = nullptr;
    velto::g::d3d::DeviceMode mode;
    std::unique_ptr<velto::g::d3d::Device> device;
    UINT width_read = 0;
};

}  // namespace d3d_test
