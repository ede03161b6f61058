/*
 * Implements the two effect layers. Each is laid over its parent when it is built. On drawing, it
 * hands the graphics to the pop-up controller or to every visualizer in the order they were added.
 */
#include "petalines/effects/effect_layers.h"

#include "petalines/anim/float_points.h"
#include "petalines/effects/fly_visualizer.h"
#include "velto/kit/dev/property_manager_selecter.h"

namespace velto::petalines {

namespace {

// Over the whole parent.
void cover(kit::Control& control, kit::Control* parent)
{
    control.set_position({0, 0});
    // Without a parent only the position is set, and the control keeps its own dimensions.
    if (parent)
        control.set_dimensions(parent->get_dimensions());
}

}  // namespace

FloatPointsControl::FloatPointsControl(kit::Control* parent, FloatPointsController* popups)
    : Control(parent, std::string(), kit::lang_property_manager_id), popups_(popups)
{
    cover(*this, parent);
}

void FloatPointsControl::draw(Kit::Graphics& graphics)
{
    // A layer built with a null controller draws nothing.
    if (popups_)
        popups_->draw(graphics);
}

FlyPetalinesEffectLayer::FlyPetalinesEffectLayer(kit::Control* parent)
    : Control(parent, std::string(), kit::lang_property_manager_id)
{
    cover(*this, parent);
}

void FlyPetalinesEffectLayer::add_visualizer(FlyPetalinesVisualizer* visualizer) { visualizers_.push_back(visualizer); }

void FlyPetalinesEffectLayer::draw(Kit::Graphics& graphics)
{
    for (FlyPetalinesVisualizer* visualizer : visualizers_)
        visualizer->draw(graphics);
}

}  // namespace velto::petalines
