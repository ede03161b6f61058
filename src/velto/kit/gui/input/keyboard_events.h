#pragma once
// Keyboard events: key presses and releases by Windows virtual-key code, and typed characters.
#include "velto/kit/gui/input/basic_event.h"
#include "velto/kit/gui/input/events.h"

namespace velto::kit {

// The modifiers a control asks about.
struct KeyModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool windows = false;  // either Windows key
};

class KeyboardEvent : public events::KeyboardEvent, public BasicEvent {
public:
    explicit KeyboardEvent(const Input& input) : BasicEvent(input) {}

    // Shift, Control, Alt or either Windows key is down.
    bool is_modifier_down() const;
    // One of the requested modifiers is down.
    bool is_modifier_down(const KeyModifiers& modifiers) const;
};

class KeyEvent : public KeyboardEvent {
public:
    KeyEvent(const Input& input, int key, bool pressed) : KeyboardEvent(input), key_(key), pressed_(pressed) {}

    int get_key() const { return key_; }
    bool is_pressed() const { return pressed_; }

private:
    int key_;
    bool pressed_;
};

class KeyPressEvent : public KeyEvent {
public:
    KeyPressEvent(const Input& input, int key) : KeyEvent(input, key, true) {}
};

class KeyReleaseEvent : public KeyEvent {
public:
    KeyReleaseEvent(const Input& input, int key) : KeyEvent(input, key, false) {}
};

// A typed character: the low byte for controls that read 8-bit characters, and the whole
// character as the widget manager passed it.
class CharEvent : public KeyboardEvent {
public:
    CharEvent(const Input& input, wchar_t character, bool pressed = true)
        : KeyboardEvent(input), character_(character), pressed_(pressed)
    {}

    char get_char() const { return static_cast<char>(character_ & 0xFF); }
    wchar_t get_character() const { return character_; }
    bool is_pressed() const { return pressed_; }

private:
    wchar_t character_;
    bool pressed_;
};

}  // namespace velto::kit
