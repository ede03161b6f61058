// The renderer's frame: state filtering, texture formats and pieces on the device, letterbox,
// render-target images, the drawn cursor, a lost device, and error reports.
#include "kit/app/developer_overlay.h"
#include "kit/renderer/cursor_image_drawer.h"
#include "kit/renderer/renderer_fixture.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <functional>
#include <random>

namespace renderer_test {
namespace {

using platform::d3d9::test::Call;
using platform::d3d9::test::Health;

// Keeps every recorded call except Present and TestCooperativeLevel, so only state and draw
// traffic is left to judge; an empty record gives an empty result.
std::vector<Call> state_calls(const std::vector<Call>& calls)
{
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.method != "Present" && c.method != "TestCooperativeLevel")
            out.push_back(c);
    return out;
}

// Each kind of draw is made three times on one context with one colour, and only the third is
// recorded; it must send the device nothing beyond a present or a cooperative-level check.
TEST_F(RendererTest, RedundantStateChangesNeverReachTheDevice)
{
    Kit::MemoryImage* picture = solid(16, 16, 0x80FF0000u);
    const Kit::TriangleVertex triangle[3] = {
        {60, 60, 0, 1, 0, 0, 0, 0, 0}, {70, 60, 0, 1, 1, 0, 0, 0, 0}, {60, 70, 0, 1, 0, 1, 0, 0, 0}};
    // The draws are named so a failure reports which one leaked a call; `picture` and `triangle`
    // are captured by reference and outlive the whole loop.
    const std::pair<const char*, std::function<void(Kit::Graphics&)>> draws[] = {
        {"fill", [](Kit::Graphics& g) { g.FillRect(1, 1, 5, 5); }},
        {"blit", [&](Kit::Graphics& g) { g.DrawImage(picture, 20, 20); }},
        {"sub-pixel blit", [&](Kit::Graphics& g) { g.DrawImageF(picture, 40.5f, 20.0f); }},
        {"stretch", [&](Kit::Graphics& g) { g.DrawImage(picture, 30, 40, 32, 8); }},
        {"rotated", [&](Kit::Graphics& g) { g.DrawImageRotatedF(picture, 90, 90, 0.5, 8, 8); }},
        {"triangles", [&](Kit::Graphics& g) { g.DrawTrianglesTex(picture, triangle, 1); }},
    };
    for (const auto& [name, draw] : draws) {
        // A fresh context for each kind of draw, so every kind starts from the same colour and
        // context state rather than from what the previous kind left behind.
        Kit::Graphics g(screen);
        g.SetColor(Kit::Color(10, 20, 30));
        // The first draw of a frame applies the scene's state block; the next one the context's
        // own alpha settings again.
        draw(g);
        draw(g);
        // Recording starts here and stops when the recorder is destroyed at the end of the
        // iteration, so only the third draw is captured.
        StateCalls recorder(device());
        draw(g);
        const auto calls = state_calls(recorder.calls);
        // Google Test evaluates the streamed message only when the expectation fails, so
        // `calls.front()` is read only when `calls` holds at least one call.
        EXPECT_TRUE(calls.empty()) << name << ": " << calls.size() << " calls, the first " << calls.front().method
                                   << " " << calls.front().a << " " << calls.front().b;
    }
}

// Draw-primitive and triangle counts rise with each draw, while the render-state count rises only
// when a draw changes a state.
TEST_F(RendererTest, TheFrameStatisticsCountDrawsTrianglesAndStatesThatReachTheDevice)
{
    Kit::MemoryImage* picture = solid(16, 16, 0xFFFF0000u);
    Kit::Graphics g(screen);
    // The first fill and blit run before the counters are zeroed, so only the repeated pair below
    // is counted.
    screen->FillRect(Kit::Rect(1, 1, 5, 5), Kit::Color(0, 0, 255), Kit::DRAWMODE_ADDITIVE);
    g.DrawImage(picture, 20, 20);
    Kit::FrameStats& stats = renderer->GetFrameStats();
    // The counters are zeroed through the renderer's own reference, so the later draws count into
    // this same object.
    stats = Kit::FrameStats();
    screen->FillRect(Kit::Rect(1, 1, 5, 5), Kit::Color(0, 0, 255), Kit::DRAWMODE_ADDITIVE);
    g.DrawImage(picture, 20, 20);
    EXPECT_EQ(stats.mDrawPrimitives, 2);
    // Each rectangle is two triangles: one fill and one blit give 2 draws and 4 triangles.
    EXPECT_EQ(stats.mTriangles, 4);
    const int states = stats.mRenderStates;
    EXPECT_GT(states, 0);  // the additive fill and the blit blend differently
    g.DrawImage(picture, 40, 20);
    EXPECT_EQ(stats.mRenderStates, states);  // nothing changed for the second blit
    screen->DrawLine(0, 100, 50, 100, Kit::Color(255, 255, 255), Kit::DRAWMODE_NORMAL);
    // The second blit brought the totals to 3 draws and 6 triangles; the line adds a fourth draw
    // but no triangles.
    EXPECT_EQ(stats.mDrawPrimitives, 4);
    EXPECT_EQ(stats.mTriangles, 6);  // a line is no triangle
}

TEST_F(RendererTest, OnlyImagesOfPowerOfTwoSizesWrap)
{
    Kit::MemoryImage* odd = solid(100, 64, 0xFFFFFFFFu);
    Kit::MemoryImage* even = solid(128, 64, 0xFFFFFFFFu);
    Kit::Graphics g(screen);
    g.SetWrapU(true);
    g.SetWrapV(true);
    // Sampler stage 0 is read back from the device wrapper after each draw to see which addressing
    // mode the blit left in place.
    velto::g::d3d::Device* d = renderer->GetDevice();
    // A width of 100 is not a power of two, so both axes clamp, even V, whose 64 rows alone would
    // be a power of two.
    g.DrawImage(odd, 0, 0);
    EXPECT_EQ(d->get_sampler_state(0, D3DSAMP_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_CLAMP));
    EXPECT_EQ(d->get_sampler_state(0, D3DSAMP_ADDRESSV), static_cast<DWORD>(D3DTADDRESS_CLAMP));
    // 128 by 64 is a power of two on both axes, so the wrap the context asked for is kept.
    g.DrawImage(even, 0, 0);
    EXPECT_EQ(d->get_sampler_state(0, D3DSAMP_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_WRAP));
    EXPECT_EQ(d->get_sampler_state(0, D3DSAMP_ADDRESSV), static_cast<DWORD>(D3DTADDRESS_WRAP));
    g.DrawImageRotatedF(even, 0, 0, 0.3, 8, 8);  // transformed blits never wrap
    EXPECT_EQ(d->get_sampler_state(0, D3DSAMP_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_CLAMP));
}

TEST_F(RendererTest, OpaqueImagesUploadAsR5G6B5AndTranslucentOnesAsA8R8G8B8)
{
    Kit::MemoryImage* opaque = solid(8, 8, 0xFF336699u);
    Kit::MemoryImage* translucent = solid(8, 8, 0xFF336699u);
    // A single texel with alpha 0x80 is enough to make the whole image translucent.
    translucent->GetBits()[5] = 0x80336699u;
    translucent->BitsChanged();  // the flags are scanned again when the textures are made
    {
        Kit::Graphics g(screen);
        g.DrawImage(opaque, 0, 0);
        g.DrawImage(translucent, 10, 0);
    }
    // Reads the format of level 0 of the image's first piece; `at(0)` throws if no pieces were
    // made.
    auto format_of = [](Kit::MemoryImage* image) {
        D3DSURFACE_DESC desc{};
        image->mTextureData->mPieces.at(0).mTexture->GetLevelDesc(0, &desc);
        return desc.Format;
    };
    EXPECT_EQ(opaque->mTextureData->mPixelFormat, Kit::PixelFormat_R5G6B5);
    EXPECT_EQ(format_of(opaque), D3DFMT_R5G6B5);
    EXPECT_EQ(translucent->mTextureData->mPixelFormat, Kit::PixelFormat_A8R8G8B8);
    EXPECT_EQ(format_of(translucent), D3DFMT_A8R8G8B8);
    // What the memory report reads.
    int format = 0;
    std::int64_t bytes = 0;
    ASSERT_TRUE(Kit::GetTextureStats(opaque, &format, &bytes));
    EXPECT_EQ(format, Kit::PixelFormat_R5G6B5);
    // Eight by eight texels at two bytes each for R5G6B5 gives 128 bytes.
    EXPECT_EQ(bytes, 8 * 8 * 2);
}

TEST_F(RendererTest, PixelsOfAnImageOnTheDeviceAreReadFromItsTexture)
{
    Kit::MemoryImage* picture = solid(8, 8, 0xFF336699u);
    {
        Kit::Graphics g(screen);
        g.DrawImage(picture, 0, 0);
    }
    read();
    // Once the image is on the device, GetPixel returns the texture's 5-6-5 values, not the
    // 0x336699 that was set.
    const std::uint32_t onDevice = picture->GetPixel(3, 3).ToInt();
    EXPECT_NE(onDevice, 0xFF336699u);  // five and six bits a channel
    EXPECT_EQ(onDevice >> 24, 0xFFu);
    // A tolerance of 1 covers rounding between the texture read and the render target.
    EXPECT_TRUE(near_rgb(onDevice, at(3, 3), 1));
    // At least the 16-bit texture's 128 bytes; the image may report more memory than that.
    EXPECT_GE(picture->GetMemorySize(), 8 * 8 * 2);
}

TEST_F(RendererTest, PiecesLargerThanTheImageRepeatItsLastColumnAndRow)
{
    // With powers of two required, the 3 by 3 image must go into a 4 by 4 piece.
    Kit::GetTextureLimits().mPow2 = true;  // as on a device that wants powers of two
    const std::vector<std::uint32_t> bits = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u, 0xFF000005u,
                                             0xFF000006u, 0xFF000007u, 0xFF000008u, 0xFF000009u};
    // TextureFlagNo565 keeps the opaque image at 32 bits, so each texel can be compared exactly
    // with `bits`.
    Kit::MemoryImage* picture = image(3, 3, bits, Kit::TextureFlagNo565);
    ASSERT_TRUE(renderer->CreateImageTexture(picture));
    const Kit::TexturePiece& piece = picture->mTextureData->mPieces.at(0);
    ASSERT_EQ(piece.mWidth, 4);
    ASSERT_EQ(piece.mHeight, 4);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(piece.mTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Rows are stepped by `Pitch`, which may be wider than four bytes times the width.
    auto texel = [&](int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                      y * locked.Pitch)[x];
    };
    // Padding repeats the edge: texel (3,1) is `bits[1*3+2]`, which is 0xFF000006, and (3,3) is
    // `bits[8]`, which is 0xFF000009.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(texel(x, y), bits[static_cast<std::size_t>(std::min(y, 2)) * 3 + std::min(x, 2)])
                << x << "," << y;
    piece.mTexture->UnlockRect(0);
}

