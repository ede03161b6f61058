// One frame: 500 alpha-blended 64 x 64 sprites and 2000 glyph-sized (8 x 12) blits from a glyph
// sheet at 800 x 600, drawn through Kit::Graphics. The Direct3D path draws on the renderer's
// screen image and presents (headless: offscreen video driver, llvmpipe); the direct OpenGL path
// draws the same quads with the same textures, blending and colours on the renderer's own context
// and target the way a minimal fixed-function program would, and presents the same way; the
// software path draws into a MemoryImage. The Direct3D and direct OpenGL frames alternate in each
// iteration after warm-up frames; their frame rates and their ratio are reported. The software
// frame is for information.
#include "headless_renderer.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/renderer/d3d_interface.h"
#include "platform/win32/windows/window.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kSprites = 500, kGlyphs = 2000;
constexpr int kWarmUpFrames = 3;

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

// Where each quad of the frame goes, shared by every path.
struct Placement {
    int x, y;
    int sx, sy;  // source corner in the glyph sheet
};

Placement sprite_at(int i) { return {(i * 151) % (kWidth - 64), (i * 97) % (kHeight - 64), 0, 0}; }

Placement glyph_at(int i)
{
    const int cell = i % 128;
    return {(i * 8) % (kWidth - 8), 12 * ((i * 8) / (kWidth - 8)) % (kHeight - 12), (cell % 16) * 8, (cell / 16) * 12};
}

