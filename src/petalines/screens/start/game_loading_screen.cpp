/*
 * Implements the loading screen LS and the global holder that owns it. start_loading_screen
 * creates it and pushes it. The base LoadingScreen loads on each update and reports back through
 * the bound set_progress and on_loading_finished. on_calculate and on_draw share the drawn_ flag,
 * so the fade-in advances only for frames that were actually drawn.
 */
#include "petalines/screens/start/game_loading_screen.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/io/game_log.h"
#include "petalines/screens/effects/screen_image.h"
#include "velto/kit/app/app.h"
#include "velto/kit/gui/buttons/image_push_button.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/screens/screen_system.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace velto::petalines {

namespace {

constexpr const char* common_group = "Common";
constexpr const char* loading_group = "Loading";
constexpr const char* progress_path = "root/loading/progress";
constexpr int loading_budget_ms = 5;
// A full fade-in takes 0.2 seconds of drawn frames.
constexpr float fade_in_rate = 5.0f;

// This function-local static is the owning reference the game keeps, besides the screen system's
// own.
boost::shared_ptr<LS>& holder()
{
    static boost::shared_ptr<LS> screen;
    return screen;
}

}  // namespace

LS::LS(StartSession& session)
    : LoadingScreen(&session.app, common_group,
                    boost::bind(&LS::set_progress, this, boost::placeholders::_1, boost::placeholders::_2),
                    boost::bind(&LS::on_loading_finished, this), loading_budget_ms),
      session_(session)
{
    velto::kit::Skin& skin = *velto::kit::skin();
    skin.load_resources(loading_group);

    skin.image(progress_path);  // raises the skin's "Image resource not found" for a missing one
    indicator_.set_animation(velto::kit::find_skin_memory_image(progress_path));
    indicator_.set_play_time(1.0f);
    indicator_.set_time(0.0f);
    indicator_.play();
    indicator_.set_position(skin.position(progress_path));

    caption_.set_font(skin.font("root/loading/font"));
    caption_.set_color(Kit::Color(255, 255, 255, 255));
    caption_.set_text(skin.text("root/loading/@text"));
    caption_.set_position(skin.position("root/loading/text"));
    caption_.set_dimensions(caption_.get_text_dimensions());
    caption_.set_centered();
}

LS::~LS() = default;

void LS::on_deactivated()
{
    log_line(game_log(), "LS::on_deactivated") << std::endl;
    // The screen system still holds the screen while it tells it.
    holder().reset();
    LoadingScreen::on_deactivated();
}

void LS::on_calculate()
{
    // The fade-in is scaled by frame time. At 60 frames a second the frame time is about 0.0167,
    // so alpha grows by about 0.083 per drawn frame and reaches 1 after 12 drawn frames.
    frame_time_ = frame_seconds(&session_.app);
    if (drawn_ && alpha_ < 1.0f)
        alpha_ = std::min(alpha_ + fade_in_rate * frame_time_, 1.0f);
    // The flag is cleared here and set again by on_draw, so an update with no draw in between
    // leaves alpha unchanged.
    drawn_ = false;
    // Marking the control dirty on every update asks for a redraw, which is what lets drawn_
    // become true again.
    control()->mark_dirty();
    LoadingScreen::on_calculate();
}

void LS::on_draw(Kit::Graphics* g)
{
    LoadingScreen::on_draw(g);
    drawn_ = true;
    const int width = session_.app.mWidth, height = session_.app.mHeight;
    // Each colour change is undone, so the caller's graphics colour is the same after the draw.
    const Kit::Color kept = g->GetColor();
    g->SetColor(Kit::Color(0, 0, 0, 255));
    g->FillRect(0, 0, width, height);
    g->SetColor(kept);
    // Once fully faded in, the picture is drawn straight onto g and the off-screen image is
    // skipped.
    if (alpha_ >= 1.0f) {
        draw_picture(g);
        return;
    }
    // The indicator and caption are drawn into one cleared image the size of the application, so
    // they fade together as one picture.
    Kit::MemoryImage picture;
    picture.Create(width, height);
    picture.Clear();
    Kit::Graphics picture_graphics(&picture);
    draw_picture(&picture_graphics);

    const bool colorize = g->GetColorizeImages();
    const int mode = g->GetDrawMode();
    g->SetColorizeImages(true);
    // A white colour with the fade's alpha tints the colourized image. Example: alpha 0.5 gives
    // lround(127.5) = 128.
    g->SetColor(Kit::Color(255, 255, 255, static_cast<int>(std::lround(alpha_ * 255.0f))));
    g->SetDrawMode(0);
    g->DrawImage(&picture, 0, 0);
    // The draw mode and the colourize setting are restored as well as the colour.
    g->SetDrawMode(mode);
    g->SetColorizeImages(colorize);
    g->SetColor(kept);
}

void LS::draw_picture(Kit::Graphics* g)
{
    // The indicator's one-second animation shows the share loaded.
    indicator_.set_time(progress_);
    indicator_.draw(g);
    caption_.draw(g);
}

// Only the fraction is stored; the graphics argument is unused, and the value shows at the next
// on_draw.
void LS::set_progress(Kit::Graphics*, float fraction) { progress_ = fraction; }

void LS::on_loading_finished()
{
    // The base reports the end on every update until the pop is done.
    if (handed_over_)
        return;
    handed_over_ = true;
    // Without a screen system nothing is popped, but the main menu is still started.
    if (velto::screens::ScreenSystem* screens = session_.app.screen_system())
        screens->pop();
    start_main_menu(session_);
    // The cursor call-back is optional, and an empty one is skipped.
    if (session_.apply_cursors)
        session_.apply_cursors();
}

void start_loading_screen(StartSession& session)
{
    log_line(game_log(), "start_loading_screen") << std::endl;
    // Any earlier LS held here is replaced, which drops the holder's reference to it.
    holder() = boost::make_shared<LS>(session);
    // Without a screen system the screen stays in the holder and is never shown.
    if (velto::screens::ScreenSystem* screens = session.app.screen_system())
        screens->push(holder());
}

void destroy_loading_screen()
{
    log_line(game_log(), "destroy_loading_screen") << std::endl;
    holder().reset();
}

// The reference is to the holder itself, so it is empty before a start and after deactivation or
// destroy_loading_screen.
const boost::shared_ptr<LS>& loading_screen_holder() { return holder(); }

}  // namespace velto::petalines
