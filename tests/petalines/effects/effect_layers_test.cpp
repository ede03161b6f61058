// The effect layer draws its visualizers in the order they were added; both layers cover their
// parent.
#include "petalines/effects/effect_layers.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/anim/float_points.h"
#include "petalines/effects/fly_visualizer.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace velto::petalines;

// Records its name on each draw, so the log shows the order the layer calls its visualizers in.
struct Named : FlyPetalinesVisualizer {
    std::string name;
    std::vector<std::string>* log;
    Named(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void draw(Kit::Graphics&) override { log->push_back(name); }
};

TEST(FlyPetalinesEffectLayer, DrawsVisualizersInTheOrderAdded)
{
    velto::kit::Control screen;
    screen.set_dimensions({800, 600});
    // Built on an 800 x 600 screen, the layer must take its parent's full area at the origin.
    FlyPetalinesEffectLayer layer(&screen);
    EXPECT_EQ(layer.get_position(), (velto::math::Point2<int>{0, 0}));
    EXPECT_EQ(layer.get_dimensions(), (velto::math::Dimensions2<int>{800, 600}));
    EXPECT_TRUE(layer.is_empty());
    std::vector<std::string> log;
    Named gather("gather", &log), comb("comb", &log), gold("gold", &log);
    for (Named* v : {&gather, &comb, &gold})
        layer.add_visualizer(v);
    EXPECT_FALSE(layer.is_empty());
    Kit::MemoryImage target;
    // The target only has to exist; the check is on the log, not on pixels.
    target.Create(10, 10);
    Kit::Graphics g(&target);
    layer.on_draw(&g);
    EXPECT_EQ(log, (std::vector<std::string>{"gather", "comb", "gold"}));
}

TEST(FloatPointsControl, DrawsThePopUpsOfItsController)
{
    velto::kit::Control screen;
    screen.set_dimensions({100, 80});
    FloatPointsController popups;
    auto image = boost::make_shared<Kit::MemoryImage>();
    image->Create(2, 2);
    // Four opaque white pixels, so any drawn pixel of the pop-up differs from the cleared zero.
    for (int i = 0; i < 4; ++i)
        image->GetBits()[i] = 0xFFFFFFFF;
    image->BitsChanged();
    popups.add_popup(image, {10, 20});
    FloatPointsControl control(&screen, &popups);
    EXPECT_EQ(control.get_dimensions(), (velto::math::Dimensions2<int>{100, 80}));
    Kit::MemoryImage target;
    target.Create(100, 80);
    target.Clear();
    Kit::Graphics g(&target);
    control.on_draw(&g);
    // Row 20, column 10 of a 100-wide target is the pop-up's given place, so its top-left pixel
    // must be drawn there.
    EXPECT_NE(target.GetBits()[20 * 100 + 10], 0u) << "the pop-up at its place";
    // The origin lies outside the pop-up and must stay cleared.
    EXPECT_EQ(target.GetBits()[0], 0u);
}

}  // namespace
