#pragma once
// Transparent controls of the game screen that draw effects above the board and take no input:
// `FloatPointsControl` the score pop-ups, `FlyPetalinesEffectLayer` every flying effect of the
// level. Both cover their parent from (0, 0) and own nothing they draw: the pop-up controller
// and the visualizers belong to the level and must outlive the controls' last draw.
#include "velto/kit/gui/control.h"

#include <vector>

namespace velto::petalines {

class FloatPointsController;
class FlyPetalinesVisualizer;

class FloatPointsControl : public kit::Control {
public:
    FloatPointsControl(kit::Control* parent, FloatPointsController* popups);

    void draw(Kit::Graphics& graphics);
    void on_draw(Kit::Graphics* g) override { draw(*g); }

private:
    FloatPointsController* popups_;
};

class FlyPetalinesEffectLayer : public kit::Control {
public:
    explicit FlyPetalinesEffectLayer(kit::Control* parent);

    // Drawn after (over) the ones added before; there is no removal.
    void add_visualizer(FlyPetalinesVisualizer* visualizer);
    bool is_empty() const { return visualizers_.empty(); }

    void draw(Kit::Graphics& graphics);
    void on_draw(Kit::Graphics* g) override { draw(*g); }

private:
    std::vector<FlyPetalinesVisualizer*> visualizers_;
};

}  // namespace velto::petalines
