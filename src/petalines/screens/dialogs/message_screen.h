#pragma once
// The game's small question dialog: a block of text and either an ok button or a yes and a no
// button. A press (or Escape and Enter, which stand for ok / no and ok / yes) first tells the
// result call-back which button ended the dialog, then queues the pop of the top screen; so a
// call-back only records the answer and its caller acts on it when it is activated again.
#include "petalines/screens/named_text.h"
#include "velto/kit/gui/basic_screen.h"

#include <boost/function.hpp>

#include <memory>
#include <string>

namespace velto::kit {
class TextSpot;
}

namespace velto::petalines {

class MenuApp;

class MessageScreen : public velto::kit::BasicScreen {
public:
    enum class ButtonSet : int { ok = 0, yes_no = 1 };
    enum class ButtonType : int { ok = 0, yes = 1, no = 2 };
    using ResultCallback = boost::function<void(ButtonType)>;

    // A button set other than ok and yes/no raises "unknown button set type". The call-back may
    // be empty. The text as the data set writes it: its escapes become line breaks, quotes and
    // blanks.
    MessageScreen(MenuApp& app, ButtonSet buttons, const std::wstring& text, ResultCallback on_result);
    // The text shown exactly as it stands, its name shortened in its middle as far as the whole
    // must be to lie inside the text's rectangle.
    MessageScreen(MenuApp& app, ButtonSet buttons, const NamedText& text, ResultCallback on_result);
    ~MessageScreen() override;

    void on_escape() override;
    void on_enter() override;
    void on_draw(Kit::Graphics* g) override;
    velto::kit::ScreenEffect* create_push_effect() override;

    void on_button(ButtonType button);
    // The spot that shows the message, laid out and placed in the dialog.
    velto::kit::TextSpot& text_spot();

private:
    MessageScreen(MenuApp& app, ButtonSet buttons, ResultCallback on_result);

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