TEST_F(RendererTest, ChangedBitsAreUploadedAgainAndDrawnImagesLeaveTheSetWithTheirTextures)
{
    Kit::MemoryImage* picture = solid(8, 8, 0xFFFF0000u, Kit::TextureFlagNo565);
    {
        Kit::Graphics g(screen);
        g.DrawImage(picture, 0, 0);
    }
    // Drawing the image created its texture and added it to the renderer's image set.
    EXPECT_EQ(renderer->mImageSet.count(picture), 1u);
    // All 64 texels become blue; BitsChanged is what makes the next draw upload them again.
    std::fill_n(picture->GetBits(), 64, 0xFF0000FFu);
    picture->BitsChanged();
    {
        Kit::Graphics g(screen);
        g.DrawImage(picture, 0, 0);
    }
    read();
    // Blue at (4,4) shows that the second draw used the new upload and not the red texture made
    // first.
    EXPECT_EQ(at(4, 4), 0x0000FFu);
    // Removing the image drops both its texture data and its entry in the set.
    renderer->RemoveTextureImage(picture);
    EXPECT_EQ(picture->mTextureData, nullptr);
    EXPECT_EQ(renderer->mImageSet.count(picture), 0u);
}

// An 800 by 600 screen (4:3) scaled to the height of 1080 is 1440 wide; centring it gives left
// (1920-1440)/2 = 240 and right 240+1440 = 1680.
TEST_F(RendererTest, LetterboxOf800By600In1920By1080)
{
    ASSERT_NO_FATAL_FAILURE(open(1920, 1080, 800, 600, false));
    EXPECT_EQ(screen->mDestRect.left, 240);
    EXPECT_EQ(screen->mDestRect.top, 0);
    EXPECT_EQ(screen->mDestRect.right, 1680);
    EXPECT_EQ(screen->mDestRect.bottom, 1080);
    EXPECT_EQ(renderer->mPresentationRect.left, 240);
    EXPECT_EQ(renderer->mPresentationRect.right, 1680);

    // The logical screen lands in the rectangle.
    {
        Kit::Graphics g(screen);
        g.SetColor(Kit::Color(255, 255, 255));
        g.FillRect(0, 0, 800, 600);
    }
    screen->Finish();
    read();
    // Columns 239 and 1680 lie just outside the 1440-wide rectangle; 240 and 1679 are its first
    // and last columns.
    EXPECT_EQ(at(239, 540), 0x000000u);
    EXPECT_EQ(at(240, 540), 0xFFFFFFu);
    EXPECT_EQ(at(1679, 540), 0xFFFFFFu);
    EXPECT_EQ(at(1680, 540), 0x000000u);

    // After the present only the bars are cleared.
    renderer->GetDevice()->clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 0, 1.0f);
    ASSERT_TRUE(renderer->Present(nullptr));
    read();
    for (int y : {0, 540, 1079}) {
        EXPECT_EQ(at(0, y), 0x000000u);
        EXPECT_EQ(at(239, y), 0x000000u);
        EXPECT_EQ(at(1680, y), 0x000000u);
        EXPECT_EQ(at(1919, y), 0x000000u);
    }
    EXPECT_EQ(at(240, 540), 0xFFFFFFu);
    EXPECT_EQ(at(1679, 540), 0xFFFFFFu);
}