const Kit::Color kGlyphColor(255, 240, 200);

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
        for (int i = 0; i < kSprites; ++i) {
            const Placement p = sprite_at(i);
            g.DrawImage(&sprite, p.x, p.y);
        }
        g.SetColorizeImages(true);
        g.SetColor(kGlyphColor);
        for (int i = 0; i < kGlyphs; ++i) {
            const Placement p = glyph_at(i);
            g.DrawImage(&glyphs, p.x, p.y, Kit::Rect(p.sx, p.sy, 8, 12));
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

// The renderer on a hidden window, made once and shared by both device benchmarks so that they
// draw on the same context into the same back buffer.
struct Screen {
    ~Screen()
    {
        if (headless.ok) {
            headless.renderer->RemoveTextureImage(&scene.sprite);
            headless.renderer->RemoveTextureImage(&scene.glyphs);
        }
    }

    void frame()
    {
        {
            Kit::Graphics g(headless.renderer->GetScreenImage());
            scene.draw(g);
        }
        headless.present();
    }

    bench::HeadlessRenderer headless{L"RendererBench", kWidth, kHeight};
    Scene scene;
};

Screen* screen() { return bench::shared_screen<Screen>(); }

// The same quads drawn by a minimal fixed-function OpenGL routine: one texture per image,
// modulate with the vertex colour, source-alpha blending, one four-vertex strip per quad from a
// client array, the texture bound when it changes. It runs on the renderer's context and target
// and leaves every GL state as it found it, so the device goes on as if it had never run.
class DirectGl {
public:
    DirectGl()
    {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target_);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        for (GLenum m : {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE}) {
            glMatrixMode(m);
            glPushMatrix();
            glLoadIdentity();
        }
        glMatrixMode(GL_PROJECTION);
        // Rows top first, as the device stores its targets.
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        sprite_ = make_texture(sprite_pixels(), 64, 64);
        glyphs_ = make_texture(glyph_sheet(), 128, 96);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target_));
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &target_texture_);
        glGenFramebuffers(1, &present_read_);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, present_read_);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               static_cast<GLuint>(target_texture_), 0);
        glActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE0);
        for (GLenum cap : {GL_SCISSOR_TEST, GL_CULL_FACE, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_ALPHA_TEST, GL_FOG,
                           GL_COLOR_SUM, GL_LIGHTING})
            glDisable(cap);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &quad_[0].x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &quad_[0].u);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), quad_[0].rgba);
    }

    ~DirectGl()
    {
        glDeleteFramebuffers(1, &present_read_);
        glDeleteTextures(1, &sprite_);
        glDeleteTextures(1, &glyphs_);
        for (GLenum m : {GL_TEXTURE, GL_MODELVIEW, GL_PROJECTION}) {
            glMatrixMode(m);
            glPopMatrix();
        }
        glPopClientAttrib();
        glPopAttrib();
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target_));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_));
    }

    void frame()
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target_));
        glBindTexture(GL_TEXTURE_2D, sprite_);
        for (int i = 0; i < kSprites; ++i) {
            const Placement p = sprite_at(i);
            quad(p, 64, 64, 64, 64, 0xFFFFFFFFu);
        }
        glBindTexture(GL_TEXTURE_2D, glyphs_);
        for (int i = 0; i < kGlyphs; ++i) {
            const Placement p = glyph_at(i);
            quad(p, 8, 12, 128, 96, kGlyphColor.ToInt());
        }
        // Present: the target into the window, then cleared for the next frame.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glBlitFramebuffer(0, 0, kWidth, kHeight, 0, kHeight, kWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        SDL_GL_SwapWindow(SDL_GL_GetCurrentWindow());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target_));
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
    }

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t rgba[4];
    };

    static GLuint make_texture(const std::vector<std::uint32_t>& argb, int w, int h)
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
        return name;
    }

    void quad(const Placement& p, int w, int h, int tw, int th, std::uint32_t argb)
    {
        const float x0 = static_cast<float>(p.x), y0 = static_cast<float>(p.y);
        const float x1 = x0 + static_cast<float>(w), y1 = y0 + static_cast<float>(h);
        const float u0 = static_cast<float>(p.sx) / static_cast<float>(tw);
        const float v0 = static_cast<float>(p.sy) / static_cast<float>(th);
        const float u1 = static_cast<float>(p.sx + w) / static_cast<float>(tw);
        const float v1 = static_cast<float>(p.sy + h) / static_cast<float>(th);
        const std::uint8_t r = static_cast<std::uint8_t>(argb >> 16), g = static_cast<std::uint8_t>(argb >> 8);
        const std::uint8_t b = static_cast<std::uint8_t>(argb), a = static_cast<std::uint8_t>(argb >> 24);
        quad_[0] = {x0, y0, u0, v0, {r, g, b, a}};
        quad_[1] = {x1, y0, u1, v0, {r, g, b, a}};
        quad_[2] = {x0, y1, u0, v1, {r, g, b, a}};
        quad_[3] = {x1, y1, u1, v1, {r, g, b, a}};
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    GLint target_ = 0, read_ = 0, target_texture_ = 0;
    GLuint present_read_ = 0;
    GLuint sprite_ = 0, glyphs_ = 0;
    Vertex quad_[4] = {};
};

// The renderer's frame and the direct OpenGL frame alternately on the same context and target.
// The direct routine's state is set up and put back outside its timed frame, so that the device
// goes on as if it had never run.
void BM_FrameDirect3D(benchmark::State& state)
{
    Screen* s = screen();
    if (!s) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) {
        s->frame();
        DirectGl gl;
        gl.frame();
    }
    Kit::RendererFrameStats() = Kit::FrameStats{};
    s->frame();
    state.counters["draws"] = Kit::RendererFrameStats().mDrawPrimitives;
    bench::run_side_by_side(
        state, [&] { s->frame(); },
        [&] {
            DirectGl gl;  // the device's context is current and its back buffer bound
            const auto start = std::chrono::steady_clock::now();
            gl.frame();
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
    bench::add_frame_rates(state);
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

BENCHMARK(BM_FrameDirect3D)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCH_GOAL(BM_FrameDirect3D, 1.5, "a minimal direct OpenGL frame of the same quads");
BENCHMARK(BM_FrameSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::run_benchmarks_with_shared_screen<Screen>(argc, argv); }
