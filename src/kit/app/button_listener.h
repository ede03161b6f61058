#pragma once
// Receivers of button and dialog-button events.

namespace Kit {

class ButtonListener {
public:
    virtual ~ButtonListener() {}
    // A press with its click count; forwards to ButtonPress(id).
    virtual void ButtonPress(int id, int click_count) { ButtonPress(id); (void)click_count; }
    virtual void ButtonPress(int) {}
    virtual void ButtonDepress(int) {}
    virtual void ButtonDownTick(int) {}
    virtual void ButtonMouseEnter(int) {}
    virtual void ButtonMouseLeave(int) {}
    virtual void ButtonMouseMove(int, int, int) {}
};

class DialogListener {
public:
    virtual ~DialogListener() {}
    virtual void DialogButtonPress(int dialog_id, int button_id) = 0;
    virtual void DialogButtonDepress(int dialog_id, int button_id) = 0;
};

}  // namespace Kit