TEST_F(RendererTest, ScreenRectanglesOfOtherWindows)
{
    // Each case changes the display size and the stretch flag on the existing screen, then calls
    // Create again instead of reopening the window.
    struct Case {
        int windowWidth, windowHeight;
        bool stretch;
        RECT expected;
    } cases[] = {
        {1920, 1080, true, {0, 0, 1920, 1080}},   // the stretch flag fills the window
        {1280, 1024, false, {0, 0, 1280, 1024}},  // aspects 1.25 and 1.33 are close enough
        {800, 1000, false, {0, 200, 800, 800}},
    };
    for (const Case& c : cases) {
        renderer->mDisplayWidth = c.windowWidth;
        renderer->mDisplayHeight = c.windowHeight;
        screen->mStretchToWindow = c.stretch;
        // For 800 by 1000 without stretch, the width of 800 fixes the height at 600, so top is
        // (1000-600)/2 = 200 and bottom is 800.
        screen->Create(800, 600);
        EXPECT_EQ(screen->mDestRect.left, c.expected.left) << c.windowWidth;
        EXPECT_EQ(screen->mDestRect.top, c.expected.top) << c.windowWidth;
        EXPECT_EQ(screen->mDestRect.right, c.expected.right) << c.windowWidth;
        EXPECT_EQ(screen->mDestRect.bottom, c.expected.bottom) << c.windowWidth;
    }
}

