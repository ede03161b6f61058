/*
 * Implements the recorders, which turn each routed call into an EventLog line made of the
 * recorder's name, a space and the call. The widget also hands press, release, key down, update
 * and focus changes to Kit::Widget, so it keeps behaving as a widget; its other handlers only
 * record. The hook and the button listener only record. EventLog::take hands the lines over and
 * leaves the log empty.
 */
#include "support/gui_recorders.h"

#include "kit/graphics/graphics.h"

namespace test_support {

namespace {

std::string point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

}  // namespace

// Swapping with an empty vector returns the lines and clears the log in one step.
std::vector<std::string> EventLog::take()
{
    std::vector<std::string> lines;
    lines.swap(lines_);
    return lines;
}

RecordingWidget::RecordingWidget(EventLog& log, const std::string& name, int x, int y, int width, int height)
    : log_(log), name_(name)
{
    // Position and size are Kit::Widget fields, so they are set here in the body rather than in
    // the initialiser list.
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
}

void RecordingWidget::add(const std::string& call) { log_.add(name_ + " " + call); }

void RecordingWidget::Update()
{
    // The base update runs before the optional record.
    Kit::Widget::Update();
    if (record_updates)
        add("update");
}

void RecordingWidget::Draw(Kit::Graphics* g)
{
    if (record_draws)
        add("draw");
    // Fills the whole width x height from (0, 0) in the first colour only when colours are set;
    // otherwise nothing is drawn.
    if (!mColors.empty()) {
        g->SetColor(mColors[0]);
        g->FillRect(0, 0, mWidth, mHeight);
    }
}

void RecordingWidget::MouseEnter() { add("enter"); }

void RecordingWidget::MouseLeave() { add("leave"); }

void RecordingWidget::MouseMove(int x, int y) { add("move " + point(x, y)); }

void RecordingWidget::MouseDown(int x, int y, int clickCode)
{
    // Recorded first, then passed to Kit::Widget, whose handling is what moves mIsDown with
    // presses and releases.
    add("down " + point(x, y) + " " + std::to_string(clickCode));
    Kit::Widget::MouseDown(x, y, clickCode);
}

void RecordingWidget::MouseUp(int x, int y, int clickCode)
{
    add("up " + point(x, y) + " " + std::to_string(clickCode));
    Kit::Widget::MouseUp(x, y, clickCode);
}

void RecordingWidget::MouseDrag(int x, int y) { add("drag " + point(x, y)); }

void RecordingWidget::MouseWheel(int delta) { add("wheel " + std::to_string(delta)); }

void RecordingWidget::KeyDown(int key)
{
    add("key " + std::to_string(key));
    Kit::Widget::KeyDown(key);
}

void RecordingWidget::KeyUp(int key) { add("keyup " + std::to_string(key)); }

// The character is logged as its number, so L'x' reads "char 120".
void RecordingWidget::KeyChar(wchar_t c) { add("char " + std::to_string(static_cast<long>(c))); }

void RecordingWidget::GotFocus()
{
    // Unlike the input handlers, focus changes run the base first and record after.
    Kit::Widget::GotFocus();
    add("focus");
}

void RecordingWidget::LostFocus()
{
    Kit::Widget::LostFocus();
    add("blur");
}

void RecordingInputHook::add(const std::string& call) { log_.add(name_ + " " + call); }

void RecordingInputHook::MouseMove(int x, int y) { add("move " + point(x, y)); }

void RecordingInputHook::MouseDown(int x, int y, int clickCode)
{
    add("down " + point(x, y) + " " + std::to_string(clickCode));
}

void RecordingInputHook::MouseUp(int x, int y, int clickCode)
{
    add("up " + point(x, y) + " " + std::to_string(clickCode));
}

void RecordingInputHook::MouseWheel(int delta) { add("wheel " + std::to_string(delta)); }

void RecordingInputHook::MouseHover(int x, int y) { add("hover " + point(x, y)); }

void RecordingInputHook::MouseLeave() { add("leave"); }

void RecordingInputHook::KeyUp(int key) { add("keyup " + std::to_string(key)); }

void RecordingInputHook::KeyDown(int key) { add("key " + std::to_string(key)); }

void RecordingInputHook::KeyChar(wchar_t c) { add("char " + std::to_string(static_cast<long>(c))); }

void RecordingButtonListener::add(const std::string& call) { log_.add(name_ + " " + call); }

// The two ButtonPressed overloads are told apart in the log only by whether a count follows the
// id: "press 4 2" against "press 4".
void RecordingButtonListener::ButtonPressed(int id, int clickCount)
{
    add("press " + std::to_string(id) + " " + std::to_string(clickCount));
}

void RecordingButtonListener::ButtonPressed(int id) { add("press " + std::to_string(id)); }

void RecordingButtonListener::ButtonClicked(int id) { add("click " + std::to_string(id)); }

void RecordingButtonListener::ButtonHeld(int id) { add("held " + std::to_string(id)); }

void RecordingButtonListener::ButtonEntered(int id) { add("enter " + std::to_string(id)); }

void RecordingButtonListener::ButtonLeft(int id) { add("leave " + std::to_string(id)); }

void RecordingButtonListener::ButtonPointerMoved(int id, int x, int y)
{
    add("move " + std::to_string(id) + " " + point(x, y));
}

void RecordingButtonListener::DialogButtonPressed(int dialogId, int buttonId)
{
    add("dialog press " + std::to_string(dialogId) + " " + std::to_string(buttonId));
}

void RecordingButtonListener::DialogButtonClicked(int dialogId, int buttonId)
{
    add("dialog click " + std::to_string(dialogId) + " " + std::to_string(buttonId));
}

}  // namespace test_support
