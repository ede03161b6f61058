#pragma once
// The options dialog: music and effect volumes on two sliders, heard at once with a short test
// sound; full screen, 3D acceleration and the custom cursor as check boxes, and the current
// user's how-to switch, kept but hidden. Ok, enabled only while something differs from the
// opening values, stores the options and applies them; cancel and Escape put the two volumes back
// and store nothing. The volumes are whole percents, taken from the opening values and the
// sliders' reports, never read back from the sliders.
//
//   screen_system->push_overlay(boost::make_shared<OptionsScreen>(session));
#include "petalines/screens/effects/fader_push_screen_effect.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/buttons/image_check_button.h"
#include "velto/kit/gui/buttons/string_push_button.h"
#include "velto/kit/gui/spots/string_spot.h"
#include "velto/kit/gui/spots/text_spot.h"
#include "velto/kit/gui/widgets/slide_bar.h"
#include "velto/kit/sound/sound.h"

namespace velto::kit {
class MusicPlayer;
}

namespace velto::petalines {

struct User;

// What the dialog needs of the game session. It is opened only while a user is logged in.
class OptionsSession {
public:
    virtual ~OptionsSession() = default;
    // The running application: its window mode, and what the dialog's fade runs over.
    virtual Kit::KitAppBase& app() = 0;
    // The play list's player; while its music plays the dialog plays no test sample.
    virtual const velto::kit::MusicPlayer& music_player() = 0;
    // Brings the running application in line with the stored options.
    virtual void apply_options() = 0;
    virtual User& current_user() = 0;
};

class OptionsScreen : public velto::kit::BasicScreen {
public:
    // Stores the window's real mode as the full-screen option, then shows the options.
    explicit OptionsScreen(OptionsSession& session);
    // Frees the test sample.
    ~OptionsScreen() override;

    // The base step, then the ok button's state.
    void on_calculate() override;
    void on_escape() override;
    void on_enter() override;
    // The seven labels.
    void on_draw(Kit::Graphics* g) override;
    velto::kit::ScreenEffect* create_push_effect() override;

    // When enabled: apply, then close.
    void on_ok();
    // The volumes of the opening back, then close.
    void on_cancel();
    // The sliders' reports: the volume at once, and the test sound (for the music the sample,
    // unless the play list's music plays) when none is playing.
    void on_music_volume(int percent);
    void on_sound_volume(int percent);
    // Stores the five options and the how-to switch, then applies the options.
    void apply();
    // Enabled exactly when something differs from its value at opening.
    void update_ok_button();

    int music_percent() const { return music_percent_; }
    int sound_percent() const { return sound_percent_; }
    velto::kit::Slidebar& music_slider() { return music_slider_; }
    velto::kit::Slidebar& sound_slider() { return sound_slider_; }
    velto::kit::ImageCheckButton& full_screen_box() { return full_screen_box_; }
    velto::kit::ImageCheckButton& acceleration_box() { return acceleration_box_; }
    velto::kit::ImageCheckButton& custom_cursor_box() { return custom_cursor_box_; }
    velto::kit::ImageCheckButton& how_to_box() { return how_to_box_; }
    velto::kit::StringPushButton& ok_button() { return ok_; }
    velto::kit::StringPushButton& cancel_button() { return cancel_; }
    const velto::kit::StringSpot& title() const { return title_; }
    const velto::kit::StringSpot& music_label() const { return music_label_; }
    const velto::kit::TextSpot& full_screen_label() const { return full_screen_label_; }
    const velto::kit::TextSpot& how_to_label() const { return how_to_label_; }
    // The handle of the last test sound (0: none yet); the music id of the sample (-1: none).
    velto::kit::SoundHandle test_sound() const { return test_sound_; }
    int test_sample() const { return test_sample_; }

private:
    void close();
    void place_string_label(velto::kit::StringSpot& label, const std::string& path, const std::string& font,
                            const std::string& text);
    void place_text_label(velto::kit::TextSpot& label, const std::string& path, const std::string& text);

    OptionsSession& session_;
    int opening_music_ = 0, opening_sound_ = 0;
    bool opening_full_screen_ = false, opening_acceleration_ = false, opening_custom_cursor_ = false;
    int music_percent_ = 0, sound_percent_ = 0;
    velto::kit::Slidebar music_slider_, sound_slider_;
    velto::kit::ImageCheckButton full_screen_box_, acceleration_box_, custom_cursor_box_, how_to_box_;
    velto::kit::StringPushButton ok_, cancel_;
    velto::kit::StringSpot title_, music_label_, sound_label_;
    velto::kit::TextSpot full_screen_label_, acceleration_label_, custom_cursor_label_, how_to_label_;
    FaderPushScreenEffect push_effect_;
    velto::kit::SoundHandle test_sound_ = 0;
    bool sample_loaded_ = false;
    int test_sample_ = -1;
};

}  // namespace velto::petalines
