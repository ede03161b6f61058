#pragma once
// The widget manager's input hook of the GUI layer: it keeps the input state (pointer position,
// keys down) and turns every input call into one event for the screen system's dispatch. Hover
// and leave notifications go to the screen system's tooltip handling. While the live editing
// overlay is shown, input is left to it and changes nothing here.
#include "kit/widgets/input_processor_base.h"
#include "velto/kit/gui/input/input.h"

namespace velto::kit {

class ScreenSystem;

class KitInputProcessor : public Kit::InputProcessorBase {
public:
    explicit KitInputProcessor(ScreenSystem* target);

    void MouseMove(int x, int y) override;
    // Presses and releases report the position of the last move, not their own.
    void MouseDown(int x, int y, int clickCode) override;
    void MouseUp(int x, int y, int clickCode) override;
    // In notches; the event carries notches x 120.
    void MouseWheel(int steps) override;
    void MouseHover(int x, int y) override;
    void MouseLeave() override;
    // A key reads as down during its release's dispatch, not during its press's.
    void KeyUp(int key) override;
    void KeyDown(int key) override;
    void KeyChar(wchar_t c) override;

    const Input& input() const { return input_; }

private:
    ScreenSystem* target_;
    Input input_;
};

}  // namespace velto::kit
