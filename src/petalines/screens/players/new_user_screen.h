#pragma once
// Asks for the name of a new player: at most 12 characters (the name box cuts longer text), not
// empty, no name a profile already has (compared exactly, so letter case makes names different)
// and none the list of players already shows (a stored name that is not UTF-8 shows as another);
// anything else the box accepts is allowed. Ok (or Enter while ok is enabled) creates the
// profile, logs it in and closes; cancel and Escape close without creating anything.
#include "velto/kit/gui/basic_screen.h"

#include <memory>

namespace velto::kit {
class EditBox;
class StringPushButton;
}  // namespace velto::kit

namespace velto::petalines {

class MenuSession;

class NewUserScreen : public velto::kit::BasicScreen {
public:
    static constexpr int max_name_length = 12;

    explicit NewUserScreen(MenuSession& session);
    ~NewUserScreen() override;

    void on_activated() override;
    void on_calculate() override;
    void on_escape() override;
    void on_enter() override;
    void on_draw(Kit::Graphics* g) override;

    void on_ok();
    void on_cancel();
    // Ok is enabled exactly when the name in the box may be a new profile's.
    void update_ok_button();

    velto::kit::EditBox& name_box() const;
    velto::kit::StringPushButton& ok_button() const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
