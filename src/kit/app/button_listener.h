#pragma once
// Receivers of button and dialog-button events.

namespace Kit {

class ButtonListener {
public:
    virtual ~ButtonListener() {}
    // A press with its click count; forwards to ButtonPressed(id).
    virtual void ButtonPressed(int id, int click_count)
    {
        ButtonPressed(id);
        (void)click_count;
    }
    virtual void ButtonPressed(int) {}
    // Released over the button.
    virtual void ButtonClicked(int) {}
    // Every update while pressed with the pointer over it.
    virtual void ButtonHeld(int) {}
    virtual void ButtonEntered(int) {}
    virtual void ButtonLeft(int) {}
    virtual void ButtonPointerMoved(int, int, int) {}
};

class DialogListener {
public:
    virtual ~DialogListener() {}
    virtual void DialogButtonPressed(int dialog_id, int button_id) = 0;
    virtual void DialogButtonClicked(int dialog_id, int button_id) = 0;
};

}  // namespace Kit
