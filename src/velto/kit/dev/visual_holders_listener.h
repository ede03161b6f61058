#pragma once
// A listener of the live editing overlay: it hears about the holders it was added for being
// selected and deselected, and about the keys typed while they are selected. The overlay keeps
// the Control and Shift flags of every listener up to date.
namespace velto::kit {

class RectanglePropertyHolderBase;

class KitVisualHoldersEventListener {
public:
    virtual ~KitVisualHoldersEventListener() = default;
    virtual void on_key_down(RectanglePropertyHolderBase*, int) {}
    virtual void on_char(RectanglePropertyHolderBase*, wchar_t) {}
    virtual void on_holder_selected(RectanglePropertyHolderBase*) {}
    virtual void on_holder_deselected(RectanglePropertyHolderBase*) {}

    void set_control_held(bool held) { control_held_ = held; }
    bool control_held() const { return control_held_; }
    void set_shift_held(bool held) { shift_held_ = held; }
    bool shift_held() const { return shift_held_; }

private:
    bool control_held_ = false;
    bool shift_held_ = false;
};

}  // namespace velto::kit
