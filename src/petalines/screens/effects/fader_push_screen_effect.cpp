/*
 * Runs the dialog push in three steps. start resets progress and takes the picture from the
 * screen. is_running adds rate times the frame's seconds each frame, capped at 1. draw lays a
 * black veil over the window at veil_alpha, then blends the picture, centred, at that progress.
 */
#include "petalines/screens/effects/fader_push_screen_effect.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/io/game_log.h"
#include "petalines/screens/effects/screen_image.h"
#include "velto/kit/draw/draw_image.h"
#include "velto/kit/gui/screen_image_utils.h"

#include <algorithm>
#include <ostream>

namespace velto::petalines {

// rate_ is progress per second: a duration of 0.75 gives about 1.333, so progress reaches 1 after
// 0.75 seconds of frames.
FaderPushScreenEffect::FaderPushScreenEffect(velto::kit::BasicScreen* screen, Kit::KitAppBase* app, float duration)
    : PushScreenEffect(screen), app_(app), rate_(1.0f / duration)
{}

FaderPushScreenEffect::~FaderPushScreenEffect() = default;

void FaderPushScreenEffect::start()
{
    log_line(game_log(), "start FaderPushScreenEffect") << std::endl;
    progress_ = 0;
    picture_.reset(velto::kit::create_screen_image(*screen()));
}

bool FaderPushScreenEffect::is_running()
{
    frame_time_ = frame_seconds(app_);
    // With a rate of 2 and a 0.016 s frame, each call adds 0.032. The cap stops the last step at
    // exactly 1, and that call returns false.
    progress_ = std::min(progress_ + rate_ * frame_time_, 1.0f);
    return progress_ < 1.0f;
}

// The added 0.5 rounds to the nearest value before truncation: progress 0 gives 0, and progress 1
// gives 128.
int FaderPushScreenEffect::veil_alpha() const { return static_cast<int>(progress_ * 0.5f * 255 + 0.5f); }

void FaderPushScreenEffect::draw(Kit::Graphics* g)
{
    const auto [width, height] = window_size(app_);
    // The colour is restored after the fill, so later drawing through g keeps the caller's colour.
    const Kit::Color saved = g->GetColor();
    g->SetColor(Kit::Color(0, 0, 0, veil_alpha()));
    g->FillRect(0, 0, width, height);
    g->SetColor(saved);
    // Without a picture only the veil is drawn.
    if (!picture_)
        return;
    // Integer halves centre the picture: a window 800 wide and a picture 400 wide give x = 400 -
    // 200 = 200.
    const int x = width / 2 - picture_->GetWidth() / 2;
    const int y = height / 2 - picture_->GetHeight() / 2;
    velto::kit::draw_image_alpha(picture_.get(), g, x, y, progress_, 0);
}

}  // namespace velto::petalines
