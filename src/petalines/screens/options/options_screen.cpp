/*
 * Edits the stored options in a dialog that keeps the values it found on opening and compares the
 * controls against them. The constructor first overwrites the full-screen option with the app's
 * current mode. It then reads the opening values, loads them into the sliders and boxes, and only
 * after that binds the call-backs. Moving a slider changes the live volume immediately and plays a
 * test sound. Ok writes every option and the user's how-to flag and then calls the session's
 * apply_options, while cancel only restores the opening volumes. on_calculate re-evaluates each
 * frame whether ok is enabled, and Enter goes through the same check.
 */
#include "petalines/screens/options/options_screen.h"

#include "kit/app/kit_app_base.h"
#include "petalines/io/game_log.h"
#include "petalines/options/options.h"
#include "petalines/screens/detail/screen_skin.h"
#include "petalines/users/user.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/sound/music.h"
#include "velto/kit/sound/music_player.h"

#include <boost/bind/bind.hpp>

#include <algorithm>
#include <ostream>

namespace velto::petalines {

namespace {

const std::string options_root = "root/options";
using detail::button_style;
const std::string labels_font = "root/options/labels/font";
const std::string test_sound_path = "root/sounds/slider";
using detail::current_skin;
using detail::white;

// A slider's report in whole percent: a hair above the value keeps a whole percent whole.
int whole_percent(double percent) { return std::clamp(static_cast<int>(percent + 1e-6), 0, 100); }

}  // namespace

OptionsScreen::OptionsScreen(OptionsSession& session)
    : BasicScreen(nullptr, options_root),
      session_(session),
      music_slider_(control()->get_widget(), options_root + "/music_volume"),
      sound_slider_(control()->get_widget(), options_root + "/sound_volume"),
      full_screen_box_(control(), options_root + "/fullscreen"),
      acceleration_box_(control(), options_root + "/acceleration"),
      custom_cursor_box_(control(), options_root + "/custom_cursor"),
      how_to_box_(control(), options_root + "/show_how_to_screen"),
      ok_(control(), options_root + "/ok", button_style, "root/buttons/ok"),
      cancel_(control(), options_root + "/cancel", button_style, "root/buttons/cancel"),
      push_effect_(this, &session.app(), 0.25f)
{
    // The dialog opens with the mode the game is in, whatever was stored.
    set_full_screen_option(!session_.app().mIsWindowed);

    // The opening values are the baseline for update_ok_button and for the volumes that cancel
    // restores.
    opening_music_ = music_percent_ = music_volume_option();
    opening_sound_ = sound_percent_ = sound_volume_option();
    opening_full_screen_ = full_screen_option();
    opening_acceleration_ = acceleration_option();
    opening_custom_cursor_ = custom_cursor_option();

    music_slider_.set_percent(music_percent_);
    sound_slider_.set_percent(sound_percent_);
    full_screen_box_.set_checked(opening_full_screen_);
    acceleration_box_.set_checked(opening_acceleration_);
    custom_cursor_box_.set_checked(opening_custom_cursor_);
    // The how-to box is compared against the user's live flag rather than against a stored opening
    // copy.
    how_to_box_.set_checked(session_.current_user().show_how_to);

    // Bound after the values are set, so that setting them makes no test sound.
    ok_.set_on_click(boost::bind(&OptionsScreen::on_ok, this));
    cancel_.set_on_click(boost::bind(&OptionsScreen::on_cancel, this));
    // Sliders report doubles, but only whole percents reach the handlers and the change check.
    music_slider_.set_on_change([this](double percent) { on_music_volume(whole_percent(percent)); });
    sound_slider_.set_on_change([this](double percent) { on_sound_volume(whole_percent(percent)); });

    place_string_label(title_, options_root + "/title", "root/fonts/headers", "root/options/@title");
    place_string_label(music_label_, options_root + "/music_volume_text", labels_font,
                       "root/options/music_volume/@text");
    place_string_label(sound_label_, options_root + "/sound_volume_text", labels_font,
                       "root/options/sound_volume/@text");
    place_text_label(full_screen_label_, options_root + "/fullscreen_text", "root/options/fullscreen/@text");
    place_text_label(acceleration_label_, options_root + "/acc_text", "root/options/acc/@text");
    place_text_label(custom_cursor_label_, options_root + "/custom_cursor_text", "root/options/custom_cursor/@text");
    place_text_label(how_to_label_, options_root + "/how_to_text", "root/options/how_to/@text");

    // Kept and applied, but out of the player's sight.
    how_to_label_.hide();
    how_to_box_.hide();

    log_line(game_log(), "OptionsScreen Constructed") << std::endl;
}

OptionsScreen::~OptionsScreen()
{
    // Only a loaded sample, which has a non-negative id, is unloaded.
    if (test_sample_ >= 0)
        velto::kit::unload_music(test_sample_);
}

// Centred across the dialog at the y of the path.
void OptionsScreen::place_string_label(velto::kit::StringSpot& label, const std::string& path, const std::string& font,
                                       const std::string& text)
{
    velto::kit::Skin& skin = current_skin();
    label.set_font(skin.font(font));
    label.set_text(skin.text(text));
    label.set_color(white);
    label.set_dimensions(label.get_text_dimensions());
    const int width = label.get_dimensions().width;
    // For example, a dialog 600 wide and a label 200 wide give x = 200.
    label.set_position({(control()->get_dimensions().width - width) / 2, skin.position(path).y});
}

// The skin's y is the middle of the laid-out text.
void OptionsScreen::place_text_label(velto::kit::TextSpot& label, const std::string& path, const std::string& text)
{
    velto::kit::Skin& skin = current_skin();
    label.set_position(skin.position(path));
    label.set_dimensions(skin.dimensions(path));
    label.set_font(skin.font(labels_font));
    label.set_text(skin.text(text));
    label.set_color(white);
    label.fit_to_text();
    const math::Point2<int> position = label.get_position();
    // For example, a skin y of 300 and a fitted height of 40 put the top at 280.
    label.set_position({position.x, position.y - label.get_dimensions().height / 2});
}

void OptionsScreen::on_calculate()
{
    BasicScreen::on_calculate();
    update_ok_button();
}

void OptionsScreen::update_ok_button()
{
    // Any difference from the opening state enables ok, and moving a slider back to its opening
    // percent disables it again.
    const bool changed = music_percent_ != opening_music_ || sound_percent_ != opening_sound_ ||
                         full_screen_box_.is_checked() != opening_full_screen_ ||
                         acceleration_box_.is_checked() != opening_acceleration_ ||
                         custom_cursor_box_.is_checked() != opening_custom_cursor_ ||
                         how_to_box_.is_checked() != session_.current_user().show_how_to;
    ok_.set_enabled(changed);
}

void OptionsScreen::on_escape() { on_cancel(); }

void OptionsScreen::on_enter() { on_ok(); }

void OptionsScreen::on_draw(Kit::Graphics* g)
{
    title_.draw(g);
    music_label_.draw(g);
    sound_label_.draw(g);
    full_screen_label_.draw(g);
    acceleration_label_.draw(g);
    custom_cursor_label_.draw(g);
    how_to_label_.draw(g);
}

velto::kit::ScreenEffect* OptionsScreen::create_push_effect() { return &push_effect_; }

void OptionsScreen::on_ok()
{
    // Enter comes through here too, so pressing Enter on an unchanged dialog neither applies nor
    // closes it.
    if (!ok_.is_enabled())
        return;
    apply();
    close();
}

void OptionsScreen::on_cancel()
{
    // Cancel leaves the stored options untouched; only the live volumes, which changed while
    // sliding, need undoing.
    velto::kit::set_music_volume_percent(opening_music_);
    velto::kit::set_sfx_volume_percent(opening_sound_);
    close();
}

void OptionsScreen::apply()
{
    set_music_volume_option(music_percent_);
    set_sound_volume_option(sound_percent_);
    set_full_screen_option(full_screen_box_.is_checked());
    set_acceleration_option(acceleration_box_.is_checked());
    set_custom_cursor_option(custom_cursor_box_.is_checked());
    session_.current_user().show_how_to = how_to_box_.is_checked();
    // The stored options are written first, and the session then applies them.
    session_.apply_options();
}

void OptionsScreen::on_music_volume(int percent)
{
    music_percent_ = percent;
    velto::kit::set_music_volume_percent(percent);
    // The play list's music is test enough.
    const velto::kit::MusicPlayer& player = session_.music_player();
    if (player.is_playing() && !player.is_paused())
        return;
    // Loading is tried only once per dialog, even when it fails.
    if (!sample_loaded_) {
        sample_loaded_ = true;
        test_sample_ = velto::kit::load_music(current_skin().resource_path(test_sound_path) + ".ogg");
    }
    // Starts the sample only when it is not already playing, so repeated slider moves do not
    // restart it.
    if (test_sample_ >= 0 && !velto::kit::is_music_playing(test_sample_))
        velto::kit::play_music(test_sample_, 0, true);
}

void OptionsScreen::on_sound_volume(int percent)
{
    sound_percent_ = percent;
    velto::kit::set_sfx_volume_percent(percent);
    // A test sound still playing from an earlier move is left to finish instead of being stacked.
    if (test_sound_ && velto::kit::is_sound_playing(test_sound_))
        return;
    test_sound_ = velto::kit::play_sound_file(current_skin().resource_path(test_sound_path), false,
                                              velto::kit::app_create_missing_sounds());
}

void OptionsScreen::close()
{
    // Does nothing while the screen has no system.
    if (velto::kit::ScreenSystem* system = screen_system())
        system->pop();
}

}  // namespace velto::petalines
