#pragma once
// The list of player profiles: ok (or a double click on a line) logs the selected player in and
// closes the screen, "new user" opens the new user screen, "delete" asks a yes/no question and
// removes the profile on yes. On its first activation it opens the new user screen when there
// is no profile, or (with auto-login) logs in the only profile or the last logged one. A line
// stands for its profile's stored name, whatever its bytes; a name that is not UTF-8 shows each
// stray byte as the character of its value. It closes itself whenever it is activated with
// somebody logged in, and stays when the chosen profile has gone from the list meanwhile; Escape
// and Enter do nothing, so it cannot be left without a player.
#include "velto/kit/gui/basic_screen.h"

#include <memory>

namespace velto::kit {
class ListBox;
class StringPushButton;
}  // namespace velto::kit

namespace velto::petalines {

class MenuSession;

class SelectUserScreen : public velto::kit::BasicScreen {
public:
    SelectUserScreen(MenuSession& session, bool auto_login);
    ~SelectUserScreen() override;

    void on_activated() override;
    void on_calculate() override;
    void on_draw(Kit::Graphics* g) override;

    void on_ok();
    void push_new_user_screen();
    void on_delete();
    // The answer of the delete question (a MessageScreen::ButtonType value).
    void on_delete_answer(int button);

    velto::kit::ListBox& list() const;
    velto::kit::StringPushButton& ok_button() const;
    velto::kit::StringPushButton& new_user_button() const;
    velto::kit::StringPushButton& delete_button() const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
