#include "petalines/screens/players/user_selection_screen.h"

#include "kit/util/string_util.h"
#include "petalines/io/game_log.h"
#include "petalines/screens/dialogs/message_screen.h"
#include "petalines/screens/menu_layout.h"
#include "petalines/screens/menu_services.h"
#include "petalines/screens/players/new_user_screen.h"
#include "petalines/ui/list_box_control.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/log/log.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace velto::petalines {

namespace {
const std::string select_user_root = "root/select_user";
}

struct SelectUserScreen::_Impl_ {
    MenuSession& session;
    std::unique_ptr<kit::StringPushButton> ok, new_user, remove;
    std::unique_ptr<ListBoxControl> list;
    // The profile name of each line, in step with the list's lines. A line shows its name as
    // text, and a name whose bytes are not UTF-8 shows with each stray byte as the character of
    // its value, which has no way back to those bytes: a line chooses its profile by this name.
    std::vector<std::string> names;
    kit::StringSpot header;
    boost::shared_ptr<velto::screens::Screen> sub_screen;
    bool first_activation = true;
    bool login_under_way = false;
    bool auto_login;
    bool keep_list = false;

    _Impl_(MenuSession& session_, bool auto_login_) : session(session_), auto_login(auto_login_) {}

    kit::ScreenSystem& system() { return session.app().screen_system(); }
    // The selected line's profile name; empty without one.
    std::string selected_name() const
    {
        const int index = list->get_selected_index();
        return index >= 0 && static_cast<std::size_t>(index) < names.size() ? names[index] : std::string();
    }
    // Selects the first line of the name; none when no line has it.
    void select_name(const std::string& name);
    void fill_list();
    void remove_line(int index);
    void push(const boost::shared_ptr<velto::screens::Screen>& screen)
    {
        sub_screen = screen;
        system().push_overlay(screen);
    }
};

void SelectUserScreen::_Impl_::select_name(const std::string& name)
{
    const auto line = std::find(names.begin(), names.end(), name);
    list->set_selected_index(line == names.end() ? -1 : static_cast<int>(line - names.begin()));
}

void SelectUserScreen::_Impl_::fill_list()
{
    // The player chosen before (say, before a new player was asked for and cancelled) stays chosen.
    const std::string chosen = selected_name();
    const bool was_chosen = list->get_selected_index() >= 0;
    list->clear();
    names.clear();
    list->set_selected_index(-1);
    for (const std::string& name : session.users().names()) {
        list->add_line(Kit::StringToWString(name));
        names.push_back(name);
    }
    if (was_chosen)
        select_name(chosen);
}

void SelectUserScreen::_Impl_::remove_line(int index)
{
    list->remove_line(index);
    if (static_cast<std::size_t>(index) < names.size())
        names.erase(names.begin() + index);
}

SelectUserScreen::SelectUserScreen(MenuSession& session, bool auto_login)
    : BasicScreen(&session.app().screen_system(), select_user_root),
      impl_(std::make_unique<_Impl_>(session, auto_login))
{
    _Impl_& d = *impl_;
    d.ok = make_centred_button(control(), select_user_root + "/ok", "root/buttons/ok");
    d.new_user = make_centred_button(control(), select_user_root + "/new", "root/buttons/new_user");
    d.remove = make_centred_button(control(), select_user_root + "/delete", "root/buttons/delete");
    d.list = std::make_unique<ListBoxControl>(control()->get_widget(), select_user_root + "/list_box");
    d.ok->set_on_click(boost::bind(&SelectUserScreen::on_ok, this));
    d.new_user->set_on_click(boost::bind(&SelectUserScreen::push_new_user_screen, this));
    d.remove->set_on_click(boost::bind(&SelectUserScreen::on_delete, this));
    d.list->set_on_open([this](int) { on_ok(); });
    set_up_header(d.header, "root/title/font", "root/headers/@select_user", select_user_root + "/header");
}