TEST_F(RendererTest, RenderTargetImagesStartTransparentAndReadBackFromTheCard)
{
    Kit::RTImage target(renderer);
    target.Create(32, 32);
    ASSERT_TRUE(target.IsValid());
    {
        Kit::Graphics g(&target);
        g.SetColor(Kit::Color(0, 255, 0));
        g.FillRect(0, 0, 10, 10);
    }
    // The green fill reads back opaque, and the untouched texel (20,20) reads zero in every
    // channel, alpha included.
    EXPECT_EQ(target.GetPixel(5, 5).ToInt(), 0xFF00FF00u);
    EXPECT_EQ(target.GetPixel(20, 20).ToInt(), 0x00000000u);
    EXPECT_EQ(target.GetBits()[5 * 32 + 5], 0xFF00FF00u);
    {
        Kit::Graphics g(&target);
        // Half-transparent red, for checking how alpha and colour are stored in the target.
        g.SetColor(Kit::Color(255, 0, 0, 128));
        g.FillRect(20, 20, 10, 10);
    }
    EXPECT_EQ(target.GetPixel(5, 5).ToInt(), 0x00000000u);  // the second drawing started from nothing
    const Kit::Color half = target.GetPixel(25, 25);
    EXPECT_EQ(half.mAlpha, 128);  // alpha keeps the larger of source and target
    // The stored red is 255 scaled by 128/255, so about 128.
    EXPECT_NEAR(half.mRed, 128, 1);

    // Drawn onto the screen it shows what was drawn into it.
    {
        Kit::Graphics g(screen);
        // At (105,105) the target is transparent again and shows black; at (125,125) half red over
        // black gives about 0x800000.
        g.DrawImage(&target, 100, 100);
    }
    read();
    EXPECT_EQ(at(100 + 5, 100 + 5), 0x000000u);
    EXPECT_TRUE(near_rgb(at(100 + 25, 100 + 25), 0x800000, 1));
}

