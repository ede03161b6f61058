/*
 * Implements the push from the map into a level. start resets zoom and fade and captures the game
 * screen's picture. Each is_running call reads the frame time, advances the zoom, then the fade.
 * draw stretches source_rect of the map snapshot over the window and blends the screen picture on
 * top with the fade as its alpha. source_rect reads the centre, offset and maximum zoom on every
 * draw, so the setters take effect from the next frame.
 */
#include "petalines/screens/effects/adventure_start_level_push_screen_effect.h"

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

AdventureStartLevelPushScreenEffect::AdventureStartLevelPushScreenEffect(velto::kit::BasicScreen* screen,
                                                                         Kit::KitAppBase* app)
    : PushScreenEffect(screen), app_(app)
{}

AdventureStartLevelPushScreenEffect::~AdventureStartLevelPushScreenEffect() = default;

void AdventureStartLevelPushScreenEffect::start()
{
    log_line(game_log(), "AdventureStartLevelPushScreenEffect started") << std::endl;
    zoom_ = 0;
    fade_ = 0;
    screen_picture_.reset(velto::kit::create_screen_image(*screen()));
}

bool AdventureStartLevelPushScreenEffect::is_running()
{
    // The frame time is read on every call, including the last one that returns false.
    frame_time_ = frame_seconds(app_);
    if (fade_ >= 1.0f)
        return false;
    // At 4/3 per second the zoom reaches 0.75 after about 0.56 s and 1 after 0.75 s; the fade then
    // takes another 0.75 s at the same rate.
    if (zoom_ < 1.0f)
        zoom_ = std::min(zoom_ + zoom_rate_ * frame_time_, 1.0f);
    // A zoom that crosses three quarters in this frame fades in this frame already.
    if (zoom_ >= 0.75f)
        fade_ = std::min(fade_ + fade_rate_ * frame_time_, 1.0f);
    return true;
}

Kit::Rect AdventureStartLevelPushScreenEffect::source_rect() const
{
    const auto [window_width, window_height] = window_size(app_);
    const float w = static_cast<float>(window_width), h = static_cast<float>(window_height);
    const float cx = static_cast<float>(zoom_center_.x), cy = static_cast<float>(zoom_center_.y);
    const float ox = static_cast<float>(map_offset_.x), oy = static_cast<float>(map_offset_.y);
    // Example: a maximum zoom of 1.5 at zoom 0.5 gives a scale of 1.25, so an 800x600 window takes
    // a 640x480 source.
    const float scale = 1.0f + (max_zoom_ - 1.0f) * zoom_;
    const int source_width = static_cast<int>(w / scale + 0.5f);
    const int source_height = static_cast<int>(h / scale + 0.5f);
    // The window's top-left slides from the map offset to where the zoom centre is the middle.
    const float x0 = ox + (cx - w * 0.5f - ox) * zoom_;
    const float y0 = oy + (cy - h * 0.5f - oy) * zoom_;
    // Shrinking the source about the zoom centre keeps that point where it is on the window.
    const float k = 1.0f - static_cast<float>(source_width) / w;
    const int left = static_cast<int>(x0 + (cx - x0) * k + 0.5f);
    const int top = static_cast<int>(y0 + (cy - y0) * k + 0.5f);
    return Kit::Rect(left, top, source_width, source_height);
}

void AdventureStartLevelPushScreenEffect::draw(Kit::Graphics* g)
{
    const auto [width, height] = window_size(app_);
    // Without a snapshot nothing lies under the picture; the picture itself is drawn only once the
    // fade is above 0.
    if (map_snapshot_)
        g->DrawImage(map_snapshot_.get(), Kit::Rect(0, 0, width, height), source_rect());
    if (fade_ > 0 && screen_picture_)
        velto::kit::draw_image_alpha(screen_picture_.get(), g, 0, 0, fade_, 0);
}

void AdventureStartLevelPushScreenEffect::set_map_snapshot(const boost::shared_ptr<Kit::MemoryImage>& snapshot)
{
    map_snapshot_ = snapshot;
}

const boost::shared_ptr<Kit::MemoryImage>& AdventureStartLevelPushScreenEffect::map_snapshot() const
{
    return map_snapshot_;
}

void AdventureStartLevelPushScreenEffect::set_max_zoom(float zoom) { max_zoom_ = zoom; }
void AdventureStartLevelPushScreenEffect::set_zoom_center(int x, int y) { zoom_center_ = {x, y}; }
void AdventureStartLevelPushScreenEffect::set_map_offset(int x, int y) { map_offset_ = {x, y}; }

}  // namespace velto::petalines