SelectUserScreen::~SelectUserScreen() = default;

void SelectUserScreen::on_activated()
{
    log_line(game_log(), "SelectUserScreen::on_activated") << std::endl;
    BasicScreen::on_activated();
    _Impl_& d = *impl_;
    if (const boost::shared_ptr<User> user = d.session.current_user()) {
        d.session.users().set_last_user(user->name);
        d.system().pop_screen(this);
        return;
    }
    if (!d.keep_list)
        d.fill_list();
    if (d.first_activation) {
        d.first_activation = false;
        if (d.list->get_line_count() == 0) {
            push_new_user_screen();
        } else if (d.auto_login) {
            if (d.list->get_line_count() == 1)
                d.list->set_selected_index(0);
            else
                d.select_name(d.session.users().last_user());
            on_ok();
        } else {
            d.select_name(d.session.users().last_user());
        }
    }
    d.keep_list = false;
    // The chosen player shows, however far down the list.
    d.list->show_line(d.list->get_selected_index());
}

void SelectUserScreen::on_calculate()
{
    const bool selected = impl_->list->get_selected_index() >= 0;
    impl_->ok->set_enabled(selected);
    impl_->remove->set_enabled(selected);
}

void SelectUserScreen::on_draw(Kit::Graphics* g) { impl_->header.draw(g); }

void SelectUserScreen::on_ok()
{
    _Impl_& d = *impl_;
    const int index = d.list->get_selected_index();
    if (d.login_under_way || index < 0)
        return;
    const std::string name = d.selected_name();
    const std::wstring shown = d.list->get_line(index);
    const boost::shared_ptr<User> user = d.session.users().load_user(name);
    if (!user) {
        // The profile went from the list since it was shown. The screen stays, with the list as
        // it is now: closed without a player it would only be opened again.
        log_line(game_log(), "No user of the selected name: ") << Kit::WStringToString(shown) << std::endl;
        d.fill_list();
        return;
    }
    d.login_under_way = true;
    d.session.users().set_last_user(name);
    d.session.set_current_user(user);
    d.system().pop_screen(this);
    log_line(game_log(), "User selected: ") << Kit::WStringToString(shown) << std::endl;
}

void SelectUserScreen::push_new_user_screen()
{
    log_line(game_log(), "push NewUserScreen") << std::endl;
    impl_->push(boost::make_shared<NewUserScreen>(impl_->session));
}

void SelectUserScreen::on_delete()
{
    _Impl_& d = *impl_;
    const int index = d.list->get_selected_index();
    if (index < 0)
        return;
    WPlaceholderMap placeholders;
    set_placeholder(placeholders, L"%name%", d.list->get_line(index));
    const std::wstring text = kit::skin()->format_text("root/delete_confirmation/@text", placeholders);
    d.push(boost::make_shared<MessageScreen>(
        d.session.app(), MessageScreen::ButtonSet::yes_no, text,
        [this](MessageScreen::ButtonType button) { on_delete_answer(static_cast<int>(button)); }));
}

void SelectUserScreen::on_delete_answer(int button)
{
    _Impl_& d = *impl_;
    const int index = d.list->get_selected_index();
    if (button == static_cast<int>(MessageScreen::ButtonType::yes) && index >= 0) {
        const std::string name = d.selected_name();
        d.remove_line(index);
        // The selection stays at the same index: the next line, or the last one.
        d.list->set_selected_index(std::min(index, d.list->get_line_count() - 1));
        d.session.users().delete_user(name);
    }
    d.keep_list = true;
}

kit::ListBox& SelectUserScreen::list() const { return *impl_->list; }
kit::StringPushButton& SelectUserScreen::ok_button() const { return *impl_->ok; }
kit::StringPushButton& SelectUserScreen::new_user_button() const { return *impl_->new_user; }
kit::StringPushButton& SelectUserScreen::delete_button() const { return *impl_->remove; }

}  // namespace velto::petalines
