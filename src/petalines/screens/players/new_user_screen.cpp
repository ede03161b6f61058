#include "petalines/screens/players/new_user_screen.h"

#include "kit/util/string_util.h"
#include "petalines/io/game_log.h"
#include "petalines/screens/menu_layout.h"
#include "petalines/screens/menu_services.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/widgets/edit_box.h"
#include "velto/log/log.h"
#include "velto/text/text_utils.h"

#include <boost/bind/bind.hpp>

#include <set>
#include <string>

namespace velto::petalines {

namespace {

const std::string new_user_root = "root/new_user";

// Characters that show as nothing but room: at either end of a name they would make it look like
// another one.
bool is_blank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// The name without the blanks at its ends.
std::wstring trimmed(const std::wstring& name) { return without_blanks_around(name, is_blank); }

}  // namespace

struct NewUserScreen::_Impl_ {
    MenuSession& session;
    std::unique_ptr<kit::EditBox> name_box;
    std::unique_ptr<kit::StringPushButton> ok, cancel;
    kit::StringSpot header;
    // The profiles' names as the list of players shows them, without blanks at their ends. A
    // stored name whose bytes are not UTF-8 shows as some valid name does, and one an earlier
    // build stored with a blank at its end as the name without it: that name typed here would
    // give a second line that looks the same.
    std::set<std::wstring> shown_names;

    explicit _Impl_(MenuSession& session_) : session(session_) {}

    // The name as typed, without the blanks at its ends.
    std::wstring typed() const { return trimmed(name_box->get_string()); }
    // The name in the profile list's form; empty for a name that has none.
    std::string name() const { return Kit::WStringToString(typed()); }
};

NewUserScreen::NewUserScreen(MenuSession& session)
    : BasicScreen(&session.app().screen_system(), new_user_root), impl_(std::make_unique<_Impl_>(session))
{
    _Impl_& d = *impl_;
    d.name_box = std::make_unique<kit::EditBox>(control()->get_widget(), new_user_root + "/edit");
    d.name_box->set_max_chars(max_name_length);
    d.ok = std::make_unique<kit::StringPushButton>(control(), new_user_root + "/ok", "root/button/normal",
                                                   "root/buttons/ok");
    d.cancel = std::make_unique<kit::StringPushButton>(control(), new_user_root + "/cancel", "root/button/normal",
                                                       "root/buttons/cancel");
    d.ok->set_on_click(boost::bind(&NewUserScreen::on_ok, this));
    d.cancel->set_on_click(boost::bind(&NewUserScreen::on_cancel, this));
    set_up_header(d.header, "root/header/font", "root/headers/@enter_new_user_name", new_user_root + "/header");
}

NewUserScreen::~NewUserScreen() = default;

void NewUserScreen::on_activated()
{
    log_line(game_log(), "NewUserScreen::on_activated") << std::endl;
    BasicScreen::on_activated();
    impl_->shown_names.clear();
    for (const std::string& name : impl_->session.users().names())
        impl_->shown_names.insert(trimmed(Kit::StringToWString(name)));
    impl_->name_box->focus();
}

void NewUserScreen::on_calculate()
{
    BasicScreen::on_calculate();
    update_ok_button();
}

void NewUserScreen::update_ok_button()
{
    // A name that cannot be written as the profile list writes names counts as empty, and so does
    // one of blanks alone.
    const std::string name = impl_->name();
    const bool taken = impl_->session.users().names().count(name) != 0 || impl_->shown_names.count(impl_->typed()) != 0;
    impl_->ok->set_enabled(!name.empty() && !taken);
}

void NewUserScreen::on_ok()
{
    _Impl_& d = *impl_;
    update_ok_button();
    if (!d.ok->is_enabled())
        return;
    const std::string name = d.name();
    log_line(game_log(), "new user submitted: ") << name << std::endl;
    // The record is written at once, so the new profile's folder exists from its creation on.
    const boost::shared_ptr<User> user = d.session.users().create_user(name);
    d.session.users().save_user(user);
    d.session.set_current_user(user);
    d.session.app().screen_system().pop_screen(this);
}

void NewUserScreen::on_cancel() { impl_->session.app().screen_system().pop_screen(this); }
void NewUserScreen::on_escape() { on_cancel(); }
void NewUserScreen::on_enter() { on_ok(); }
void NewUserScreen::on_draw(Kit::Graphics* g) { impl_->header.draw(g); }

kit::EditBox& NewUserScreen::name_box() const { return *impl_->name_box; }
kit::StringPushButton& NewUserScreen::ok_button() const { return *impl_->ok; }

}  // namespace velto::petalines
