#pragma once
// Recorders for widget, control and screen tests: a log of calls, a widget and an input hook
// that write every input call the widget manager routes to them into it, and a button listener
// that does the same for button events. Lines read "<name> <call> <arguments>", for example
// "a down 3,4 1" (a press with click code 1 at widget position (3, 4)).
#include "kit/app/button_listener.h"
#include "kit/widgets/input_processor_base.h"
#include "kit/widgets/widget.h"

#include <string>
#include <vector>

namespace test_support {

class EventLog {
public:
    void add(const std::string& line) { lines_.push_back(line); }
    const std::vector<std::string>& lines() const { return lines_; }
    // The lines so far; the log starts empty again.
    std::vector<std::string> take();
    void clear() { lines_.clear(); }
    bool empty() const { return lines_.empty(); }

private:
    std::vector<std::string> lines_;
};

// Records, under its name: "enter", "leave", "move x,y", "down x,y code", "up x,y code",
// "drag x,y", "wheel d", "key k", "keyup k", "char c", "focus", "blur"; with the switches on
// also "update" and "draw". It draws its rectangle in colour 0 when that is set.
class RecordingWidget : public Kit::Widget {
public:
    RecordingWidget(EventLog& log, const std::string& name, int x = 0, int y = 0, int width = 0, int height = 0);

    void Update() override;
    void Draw(Kit::Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    using Kit::Widget::MouseDown;
    using Kit::Widget::MouseUp;
    void MouseDown(int x, int y, int clickCode) override;
    void MouseUp(int x, int y, int clickCode) override;
    void MouseDrag(int x, int y) override;
    void MouseWheel(int delta) override;
    void KeyDown(int key) override;
    void KeyUp(int key) override;
    void KeyChar(wchar_t c) override;
    void GotFocus() override;
    void LostFocus() override;

    const std::string& name() const { return name_; }

    bool record_updates = false;
    bool record_draws = false;

private:
    void add(const std::string& call);

    EventLog& log_;
    std::string name_;
};

// The widget manager's input hook, recorded as "hook <call> <arguments>": "move x,y",
// "down x,y code", "up x,y code", "wheel d", "hover x,y", "leave", "key k", "keyup k", "char c".
class RecordingInputHook : public Kit::InputProcessorBase {
public:
    explicit RecordingInputHook(EventLog& log, const std::string& name = "hook") : log_(log), name_(name) {}

    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCode) override;
    void MouseUp(int x, int y, int clickCode) override;
    void MouseWheel(int delta) override;
    void MouseHover(int x, int y) override;
    void MouseLeave() override;
    void KeyUp(int key) override;
    void KeyDown(int key) override;
    void KeyChar(wchar_t c) override;

private:
    void add(const std::string& call);

    EventLog& log_;
    std::string name_;
};

// Button and dialog listener calls, recorded as "<name> press id count" (or "press id" for the
// one-argument call), "click id", "held id", "enter id", "leave id", "move id x,y",
// "dialog press dialog button", "dialog click dialog button".
class RecordingButtonListener : public Kit::ButtonListener, public Kit::DialogListener {
public:
    explicit RecordingButtonListener(EventLog& log, const std::string& name = "listener") : log_(log), name_(name) {}

    void ButtonPressed(int id, int clickCount) override;
    void ButtonPressed(int id) override;
    void ButtonClicked(int id) override;
    void ButtonHeld(int id) override;
    void ButtonEntered(int id) override;
    void ButtonLeft(int id) override;
    void ButtonPointerMoved(int id, int x, int y) override;
    void DialogButtonPressed(int dialogId, int buttonId) override;
    void DialogButtonClicked(int dialogId, int buttonId) override;

private:
    void add(const std::string& call);

    EventLog& log_;
    std::string name_;
};

}  // namespace test_support
