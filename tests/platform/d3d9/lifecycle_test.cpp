// Device life: presentation parameters, scenes, lost and reset devices, the reset rules for
// default-pool resources, failing creations, reference counts and copies between surfaces.
#include "platform/d3d9/gl_device_fixture.h"
#include "platform/win32/process/termination.h"
#include "platform/win32/windows/window.h"
#include "support/bounded_child.h"

#include <epoxy/gl.h>

namespace d3d9_test {
namespace {

using Lifecycle = GlDevice;
using platform::d3d9::test::Health;

TEST_F(Lifecycle, WindowedDeviceTakesTheWindowSizeAndDesktopFormat)
{
    EXPECT_EQ(params.BackBufferWidth, 800u);
    EXPECT_EQ(params.BackBufferHeight, 600u);
    EXPECT_EQ(params.BackBufferFormat, D3DFMT_X8R8G8B8);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 800u);
    EXPECT_EQ(desc.Usage, DWORD(D3DUSAGE_RENDERTARGET));
    // Not made lockable: locking it fails.
    D3DLOCKED_RECT locked;
    EXPECT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3DERR_INVALIDCALL);
    back->Release();
    D3DVIEWPORT9 vp;
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 800u);
    EXPECT_EQ(vp.Height, 600u);
}

TEST_F(Lifecycle, ScenesDoNotNestAndDrawingNeedsOne)
{
    EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    const TlVertex tri[3] = {};
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(TlVertex)), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(Lifecycle, LostDeviceReportsLossThenNeedsAResetWithoutDefaultPoolResources)
{
    IDirect3DTexture9* video = nullptr;
    IDirect3DTexture9* managed = nullptr;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &video, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetTexture(0, managed);

    platform::d3d9::test::set_health(device, Health::Lost);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Reset(&params), D3DERR_DEVICELOST);
    // Drawing while lost does nothing and reports nothing.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);

    platform::d3d9::test::set_health(device, Health::NotReset);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(platform::d3d9::test::live_default_pool_resources(device), 1);
    EXPECT_EQ(device->Reset(&params), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    video->Release();
    EXPECT_EQ(platform::d3d9::test::live_default_pool_resources(device), 0);
    ASSERT_EQ(device->Reset(&params), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    // A reset returns the states to their defaults and unbinds the textures.
    DWORD value = 1;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, 0u);
    IDirect3DBaseTexture9* bound = reinterpret_cast<IDirect3DBaseTexture9*>(1);
    device->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    // The managed texture survived and still works.
    D3DLOCKED_RECT locked;
    EXPECT_EQ(managed->LockRect(0, &locked, nullptr, 0), D3D_OK);
    managed->UnlockRect(0);
    managed->Release();
}

TEST_F(Lifecycle, ResetFailsWhileTheBackBufferIsStillHeld)
{
    IDirect3DSurface9* back = nullptr;
    device->GetRenderTarget(0, &back);
    EXPECT_EQ(device->Reset(&params), D3DERR_INVALIDCALL);
    back->Release();
    EXPECT_EQ(device->Reset(&params), D3D_OK);
}

TEST_F(Lifecycle, CreationFailuresAreInjectedAndCounted)
{
    platform::d3d9::test::fail_resource_creation(device, 2);
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVertexBuffer9* buffer = nullptr;
    EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3DERR_OUTOFVIDEOMEMORY);
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
    buffer->Release();

    platform::d3d9::test::fail_device_creation(d3d, 1);
    IDirect3DDevice9* second = nullptr;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &second),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(second, nullptr);
}

