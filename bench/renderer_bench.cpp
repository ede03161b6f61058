// One frame: 500 alpha-blended 64 x 64 sprites and 2000 glyph-sized (8 x 12) blits from a glyph
// sheet at 800 x 600, drawn through Kit::Graphics. The Direct3D path draws on the renderer's
// screen image and presents (headless: offscreen video driver, llvmpipe); the software path
// draws into a MemoryImage. Reported as frames per second and milliseconds per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "kit/renderer/d3d_interface.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "platform/win32/window.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kSprites = 500, kGlyphs = 2000;

std::vector<std::uint32_t> sprite_pixels()
{
    std::vector<std::uint32_t> p(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const double r = std::hypot(x - 31.5, y - 31.5);
            const int a = r < 24 ? 255 : r < 32 ? static_cast<int>((32 - r) * 255 / 8) : 0;
            p[y * 64 + x] = static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(x * 4) << 16 |
                            static_cast<std::uint32_t>(y * 4) << 8 | 0x80;
        }
    return p;
}

// 16 x 8 glyph cells of 8 x 12 pixels with anti-aliased strokes.
std::vector<std::uint32_t> glyph_sheet()
{
    std::vector<std::uint32_t> p(128 * 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x) {
            const int a = ((x * 7 + y * 3) % 11) < 4 ? 255 : ((x + y) % 5 == 0 ? 128 : 0);
            p[y * 128 + x] = static_cast<std::uint32_t>(a) << 24 | 0xFFFFFFu;
        }
    return p;
}

struct Scene {
    Scene()
    {
        const auto s = sprite_pixels();
        sprite.SetBits(s.data(), 64, 64);
        const auto g = glyph_sheet();
        glyphs.SetBits(g.data(), 128, 96);
    }

    void draw(Kit::Graphics& g)
    {
        for (int i = 0; i < kSprites; ++i)
            g.DrawImage(&sprite, (i * 151) % (kWidth - 64), (i * 97) % (kHeight - 64));
        g.SetColorizeImages(true);
        g.SetColor(Kit::Color(255, 240, 200));
        for (int i = 0; i < kGlyphs; ++i) {
            const int cell = i % 128;
            g.DrawImage(&glyphs, (i * 8) % (kWidth - 8), 12 * ((i * 8) / (kWidth - 8)) % (kHeight - 12),
                        Kit::Rect((cell % 16) * 8, (cell / 16) * 12, 8, 12));
        }
        g.SetColorizeImages(false);
    }

    Kit::MemoryImage sprite{nullptr};
    Kit::MemoryImage glyphs{nullptr};
};

// Frames per second and milliseconds per frame over the wall-clock time of the frames.
void report(benchmark::State& state, std::chrono::steady_clock::duration elapsed)
{
    const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
    const double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = frames > 0 && ms > 0 ? frames * 1000.0 / ms : 0.0;
    state.counters["ms_per_frame"] = frames > 0 ? ms / frames : 0.0;
}

void BM_FrameDirect3D(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"RendererBench";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, L"RendererBench", L"bench", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                                nullptr, nullptr);
    auto renderer = std::make_unique<Kit::D3DInterface>(nullptr);
    renderer->mWidth = kWidth;
    renderer->mHeight = kHeight;
    if (!hwnd || !renderer->Setup(hwnd, true)) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    {
        Scene scene;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            {
                Kit::Graphics g(renderer->GetScreenImage());
                scene.draw(g);
            }
            renderer->Present(nullptr);
        }
        report(state, std::chrono::steady_clock::now() - start);
        renderer->RemoveTextureImage(&scene.sprite);
        renderer->RemoveTextureImage(&scene.glyphs);
    }
    renderer.reset();
    DestroyWindow(hwnd);
}

void BM_FrameSoftware(benchmark::State& state)
{
    Scene scene;
    Kit::MemoryImage canvas(nullptr);
    const std::vector<std::uint32_t> back(kWidth * kHeight, 0xFF203040u);
    canvas.SetBits(back.data(), kWidth, kHeight);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Kit::Graphics g(&canvas);
        scene.draw(g);
        benchmark::DoNotOptimize(canvas.mBits);
    }
    report(state, std::chrono::steady_clock::now() - start);
}

BENCHMARK(BM_FrameDirect3D)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