TEST_F(RendererTest, AnEmptyRenderTargetImageDrawsNothingAndThrowsNothing)
{
    // The image is never created, so it has no surface to draw into.
    Kit::RTImage empty(renderer);
    EXPECT_NO_THROW({
        Kit::Graphics g(&empty);
        g.FillRect(0, 0, 4, 4);
    });
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(renderer->mNestedBeginDraw, 1);  // only the frame's own scene is open
}

TEST_F(RendererTest, PresentDrawsTheCursorImageCentredOnTheCursor)
{
    // A logical screen smaller than the window draws into a target that outlives the present.
    ASSERT_NO_FATAL_FAILURE(open(400, 300, 200, 150));
    // A 32 by 32 opaque yellow image, so its extent can be measured exactly.
    std::vector<std::uint32_t> bits(32 * 32, 0xFFFFFF00u);
    auto cursor = boost::make_shared<Kit::MemoryImage>(app.get());
    cursor->SetBits(bits.data(), 32, 32);
    EXPECT_TRUE(renderer->SetCursorImage(Kit::ImagePtr(cursor)));
    // The cursor position is given in the 200 by 150 logical screen, which is the texture read
    // back below.
    renderer->SetCursorPos(100, 60);
    ASSERT_TRUE(renderer->Present(nullptr));
    ASSERT_NE(screen->mTexture, nullptr);

    IDirect3DSurface9* surface = nullptr;
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(screen->mTexture->GetSurfaceLevel(0, &surface), D3D_OK);
    // A render-target texture cannot be locked directly, so GetRenderTargetData copies it into
    // this system-memory surface first.
    ASSERT_EQ(device()->CreateOffscreenPlainSurface(200, 150, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    ASSERT_EQ(device()->GetRenderTargetData(surface, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto px = [&](int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                      y * locked.Pitch)[x] &
               0xFFFFFFu;
    };
    // The centred 32-pixel image spans from 100-16 = 84 to 84+31 = 115 across, and from 60-16 = 44
    // to 44+31 = 75 down.
    EXPECT_EQ(px(84, 44), 0xFFFF00u);   // the image's corner: (x - 16, y - 16)
    EXPECT_EQ(px(115, 75), 0xFFFF00u);  // its last pixel
    EXPECT_EQ(px(83, 44), 0x000000u);
    EXPECT_EQ(px(116, 75), 0x000000u);
    // Unlock before release, then release both references gained from CreateOffscreenPlainSurface
    // and GetSurfaceLevel.
    copy->UnlockRect();
    copy->Release();
    surface->Release();
    // The renderer is left with an empty cursor drawer before TearDown closes it.
    renderer->SetCursorDrawer(Kit::BaseCursorDrawerPtr());
}

TEST_F(RendererTest, ALostDeviceIsRecoveredAndEveryImageDrawnAgain)
{
    // A fixed seed gives the same opaque pixels on every run, and TextureFlagNo565 keeps them
    // exact for the per-pixel comparison below.
    std::mt19937 random(11);
    std::vector<std::uint32_t> bits(40 * 30);
    for (auto& p : bits)
        p = 0xFF000000u | (random() & 0xFFFFFFu);
    Kit::MemoryImage* picture = image(40, 30, bits, Kit::TextureFlagNo565);
    Kit::RTImage target(renderer);
    target.Create(16, 16);
    // Each frame fills the target blue and then draws both the picture and the target on the
    // screen, so both kinds of image go through the loss and the reset.
    auto frame = [&] {
        {
            Kit::Graphics into(&target);
            into.SetColor(Kit::Color(0, 0, 255));
            into.FillRect(0, 0, 16, 16);
        }
        Kit::Graphics g(screen);
        g.DrawImage(picture, 10, 10);
        g.DrawImage(&target, 100, 10);
    };
    frame();
    ASSERT_TRUE(renderer->Present(nullptr));

    platform::d3d9::test::set_health(device(), Health::Lost);
    frame();  // draws nothing, fails quietly
    ASSERT_TRUE(renderer->Present(nullptr));
    EXPECT_NE(picture->mTextureData, nullptr);  // not reset yet

    // NotReset makes the next Present reset the device.
    platform::d3d9::test::set_health(device(), Health::NotReset);
    frame();
    ASSERT_TRUE(renderer->Present(nullptr));  // resets the device: every texture is dropped
    EXPECT_EQ(picture->mTextureData, nullptr);
    EXPECT_TRUE(renderer->mImageSet.empty());
    EXPECT_FALSE(target.IsValid());

    // The frame after the reset has to make the picture's texture and the target's render texture
    // again from scratch.
    frame();
    read();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(at(10 + x, 10 + y), bits[static_cast<std::size_t>(y) * 40 + x] & 0xFFFFFFu) << x << "," << y;
    // (108,18) is offset (8,8) inside the 16 by 16 target drawn at (100,10).
    EXPECT_EQ(at(108, 18), 0x0000FFu);
    EXPECT_TRUE(target.IsValid());
}

TEST_F(RendererTest, FailedCallsBecomeTheLastErrorAndTheRegistryValue)
{
    // The error is written under this application key in HKEY_CURRENT_USER.
    app->mRegKey = "Maker\\RendererTest";
    // CheckDXError returns true only for a failing result.
    EXPECT_FALSE(Kit::CheckDXError(D3D_OK, "fine"));
    EXPECT_TRUE(Kit::CheckDXError(D3DERR_DEVICELOST, "Lock Texture"));
    EXPECT_EQ(Kit::GetLastDXError(), "Lock Texture: D3DERR_DEVICELOST");
    EXPECT_EQ(Kit::GetLastDXErrorCode(), D3DERR_DEVICELOST);
    BYTE stored[256] = {};
    // `length` is in and out: the buffer size going in, the stored byte count coming out.
    int type = 0, length = sizeof stored;
    ASSERT_TRUE(app->ReadRegistryValue("Test3D\\RuntimeError", &type, stored, &length, HKEY_CURRENT_USER));
    EXPECT_EQ(type, REG_SZ);
    // c_str() cuts the stored value at its first null, so a terminator counted in `length` does
    // not affect the comparison.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored), static_cast<std::size_t>(length)).c_str(),
              std::string("Lock Texture: D3DERR_DEVICELOST"));
    // A successful Setup clears the last error text.
    ASSERT_TRUE(renderer->Setup(gl.hwnd, true));
    EXPECT_EQ(Kit::GetLastDXError(), "");
}

TEST_F(RendererTest, TheDebugDrawingFlagDrawsTrianglesAsWireframeUntilTheNextScene)
{
    Kit::MemoryImage* picture = solid(4, 4, 0xFFFFFFFFu);
    const Kit::TriangleVertex triangle[3] = {
        {10, 10, 0, 1, 0, 0, 0, 0, 0}, {40, 10, 0, 1, 1, 0, 0, 0, 0}, {10, 40, 0, 1, 0, 1, 0, 0, 0}};
    velto::g::d3d::Device* d = renderer->GetDevice();
    app->mDebugDrawing = true;
    {
        Kit::Graphics g(screen);
        g.DrawTrianglesTex(picture, triangle, 1);
        // The rectangle fill in the same scene also stays wireframe.
        EXPECT_EQ(d->get_render_state(D3DRS_FILLMODE), static_cast<DWORD>(D3DFILL_WIREFRAME));
        g.FillRect(50, 50, 4, 4);
        EXPECT_EQ(d->get_render_state(D3DRS_FILLMODE), static_cast<DWORD>(D3DFILL_WIREFRAME));
    }
    // The flag is cleared only after Present, so the next scene starts solid.
    ASSERT_TRUE(renderer->Present(nullptr));
    app->mDebugDrawing = false;
    {
        Kit::Graphics g(screen);
        g.FillRect(50, 50, 4, 4);
    }
    EXPECT_EQ(d->get_render_state(D3DRS_FILLMODE), static_cast<DWORD>(D3DFILL_SOLID));
}

TEST_F(RendererTest, DrawingWhileTheWindowIsMinimizedOpensNoScene)
{
    // The window procedure's own flag counts, not the application's state (which a demo also
    // plays back).
    struct Case {
        // `window` sets mPhysMinimized, `application` sets mMinimized, and `draws` says whether a
        // scene should be open after the fill.
        bool window, application, draws;
    } cases[] = {{true, true, false}, {true, false, false}, {false, true, true}};
    for (const Case& c : cases) {
        app->mPhysMinimized = c.window;
        app->mMinimized = c.application;
        {
            Kit::Graphics g(screen);
            g.FillRect(0, 0, 10, 10);
        }
        // When drawing is allowed the frame's scene stays open, so both the begun flag and the
        // nesting depth of 1 show it.
        EXPECT_EQ(renderer->mSceneBegun, c.draws) << c.window << c.application;
        EXPECT_EQ(renderer->mNestedBeginDraw, c.draws ? 1 : 0) << c.window << c.application;
    }
}

TEST_F(RendererTest, ARenderTargetImageDrawnBeforeItIsDrawnIntoAfterAResetShowsItsNewContents)
{
    Kit::RTImage target(renderer);
    target.Create(16, 16);
    auto fill = [&](const Kit::Color& color) {
        Kit::Graphics into(&target);
        into.SetColor(color);
        into.FillRect(0, 0, 16, 16);
    };
    auto show = [&] {
        Kit::Graphics g(screen);
        g.DrawImage(&target, 10, 10);
    };
    fill(Kit::Color(0, 0, 255));
    show();
    ASSERT_TRUE(renderer->Present(nullptr));

    platform::d3d9::test::set_health(device(), Health::NotReset);
    ASSERT_TRUE(renderer->Present(nullptr));  // the reset drops the render texture
    ASSERT_FALSE(target.IsValid());

    // The target is drawn as a source after the reset and before anything is drawn into it again.
    show();  // drawn as a source while it has no render texture
    ASSERT_TRUE(renderer->Present(nullptr));
    fill(Kit::Color(255, 0, 0));
    show();
    read();
    // (18,18) lies inside the target at (10,10); red there means the target was made again and
    // filled, not left showing the old blue.
    EXPECT_EQ(at(18, 18), 0xFF0000u);
}

TEST_F(RendererTest, AWindowRemadeInTheMiddleOfAFrameStartsTheNextDrawsInAFreshScene)
{
    {
        Kit::Graphics g(screen);
        g.FillRect(0, 0, 4, 4);  // a frame that is drawn but not presented
    }
    // The scene is closed and Setup is run again on the same window, with no Present in between.
    renderer->CloseScene();
    ASSERT_TRUE(renderer->Setup(gl.hwnd, true));
    // The screen image is fetched again after the second Setup, and the draws below go to the one
    // it returns.
    screen = static_cast<Kit::D3dScreenImage*>(renderer->GetScreenImage());
    Kit::MemoryImage* picture = solid(8, 8, 0x80FFFFFFu);
    {
        Kit::Graphics g(screen);
        g.DrawImage(picture, 10, 10);
    }
    EXPECT_EQ(renderer->mNestedBeginDraw, 1);
    read();
    // Half-alpha white over the black frame gives about 0x808080; an unblended draw would read
    // 0xFFFFFF.
    EXPECT_TRUE(near_rgb(at(12, 12), 0x808080u, 1));  // blended: the scene's state block was applied
}

}  // namespace
}  // namespace renderer_test
