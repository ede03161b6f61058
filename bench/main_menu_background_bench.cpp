// Frames of the main menu's background as the shipped data set has it, drawn onto the renderer's
// screen image and presented (headless: offscreen video driver, llvmpipe). The case plays the
// animated garden (the scene data/screens/main_menu.a3d through its player, the clock moving on by
// a sixtieth of a second a frame, so every frame brings the scene to its time and builds its
// render chunks again); the baseline, drawn in the same iteration on the same device, is the
// still backdrop (data/screens/main_menu.png) that the screen shows without the scene. Reported:
// frames per second of both and their ratio (case frame time over baseline frame time).
#include "headless_renderer.h"
#include "imagelib/image_lib.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "side_by_side.h"
#include "velto/kit/a3d/model/animation.h"
#include "velto/kit/a3d/render/animation_render.h"
#include "velto/kit/a3d/streams/factories.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <memory>

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kWarmUpFrames = 3;
const std::string kData = std::string(PETALINES_SOURCE_DIR) + "/data/screens/";

struct Screen {
    Screen()
    {
        if (!headless.ok)
            return;
        velto::kit::a3d::register_factories();
        auto scene = boost::make_shared<velto::kit::a3d::Animation>();
        if (velto::kit::a3d::Animation::load(*scene, kData + "main_menu.a3d", 2))
            player.set_animation(scene);
        const std::unique_ptr<ImageLib::Image> picture(ImageLib::LoadImageFile(kData + "main_menu.png"));
        if (picture && picture->GetBits())
            still->SetBits(picture->GetBits(), picture->GetWidth(), picture->GetHeight());
    }

    bool ready() const { return player.has_animation() && still->GetWidth() == kWidth; }

    template <class Draw>
    void frame(Draw draw)
    {
        {
            Kit::Graphics g(headless.renderer->GetScreenImage());
            draw(g);
        }
        headless.present();
    }
    void draw_scene(Kit::Graphics& g)
    {
        player.update(1.0f / 60.0f);
        player.render(g);
    }
    void draw_still(Kit::Graphics& g) { g.DrawImage(still.get(), 0, 0); }

    bench::HeadlessRenderer headless{L"MainMenuBackgroundBench", kWidth, kHeight};
    velto::kit::a3d::AnimationRender player;
    boost::shared_ptr<Kit::MemoryImage> still = boost::make_shared<Kit::MemoryImage>();
};

void BM_MainMenuAnimatedBesideStillBackground(benchmark::State& state)
{
    Screen* s = bench::shared_screen<Screen>();
    if (!s) {
        state.SkipWithError("no Direct3D device");
        return;
    }
    if (!s->ready()) {
        state.SkipWithError("the shipped main menu's scene or picture does not load");
        return;
    }
    const auto scene = [&] { s->frame([&](Kit::Graphics& g) { s->draw_scene(g); }); };
    const auto still = [&] { s->frame([&](Kit::Graphics& g) { s->draw_still(g); }); };
    for (int i = 0; i < kWarmUpFrames; ++i) {
        scene();
        still();
    }
    bench::run_side_by_side(state, scene, still);
    bench::add_frame_rates(state);
    state.counters["objects"] = static_cast<double>(s->player.get_animation()->get_objects().size());
}

BENCHMARK(BM_MainMenuAnimatedBesideStillBackground)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCH_BASELINE(BM_MainMenuAnimatedBesideStillBackground, "the still backdrop the screen shows without its scene");

}  // namespace

int main(int argc, char** argv) { return bench::run_benchmarks_with_shared_screen<Screen>(argc, argv); }