TEST_F(Lifecycle, SurfacesTooLargeToHoldAreRefusedNotMadeWithAWrappedPitch)
{
    // Rows of 0x40000000 or more four-byte pixels wrap a 32-bit row size around to almost nothing.
    struct Case {
        UINT width, height;
    };
    for (const Case c : {Case{0x40000001u, 1u}, Case{0x40000000u, 2u}}) {
        IDirect3DSurface9* plain = nullptr;
        EXPECT_TRUE(FAILED(device->CreateOffscreenPlainSurface(c.width, c.height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                               &plain, nullptr)))
            << c.width << "x" << c.height;
        EXPECT_EQ(plain, nullptr);
    }
    // GL cannot make targets above its limit; a failure must not come back as a usable surface.
    IDirect3DSurface9* target = nullptr;
    EXPECT_EQ(device->CreateRenderTarget(0x100000u, 4, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &target, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(target, nullptr);
    IDirect3DSurface9* depth = nullptr;
    EXPECT_EQ(
        device->CreateDepthStencilSurface(4, 0x100000u, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr),
        D3DERR_INVALIDCALL);
    EXPECT_EQ(depth, nullptr);

    // A surface that fits is made, and its rows are as long as its width says.
    IDirect3DSurface9* fits = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(300, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &fits, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(fits->LockRect(&locked, nullptr, 0), D3D_OK);
    EXPECT_GE(locked.Pitch, 300 * 4);
    fits->UnlockRect();
    fits->Release();
}

TEST_F(Lifecycle, ViewportMustLieInsideTheRenderTarget)
{
    struct Case {
        D3DVIEWPORT9 viewport;
        HRESULT result;
    };
    const Case cases[] = {
        {{0, 0, 800, 600, 0.0f, 1.0f}, D3D_OK},
        {{10, 20, 790, 580, 0.0f, 1.0f}, D3D_OK},
        {{1, 0, 800, 600, 0.0f, 1.0f}, D3DERR_INVALIDCALL},
        // Corners whose sums wrap past 32 bits are outside too.
        {{0xFFFFFFFFu, 0, 2, 600, 0.0f, 1.0f}, D3DERR_INVALIDCALL},
        {{0, 0xFFFFFF00u, 800, 0x101, 0.0f, 1.0f}, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases) {
        const D3DVIEWPORT9 before{3, 4, 5, 6, 0.0f, 1.0f};
        ASSERT_EQ(device->SetViewport(&before), D3D_OK);
        EXPECT_EQ(device->SetViewport(&c.viewport), c.result) << c.viewport.X << "," << c.viewport.Y;
        D3DVIEWPORT9 now{};
        ASSERT_EQ(device->GetViewport(&now), D3D_OK);
        const D3DVIEWPORT9& expected = c.result == D3D_OK ? c.viewport : before;
        EXPECT_EQ(now.X, expected.X);
        EXPECT_EQ(now.Y, expected.Y);
        EXPECT_EQ(now.Width, expected.Width);
        EXPECT_EQ(now.Height, expected.Height);
    }
}

TEST_F(Lifecycle, StateCallsAreRecordedForTests)
{
    std::vector<platform::d3d9::test::Call> calls;
    platform::d3d9::test::record_calls(device, &calls);
    device->SetRenderState(D3DRS_ZENABLE, 0);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    device->SetSamplerState(2, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    platform::d3d9::test::record_calls(device, nullptr);
    device->SetRenderState(D3DRS_ZENABLE, 1);
    const std::vector<platform::d3d9::test::Call> expected = {
        {"SetRenderState", D3DRS_ZENABLE, 0, 0},
        {"SetTextureStageState", 1, D3DTSS_COLOROP, D3DTOP_ADD},
        {"SetSamplerState", 2, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR}};
    EXPECT_EQ(calls, expected);
}

TEST_F(Lifecycle, ReferenceCountsKeepBoundResourcesAlive)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 3u);  // 4x4, 2x2, 1x1
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(2, &desc);
    EXPECT_EQ(desc.Width, 1u);
    device->SetTexture(0, texture);
    EXPECT_EQ(texture->AddRef(), 3u);
    EXPECT_EQ(texture->Release(), 2u);
    EXPECT_EQ(texture->Release(), 1u);  // the device still holds it
    device->SetTexture(0, nullptr);
}

TEST_F(Lifecycle, SystemMemoryTextureReachesVideoMemoryThroughUpdateTexture)
{
    IDirect3DTexture9* system = nullptr;
    IDirect3DTexture9* video = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &system, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &video, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(system->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                             y * locked.Pitch)[x] = 0xFF00FF00;
    system->UnlockRect(0);
    EXPECT_EQ(device->SetTexture(0, system), D3DERR_INVALIDCALL);  // system memory cannot be drawn from
    ASSERT_EQ(device->UpdateTexture(system, video), D3D_OK);
    device->SetTexture(0, video);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    draw_quad(4.5f, 4.5f, 6.5f, 6.5f, 0xFFFFFFFF);
    const auto pixels = read_back();
    EXPECT_EQ(at(pixels, 5, 5), 0xFF00FF00u);
    EXPECT_EQ(at(pixels, 7, 5), 0xFF0000FFu);
    device->SetTexture(0, nullptr);
    video->Release();
    system->Release();
}

TEST_F(Lifecycle, StretchRectCopiesBetweenRenderTargets)
{
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(4, 4, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &target, nullptr),
              D3D_OK);
    ASSERT_EQ(device->ColorFill(target, nullptr, 0xFFAA5500), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    device->GetRenderTarget(0, &back);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    const RECT dest{10, 20, 18, 28};
    ASSERT_EQ(device->StretchRect(target, nullptr, back, &dest, D3DTEXF_POINT), D3D_OK);
    // A lockable render target reads back through LockRect.
    D3DLOCKED_RECT locked;
    ASSERT_EQ(target->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<std::uint32_t*>(locked.pBits), 0xFFAA5500u);
    target->UnlockRect();
    back->Release();
    const auto pixels = read_back();
    EXPECT_EQ(at(pixels, 10, 20), 0xFFAA5500u);
    EXPECT_EQ(at(pixels, 17, 27), 0xFFAA5500u);
    EXPECT_EQ(at(pixels, 18, 27), 0xFF000000u);
    target->Release();
}

// The display the device's window is on goes away (a log-out ends the X server): from then on the
// device is lost for good. Nothing more is copied into the window, nothing is asked of it (a
// reset would take its size), drawing does nothing, and no new device or window is made there.
TEST_F(Lifecycle, ADeviceWhoseDisplayHasGoneIsLostForGood)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the loss is the process's for good
    EXPECT_FINISHES_IN_CHILD({
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        EXPECT_EQ(platform::d3d9::test::frames_presented(device), 2u);

        platform::note_display_lost();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
            draw_quad(0, 0, 8, 8, 0xFF00FF00);
            EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
            EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
            EXPECT_EQ(device->Reset(&params), D3DERR_DEVICELOST);
        }
        EXPECT_EQ(platform::d3d9::test::frames_presented(device), 2u);
        EXPECT_EQ(platform::d3d9::test::health(device), Health::Lost);

        IDirect3DDevice9* another = nullptr;
        D3DPRESENT_PARAMETERS again = params;
        EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &again, &another),
                  D3DERR_NOTAVAILABLE);
        EXPECT_EQ(another, nullptr);
        EXPECT_EQ(make_window(L"late", WS_POPUP, 8, 8), nullptr);
    });
    GTEST_FLAG_SET(death_test_style, "fast");
}

