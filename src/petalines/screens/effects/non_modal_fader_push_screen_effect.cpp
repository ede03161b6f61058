/*
 * Cross-fades with two pictures taken in start: the new screen's own picture and a picture of the
 * whole window. draw lays the window picture at the origin untouched, then blends the screen's
 * picture over it at the current progress, both at 0,0 with no centring and no veil. is_running
 * tests progress before advancing it, so the effect runs one frame longer than the dialog fader.
 */
#include "petalines/screens/effects/non_modal_fader_push_screen_effect.h"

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

NonModalFaderPushScreenEffect::NonModalFaderPushScreenEffect(velto::kit::BasicScreen* screen, Kit::KitAppBase* app,
                                                             float duration)
    : PushScreenEffect(screen), app_(app), rate_(1.0f / duration)
{}

NonModalFaderPushScreenEffect::~NonModalFaderPushScreenEffect() = default;

void NonModalFaderPushScreenEffect::start()
{
    log_line(game_log(), "start NonModalFaderPushScreenEffect") << std::endl;
    progress_ = 0;
    picture_.reset(velto::kit::create_screen_image(*screen()));
    // The effect control is already on the window: it must not draw an earlier run's picture
    // into the new one.
    old_picture_.reset();
    old_picture_ = create_window_image(app_);
}

bool NonModalFaderPushScreenEffect::is_running()
{
    frame_time_ = frame_seconds(app_);
    // Worked example: progress 0.98, rate 1 and a 0.05 s frame set progress to 1 and still return
    // true. Only the next call returns false, and it leaves progress unchanged.
    if (progress_ >= 1.0f)
        return false;
    progress_ = std::min(progress_ + rate_ * frame_time_, 1.0f);
    return true;
}

void NonModalFaderPushScreenEffect::draw(Kit::Graphics* g)
{
    // The old picture goes first so the new one blends over it. Either picture may be missing, and
    // then only the other is drawn.
    if (old_picture_)
        velto::kit::draw_image(old_picture_.get(), g, 0, 0);
    if (picture_)
        velto::kit::draw_image_alpha(picture_.get(), g, 0, 0, progress_, 0);
}

}  // namespace velto::petalines
