#pragma once
// The game's loading screen: loads the resource group "Common" a few resources per update and
// shows the share loaded as the skin's one-second progress animation under a caption, fading the
// picture in over black across the frames that were drawn. When the group is loaded it pops
// itself, starts the main menu and applies the cursors, whose images are now loaded. The screen
// stays in a global holder until its deactivation.
//
//   velto::petalines::start_loading_screen(session);  // logs "start_loading_screen", pushes it
#include "petalines/screens/start/main_menu_start.h"
#include "velto/kit/gui/screens/loading_screen.h"
#include "velto/kit/gui/spots/animation_spot.h"
#include "velto/kit/gui/spots/string_spot.h"

#include <boost/shared_ptr.hpp>

namespace velto::petalines {

class LS : public velto::kit::LoadingScreen {
public:
    // Loads the group "Loading" at once and sets up the indicator and the caption from the skin
    // ("root/loading/progress", "root/loading/font", "root/loading/@text", "root/loading/text");
    // a missing image, font or text raises the skin's error.
    explicit LS(StartSession& session);
    ~LS() override;

    // Logs "LS::on_deactivated" and empties the holder.
    void on_deactivated() override;
    // Advances the fade-in (5 a second) when the screen was drawn since the last update, then
    // loads.
    void on_calculate() override;
    // Black over the application area, the indicator at the share loaded and the caption; while
    // fading in, both through an off-screen picture at the fade's alpha.
    void on_draw(Kit::Graphics* g) override;

    // The base class's call-backs.
    void set_progress(Kit::Graphics* g, float fraction);
    void on_loading_finished();

    float progress() const { return progress_; }
    float alpha() const { return alpha_; }
    const velto::kit::AnimationSpot& indicator() const { return indicator_; }
    const velto::kit::StringSpot& caption() const { return caption_; }

private:
    void draw_picture(Kit::Graphics* g);

    StartSession& session_;
    float frame_time_ = 0;
    float progress_ = 0;
    float alpha_ = 0;
    bool drawn_ = false;
    bool handed_over_ = false;
    velto::kit::AnimationSpot indicator_;
    velto::kit::StringSpot caption_;
};

// Logs "start_loading_screen", makes the loading screen, keeps it in the holder and pushes it
// (queued).
void start_loading_screen(StartSession& session);
// Logs "destroy_loading_screen" and empties the holder.
void destroy_loading_screen();
const boost::shared_ptr<LS>& loading_screen_holder();

}  // namespace velto::petalines