// Outside Present the device reads and draws through framebuffers of its own, never the window's:
// while the window's is bound, Mesa's software driver asks the display for the window's size at
// the first drawing after each swap, and a display gone meanwhile answers with whatever size the
// unanswered request leaves (buffers of gigabytes were allocated and cleared so).
TEST_F(Lifecycle, OutsidePresentNoFramebufferOfTheWindowStaysBound)
{
    const auto window_bound = [](const char* after) {
        GLint read = -1, draw = -1;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        EXPECT_NE(read, 0) << "read after " << after;
        EXPECT_NE(draw, 0) << "drawn after " << after;
    };
    window_bound("the device was made");
    draw_quad(0, 0, 8, 8, 0xFF00FF00);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    window_bound("a frame was presented");
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    window_bound("a clear after the frame");

    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(4, 4, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &target, nullptr),
              D3D_OK);
    IDirect3DSurface9* back = nullptr;
    device->GetRenderTarget(0, &back);
    ASSERT_EQ(device->StretchRect(target, nullptr, back, nullptr, D3DTEXF_POINT), D3D_OK);
    window_bound("a copy between surfaces");
    D3DLOCKED_RECT locked;
    ASSERT_EQ(target->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    target->UnlockRect();
    window_bound("a render target was locked");
    EXPECT_FALSE(read_back().empty());
    window_bound("the back buffer was read back");
    back->Release();
    target->Release();
}

// The window layer destroys a window while a device still draws into it (a screen-mode switch
// that destroys the old window first): the device moves its context to a window of its own, so
// it keeps drawing into its targets and frees its GL objects with its context current.
TEST(DeviceWindow, ADeviceOutlivingItsWindowKeepsDrawingAndIsFreedCleanly)
{
    HWND hwnd = make_window(L"d3d", WS_POPUP, 64, 48);
    ASSERT_NE(hwnd, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS params{};
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(make_device(d3d, hwnd, params, &device), D3D_OK);
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(
        device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
        D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);

    ASSERT_TRUE(DestroyWindow(hwnd));

    // Another window's context may be current meanwhile; the device makes its own current again.
    HWND other = make_window(L"other", WS_POPUP, 8, 8);
    ASSERT_NE(other, nullptr);
    SDL_GLContext other_context = SDL_GL_CreateContext(platform::sdl_window_of(other));
    ASSERT_NE(other_context, nullptr);

    UINT width = 0;
    std::vector<std::uint32_t> pixels = read_render_target(device, width);
    ASSERT_EQ(pixels.size(), 64u * 48u);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    pixels = read_render_target(device, width);
    ASSERT_EQ(pixels.size(), 64u * 48u);
    EXPECT_EQ(pixels[64 * 48 - 1], 0xFF00FF00u);

    target->Release();
    EXPECT_EQ(device->Release(), 0u);
    d3d->Release();
    SDL_GL_DeleteContext(other_context);
    DestroyWindow(other);
}

}  // namespace
}  // namespace d3d9_test
