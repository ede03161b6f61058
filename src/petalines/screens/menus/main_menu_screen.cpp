/*
 * Runs the main menu, plus a full-window black cover that fades the menu in on its first showing.
 * _Impl_ holds the widgets and state, and most button handlers push an overlay through
 * _Impl_::push, which also remembers it. on_activated runs whenever the menu becomes top. It
 * finishes a left game, reattaches the cursor trail and hand-cursor areas, and pushes the user
 * selection or an after-game score table. When neither is pushed, it shows one saved-file message.
 * on_calculate steps the fader until its effect ends, then removes it and shows the menu controls.
 */
#include "petalines/screens/menus/main_menu_screen.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/util/string_util.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "petalines/io/game_log.h"
#include "petalines/io/memory_report.h"
#include "petalines/screens/dialogs/high_score_screen.h"
#include "petalines/screens/dialogs/message_screen.h"
#include "petalines/screens/menu_services.h"
#include "petalines/screens/menus/menu_exit_screen.h"
#include "petalines/screens/players/user_selection_screen.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/buttons/image_push_button.h"
#include "velto/kit/gui/buttons/string_push_button.h"
#include "velto/kit/gui/screen_effect.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/image_spot.h"
#include "velto/kit/gui/spots/static_string.h"
#include "velto/log/log.h"
#include "velto/text/placeholders.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <array>

namespace velto::petalines {

namespace {

const std::string main_menu_root = "root/main_menu";

// Null while the screen has no screen system; callers then skip adding or removing the fader
// widget.
Kit::WidgetManager* widget_manager(kit::BasicScreen& screen)
{
    kit::ScreenSystem* system = screen.screen_system();
    return system ? system->widget_manager() : nullptr;
}

}  // namespace

// The effect starts here, so its timing runs from the moment the fader is made.
MenuFaderControl::MenuFaderControl(std::unique_ptr<kit::ScreenEffect> effect) : effect_(std::move(effect))
{
    const auto [width, height] = kit::screen_size();
    set_position({0, 0});
    set_dimensions({width, height});
    if (effect_)
        effect_->start();
}

MenuFaderControl::~MenuFaderControl() = default;

void MenuFaderControl::on_draw(Kit::Graphics* g)
{
    const Kit::Color saved = g->GetColor();
    // Black is filled on every frame, so with a null effect the control is a plain black cover.
    g->SetColor(Kit::Color(0, 0, 0, 255));
    const math::Dimensions2<int> size = get_dimensions();
    g->FillRect(0, 0, size.width, size.height);
    g->SetColor(saved);
    if (effect_)
        effect_->draw(g);
}

// A null effect counts as finished, so on_calculate removes such a fader on its first step.
bool MenuFaderControl::is_running() { return effect_ && effect_->is_running(); }

struct MainMenuScreen::_Impl_ {
    MainMenuScreen& screen;
    MenuSession& session;
    std::unique_ptr<kit::StringPushButton> play, survival, highscores, options, exit;
    std::unique_ptr<kit::StringPushButton> logoff;
    std::unique_ptr<kit::StaticString> publisher_line;
    std::unique_ptr<kit::ImagePushButton> publisher;
    kit::ImageSpot title;
    // Entries 0 to 4 sit over the menu buttons in constructor order; entry 5 is fitted over the
    // log-off button on each activation with a user.
    std::array<std::unique_ptr<kit::Control>, 6> hand_areas;
    // Set by log_off and cleared once the next user selection is pushed; while set, that selection
    // is told not to log a player in by itself.
    bool logged_off = false;
    // Only the first user selection of a run logs a player in by itself: one that closed without
    // a player must not be opened to choose the same line again, and again.
    bool auto_login_offered = false;
    // Only for pushed_screen(); cleared on each activation.
    boost::shared_ptr<velto::screens::Screen> pushed_screen;
    std::unique_ptr<MenuFaderControl> fader;
    float frame_time = 0;
    std::unique_ptr<CursorTrail> cursor_trail;
    bool first_activation = true;

    _Impl_(MainMenuScreen& screen_, MenuSession& session_) : screen(screen_), session(session_) {}

    kit::ScreenSystem& system() { return session.app().screen_system(); }
    void push(const boost::shared_ptr<kit::BasicScreen>& overlay)
    {
        pushed_screen = overlay;
        system().push_overlay(overlay);
    }
    // For example, the name "play" reads its position from root/main_menu/play and its label from
    // root/buttons/play, styled by root/button/menu. Unlike make_centred_button, no half-width
    // shift is applied.
    std::unique_ptr<kit::StringPushButton> menu_button(const std::string& name, void (MainMenuScreen::*handler)())
    {
        auto button = std::make_unique<kit::StringPushButton>(screen.control(), main_menu_root + "/" + name,
                                                              "root/button/menu", "root/buttons/" + name);
        button->apply_skin_position(main_menu_root + "/" + name);
        button->set_on_click(boost::bind(handler, &screen));
        return button;
    }
    // Unregisters the widget before destroying the control, because it was added to the widget
    // manager directly. Does nothing when there is no fader.
    void remove_fader()
    {
        if (!fader)
            return;
        if (Kit::WidgetManager* manager = widget_manager(screen))
            manager->RemoveWidget(static_cast<Kit::Widget*>(fader->get_widget()));
        fader.reset();
    }
    // Gives a hand-cursor area exactly the button's rectangle.
    static void cover(kit::Control& area, const kit::Control& button)
    {
        area.set_position(button.get_position());
        area.set_dimensions(button.get_dimensions());
    }
};

MainMenuScreen::MainMenuScreen(MenuSession& session)
    : BasicScreen(&session.app().screen_system(), main_menu_root), impl_(std::make_unique<_Impl_>(*this, session))
{
    _Impl_& d = *impl_;
    kit::Skin& s = *kit::skin();
    d.play = d.menu_button("play", &MainMenuScreen::on_play);
    d.survival = d.menu_button("survival", &MainMenuScreen::on_survival);
    d.highscores = d.menu_button("highscores", &MainMenuScreen::on_highscores);
    d.options = d.menu_button("options", &MainMenuScreen::on_options);
    d.exit = d.menu_button("exit", &MainMenuScreen::on_exit);

    // Labelled with the logged-in player's name on activation.
    d.logoff = std::make_unique<kit::StringPushButton>(control(), main_menu_root + "/logoff", "root/button/menu",
                                                       "root/buttons/menu_logoff");
    // Both states share one font, so hovering changes only the colour.
    const Kit::FontPtr logoff_font = s.font("root/logoff_string/font");
    d.logoff->set_font(logoff_font);
    d.logoff->set_active_font(logoff_font);
    d.logoff->set_normal_color(Kit::Color(255, 255, 255));
    d.logoff->set_active_color(Kit::Color(231, 207, 134));
    d.logoff->set_on_click(boost::bind(&MainMenuScreen::on_logoff, this));

    d.publisher_line = std::make_unique<kit::StaticString>(control());
    d.publisher_line->set_font(s.font("root/tooltips/buyer_baloon/font"));
    d.publisher_line->set_text(s.text(main_menu_root + "/@publisher_text"));
    d.publisher_line->set_color(Kit::Color(255, 255, 255, 255));
    // Sized to its text before the skin position is applied.
    d.publisher_line->set_dimensions(d.publisher_line->get_text_dimensions());
    d.publisher_line->apply_skin_position(main_menu_root + "/publisher_text");

    d.publisher = std::make_unique<kit::ImagePushButton>(control(), main_menu_root + "/publisher",
                                                         kit::lang_property_manager_id);
    // Takes its size from the normal image only when the skin has that image; otherwise the size
    // is left as built.
    if (const Kit::ImagePtr normal = s.find_image(main_menu_root + "/publisher/normal"))
        d.publisher->set_dimensions({normal->GetWidth(), normal->GetHeight()});
    d.publisher->apply_skin_position(main_menu_root + "/publisher");
    d.publisher->set_on_click(boost::bind(&MainMenuScreen::on_publisher, this));

    // The title is not a child control; on_draw paints it.
    d.title.set_image(boost::dynamic_pointer_cast<Kit::MemoryImage>(s.image(main_menu_root + "/title")));
    d.title.set_dimensions(d.title.get_image_dimensions());
    d.title.set_position(s.position(main_menu_root + "/title"));

    d.cursor_trail = session.app().create_cursor_trail();

    // Five buttons fill areas 0 to 4 in order; area 5 stays unplaced until on_activated fits it
    // over log-off.
    const kit::StringPushButton* covered[] = {d.play.get(), d.survival.get(), d.highscores.get(), d.options.get(),
                                              d.exit.get()};
    for (std::size_t i = 0; i < d.hand_areas.size(); ++i) {
        d.hand_areas[i] = std::make_unique<kit::Control>();
        d.hand_areas[i]->set_hand_cursor();
        if (i < std::size(covered))
            _Impl_::cover(*d.hand_areas[i], *covered[i]);
    }
}

// The fader's widget lives in the widget manager, so it must be removed before impl_ is destroyed.
MainMenuScreen::~MainMenuScreen() { impl_->remove_fader(); }

void MainMenuScreen::on_activated()
{
    BasicScreen::on_activated();
    _Impl_& d = *impl_;
    log_line(game_log(), "MainMenuScreen::on_activated") << std::endl;
    log_memory_report_when_asked();
    MenuApp& app = d.session.app();
    if (!app.is_music_playing())
        app.play_music();
    // Clears the flag first, then saves, then drops the map, the user's slots and the pending
    // table.
    if (d.session.exit_flag()) {
        d.session.set_exit_flag(false);
        d.session.save();
        d.session.reset();
    }

    if (d.cursor_trail) {
        d.cursor_trail->clear();
        // The main_menu_root control has its size once its background is loaded.
        d.cursor_trail->control().set_dimensions(control_dimensions());
        control()->add_child(&d.cursor_trail->control());
    }
    // Re-added on every activation, together with the trail.
    for (auto& area : d.hand_areas)
        control()->add_child(area.get());
    d.pushed_screen.reset();
    // Gathering happens on every activation, before anything decides whether to show a box.
    gather_saved_file_troubles();

    // The player chooses who plays, or sees the scores of the game just ended, before being told
    // of the saved files: a box pushed under such a screen would wait there unread, and not yet
    // centred, until the menu is back.
    bool covered = true;
    // covered stays true when the user selection or a score table is pushed. Only a logged-in user
    // with no pending scores gets a saved-file box now.
    if (const boost::shared_ptr<User> user = d.session.current_user()) {
        covered = false;
        if (const boost::shared_ptr<kit::BasicScreen> scores = d.session.make_high_scores_screen()) {
            log_line(game_log(), "push highscores screen by after game") << std::endl;
            d.push(scores);
            covered = true;
        }
        d.logoff->set_visible(true);
        WPlaceholderMap placeholders;
        // The skin label's %name% is replaced by the user's name. The skin position is then
        // applied again, and area 5 is fitted to the relabelled button.
        set_placeholder(placeholders, L"%name%", Kit::StringToWString(user->name));
        d.logoff->set_label(kit::skin()->format_text("root/buttons/menu_logoff/@label", placeholders));
        d.logoff->apply_skin_position(main_menu_root + "/logoff");
        _Impl_::cover(*d.hand_areas[5], *d.logoff);
    } else {
        log_line(game_log(), "push SelectUserScreen") << std::endl;
        // Auto-login is offered only on the first selection without a log-off. For example: first
        // run true; after log_off false; any later selection false.
        d.push(boost::make_shared<SelectUserScreen>(d.session, !d.logged_off && !d.auto_login_offered));
        d.auto_login_offered = true;
        d.logged_off = false;
        d.logoff->hide();
    }
    if (!covered)
        tell_saved_file_troubles();

    // Only the first activation with existing profiles hides the controls and fades in over one
    // second.
    if (d.first_activation) {
        d.first_activation = false;
        if (!d.session.users().names().empty()) {
            log_line(game_log(), "create menu fader after loading (auto select user)") << std::endl;
            set_control_visible(false);
            // Drops any earlier fader so its widget is not left registered.
            d.remove_fader();
            d.fader = std::make_unique<MenuFaderControl>(app.create_screen_fader_effect(*this, 1.0f));
            if (Kit::WidgetManager* manager = widget_manager(*this))
                manager->AddWidget(static_cast<Kit::Widget*>(d.fader->get_widget()));
        }
    }
}

void MainMenuScreen::gather_saved_file_troubles() { impl_->session.app().saved_file_boxes().gather(); }

void MainMenuScreen::tell_saved_file_troubles()
{
    _Impl_& d = *impl_;
    // One box per call; an empty text means none remain.
    const NamedText text = d.session.app().saved_file_boxes().take_next();
    if (text.empty())
        return;
    d.system().push_overlay(boost::make_shared<MessageScreen>(d.session.app(), MessageScreen::ButtonSet::ok, text,
                                                              MessageScreen::ResultCallback()));
}

void MainMenuScreen::on_deactivated()
{
    log_line(game_log(), "MainMenuScreen::on_deactivated") << std::endl;
    // The trail is cleared and detached here; on_activated clears it again and re-adds it.
    if (impl_->cursor_trail) {
        impl_->cursor_trail->clear();
        impl_->cursor_trail->control().detach();
    }
}

void MainMenuScreen::on_calculate()
{
    _Impl_& d = *impl_;
    d.frame_time = kit::control_step_seconds();
    // While a fader exists, the trail is not updated. The fader is marked dirty each step, and
    // once its effect stops it is removed and the controls are shown.
    if (!d.fader) {
        if (d.cursor_trail)
            d.cursor_trail->update(d.frame_time);
        return;
    }
    d.fader->mark_dirty();
    if (d.fader->is_running())
        return;
    d.remove_fader();
    set_control_visible(true);
}

// Escape opens the exit dialog, just like the exit button.
void MainMenuScreen::on_escape() { on_exit(); }

void MainMenuScreen::on_draw(Kit::Graphics* g) { impl_->title.draw(g); }

void MainMenuScreen::on_play()
{
    if (impl_->session.current_user())
        impl_->session.play_adventure();
}

void MainMenuScreen::on_survival()
{
    _Impl_& d = *impl_;
    const boost::shared_ptr<User> user = d.session.current_user();
    if (!user)
        return;
    // A user without survival gets a message box instead of a game.
    if (user->survival_enabled())
        d.session.play_survival();
    else
        d.push(boost::make_shared<MessageScreen>(d.session.app(), MessageScreen::ButtonSet::ok,
                                                 kit::skin()->text("root/survival_disabled/@text"),
                                                 MessageScreen::ResultCallback()));
}

void MainMenuScreen::on_highscores()
{
    impl_->push(boost::make_shared<HighScoresScreen>(impl_->session.app(), "", -1, -1));
}

void MainMenuScreen::on_options()
{
    // A null options screen pushes nothing.
    if (const boost::shared_ptr<kit::BasicScreen> options = impl_->session.make_options_screen())
        impl_->push(options);
}

void MainMenuScreen::on_exit()
{
    // The dialog's log-off button calls log_off, the same save and log-out path as on_logoff.
    impl_->push(boost::make_shared<MenuExitScreen>(impl_->session.app(), boost::bind(&MainMenuScreen::log_off, this)));
}

void MainMenuScreen::on_logoff()
{
    _Impl_& d = *impl_;
    if (!d.session.current_user())
        return;
    log_off();
    // log_off has just set logged_off, so this selection is never allowed to log a player in by
    // itself; the flag is cleared right after.
    d.push(boost::make_shared<SelectUserScreen>(d.session, !d.logged_off));
    d.logged_off = false;
    d.logoff->hide();
}

void MainMenuScreen::on_publisher() { impl_->session.app().open_shortcut("website.url"); }

void MainMenuScreen::log_off()
{
    impl_->logged_off = true;
    // Saves before clearing the user, because save writes the current user and game.
    impl_->session.save();
    impl_->session.set_current_user({});
}

kit::StringPushButton& MainMenuScreen::logoff_button() const { return *impl_->logoff; }
MenuFaderControl* MainMenuScreen::fader() const { return impl_->fader.get(); }
const boost::shared_ptr<velto::screens::Screen>& MainMenuScreen::pushed_screen() const { return impl_->pushed_screen; }

}  // namespace velto::petalines
