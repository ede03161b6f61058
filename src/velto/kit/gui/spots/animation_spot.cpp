/*
 * Plays an image animation as a drawable spot. set_animation takes a MemoryImage and asks the
 * current skin for its frame table, set_play_time spreads the play time over the frames, and
 * on_calculate advances a millisecond clock and picks the frame that covers it. Calls should
 * follow load's order, image before play time, because the frame duration is derived from the
 * frame count. on_draw shows the current frame rectangle by one of three paths: a caller-set
 * matrix, a scaled or turned draw about the frame centre, or a plain draw that may be mirrored.
 */
#include "velto/kit/gui/spots/animation_spot.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/graphics/transform2d.h"
#include "velto/errors/exception.h"
#include "velto/kit/dev/kit_property_holder.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/screen_image_utils.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/detail/graphics_color_scope.h"
#include "velto/kit/resources/animation_data.h"
#include "velto/time/profile.h"

#include <algorithm>
#include <cmath>

namespace velto::kit {

namespace {

constexpr int default_frame_duration_ms = 100;

// Rounds positive input to the nearest millisecond: 0.0126 s gives 13 ms and 1.25 s gives 1250 ms.
int milliseconds(float seconds) { return static_cast<int>(seconds * 1000 + 0.5f); }

}  // namespace

struct AnimationSpot::_Impl_ {
    boost::shared_ptr<Kit::MemoryImage> image;
    boost::shared_ptr<AnimationData> data;
    // The current position in milliseconds; advance_ keeps it between 0 and play_time.
    int time = 0;
    int play_time = 0;
    // Stays 0 until set_play_time runs, and while it is 0, frame_index_ maps every time to frame
    // 0.
    int frame_duration = 0;
    Kit::Rect frame_rect;
    // -1 means no frame has been picked yet; set_animation puts it back to -1 so that the next
    // update_frame_ reads the frame rectangle again.
    int frame_index = -1;
    bool playing = false, stopped = false, paused = false, loop = false, mirror = false, additive = false;
    bool hide_when_stopped = true;
    int play_mode = play_forward;
    Kit::Color color{255, 255, 255, 255};
    float rotation = 0;
    float scale = 1.0f;
    math::Point2<float> sub_pixel;
    math::Matrix4 transform;
    // set_transform keeps this in step with transform, so on_draw can choose its path without
    // testing the matrix on every frame.
    bool transform_is_identity = true;

    _Impl_() { transform.set_identity(); }
    const AnimationFrame& frame() const { return data->frame(static_cast<unsigned>(frame_index)); }
};

AnimationSpot::AnimationSpot() : impl_(std::make_unique<_Impl_>()) {}
AnimationSpot::~AnimationSpot() = default;

void AnimationSpot::load(AnimationSpot& spot, const std::string& skin_path)
{
    Skin* s = skin();
    if (!s)
        return;
    // Skin::image throws when skin_path names no image, and the cast gives an empty pointer when
    // the image is not a MemoryImage.
    spot.set_animation(boost::dynamic_pointer_cast<Kit::MemoryImage>(s->image(skin_path)));
    KitPropertyHolder properties(skin_path, common_property_manager_id);
    spot.set_position(properties.pair_value("position", {0, 0}));
    // The play time is set after the animation so that it is divided over the new frame count. The
    // additive property can only turn additive on, never off.
    spot.set_play_time(properties.float_value("play_time", 0));
    spot.set_loop(properties.bool_value("loop", false));
    if (properties.bool_value("additive", false))
        spot.set_additive(true);
}

void AnimationSpot::set_animation(const boost::shared_ptr<Kit::MemoryImage>& image)
{
    _Impl_& d = *impl_;
    d.image = image;
    d.data.reset();
    if (Skin* s = skin())
        d.data = s->image_animation_data(image);
    d.frame_index = -1;
    d.frame_rect = Kit::Rect();
    if (d.data) {
        const AnimationFrameSize& size = d.data->frame_size();
        set_dimensions({size.width, size.height});
    }
    // A spot that is already playing shows the frame for its current time at once, not at the next
    // on_calculate.
    if (d.image && d.playing && !d.paused)
        update_frame_();
}

void AnimationSpot::set_play_time(float seconds)
{
    _Impl_& d = *impl_;
    d.play_time = std::max(milliseconds(seconds), 0);
    d.frame_duration = 0;
    // The play time is split evenly and rounded: 1 s over 8 frames gives 125 ms each, and 0.05 s
    // over 10 frames gives 5 ms. Without frames, or when the result rounds to 0, 100 ms is used
    // instead, so frame_duration is never left at 0 here.
    if (d.data && d.data->frame_count() > 0)
        d.frame_duration = static_cast<int>(static_cast<float>(d.play_time) / d.data->frame_count() + 0.5f);
    if (d.frame_duration == 0)
        d.frame_duration = default_frame_duration_ms;
}

void AnimationSpot::set_time(float seconds) { set_time_ms_(milliseconds(seconds)); }

void AnimationSpot::set_time_ms_(int ms)
{
    impl_->time = ms;
    // The frame is picked again now, so get_frame_rect matches the new time before the next tick.
    update_frame_();
    calculate(0);
}

void AnimationSpot::play()
{
    if (!impl_->image)
        return;
    impl_->time = 0;
    update_frame_();
    calculate(0);
    impl_->playing = true;
    impl_->stopped = impl_->paused = false;
}

void AnimationSpot::stop()
{
    impl_->playing = false;
    // is_stopped stays true until play() is called, and on_draw still shows a stopped spot when
    // hide_when_stopped is false.
    impl_->stopped = true;
    impl_->time = 0;
    update_frame_();
    calculate(0);
}

void AnimationSpot::pause() { impl_->paused = true; }
void AnimationSpot::resume() { impl_->paused = false; }
bool AnimationSpot::is_playing() const { return impl_->playing && !impl_->paused; }
bool AnimationSpot::is_stopped() const { return impl_->stopped; }

void AnimationSpot::set_float_position(float x, float y)
{
    // The cast truncates toward zero: 10.25 gives position 10 with fraction 0.25, and -1.5 gives
    // -1 with fraction -0.5.
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    set_position({ix, iy});
    impl_->sub_pixel = {x - static_cast<float>(ix), y - static_cast<float>(iy)};
}

math::Point2<float> AnimationSpot::get_float_position() const
{
    return {static_cast<float>(get_rect().left) + impl_->sub_pixel.x,
            static_cast<float>(get_rect().top) + impl_->sub_pixel.y};
}

void AnimationSpot::on_position_changed() { impl_->sub_pixel = {}; }

void AnimationSpot::set_alpha(float alpha)
{
    const float value = alpha * 255 + 0.5f;
    // Scales alpha to 0-255 with rounding and clamps it: 0.5 gives 128, 1.2 gives 255, and a
    // negative or NaN alpha gives 0, because !(value > 0) is true for NaN.
    impl_->color.mAlpha = !(value > 0) ? 0 : value >= 255 ? 255 : static_cast<int>(value);
}

float AnimationSpot::get_alpha() const
{
    return impl_->color.mAlpha == 255 ? 1.0f : static_cast<float>(impl_->color.mAlpha) / 255;
}

void AnimationSpot::set_transform(const math::Matrix4& transform)
{
    impl_->transform.assign(transform);
    impl_->transform_is_identity = transform.is_identity();
}

const math::Matrix4& AnimationSpot::get_transform() const { return impl_->transform; }
void AnimationSpot::set_loop(bool loop) { impl_->loop = loop; }
bool AnimationSpot::is_looping() const { return impl_->loop; }
void AnimationSpot::set_mirror(bool mirror) { impl_->mirror = mirror; }
bool AnimationSpot::is_mirrored() const { return impl_->mirror; }
void AnimationSpot::set_additive(bool additive) { impl_->additive = additive; }
bool AnimationSpot::is_additive() const { return impl_->additive; }
void AnimationSpot::set_hide_when_stopped(bool hide) { impl_->hide_when_stopped = hide; }
bool AnimationSpot::is_hidden_when_stopped() const { return impl_->hide_when_stopped; }
void AnimationSpot::set_play_mode(int mode) { impl_->play_mode = mode; }
int AnimationSpot::get_play_mode() const { return impl_->play_mode; }
void AnimationSpot::set_color(const Kit::Color& color) { impl_->color = color; }
const Kit::Color& AnimationSpot::get_color() const { return impl_->color; }
void AnimationSpot::set_rotation(float rotation) { impl_->rotation = rotation; }
float AnimationSpot::get_rotation() const { return impl_->rotation; }
void AnimationSpot::set_scale(float scale) { impl_->scale = scale; }
float AnimationSpot::get_scale() const { return impl_->scale; }
const boost::shared_ptr<Kit::MemoryImage>& AnimationSpot::get_image() const { return impl_->image; }
const boost::shared_ptr<AnimationData>& AnimationSpot::get_animation_data() const { return impl_->data; }
bool AnimationSpot::has_image() const { return static_cast<bool>(impl_->image); }
Kit::Rect AnimationSpot::get_frame_rect() const { return impl_->frame_rect; }
int AnimationSpot::get_frame_index() const { return impl_->frame_index; }
float AnimationSpot::get_time() const { return static_cast<float>(impl_->time) / 1000; }
float AnimationSpot::get_play_time() const { return static_cast<float>(impl_->play_time) / 1000; }
int AnimationSpot::get_time_ms() const { return impl_->time; }
int AnimationSpot::get_frame_duration_ms() const { return impl_->frame_duration; }
int AnimationSpot::get_frame_count() const { return impl_->data ? impl_->data->frame_count() : 0; }
math::Point2<float> AnimationSpot::get_sub_pixel_offset() const { return impl_->sub_pixel; }

math::Dimensions2<int> AnimationSpot::get_animation_dimensions() const
{
    if (!impl_->data)
        return {};
    return {impl_->data->frame_size().width, impl_->data->frame_size().height};
}

int AnimationSpot::frame_index_() const
{
    if (impl_->frame_duration == 0)
        return 0;
    // Divides the time by the frame duration and clamps to the last frame: with 8 frames of 125
    // ms, time 1000 gives 8, which is clamped to 7.
    return std::min(impl_->time / impl_->frame_duration, get_frame_count() - 1);
}

bool AnimationSpot::update_frame_()
{
    _Impl_& d = *impl_;
    if (!d.data)
        return false;
    const int index = frame_index_();
    // Returns true only when the frame changed, after frame_rect has been refreshed from the
    // frame's left, top, right and bottom.
    if (index == d.frame_index)
        return false;
    d.frame_index = index;
    const AnimationFrame& f = d.frame();
    d.frame_rect = Kit::Rect(f.left, f.top, f.right - f.left, f.bottom - f.top);
    return true;
}

bool AnimationSpot::advance_(float seconds)
{
    _Impl_& d = *impl_;
    const int step = milliseconds(seconds);
    // When forward play passes play_time, a looping spot wraps to 0 and drops the overshoot (time
    // 990 plus 20 ms with play_time 1000 becomes 0); otherwise the time moves to play_time and
    // stop() is called.
    if (d.play_mode == play_forward) {
        d.time += step;
        if (d.time <= d.play_time)
            return true;
        if (d.loop) {
            d.time = 0;
            return true;
        }
        set_time_ms_(d.play_time);
        stop();
        return false;
    }
    // Backward play works the same way in reverse: below 0 it wraps to play_time when looping, and
    // otherwise moves to 0 and stops.
    if (d.play_mode == play_backward) {
        d.time -= step;
        if (d.time >= 0)
            return true;
        if (d.loop) {
            d.time = d.play_time;
            return true;
        }
        set_time_ms_(0);
        stop();
        return false;
    }
    raise_exception("NOT IMPLEMENTED");
}

bool AnimationSpot::on_calculate(float seconds)
{
    if (!impl_->image || !impl_->playing || impl_->paused)
        return false;
    // A run that has just ended returns true, because stop() has already picked the frame again;
    // otherwise the result is whether the frame changed.
    if (!advance_(seconds))
        return true;
    return update_frame_();
}

AnimationSpot* AnimationSpot::clone() const
{
    auto* copy = new AnimationSpot;
    copy->copy_from(*this);
    return copy;
}

void AnimationSpot::copy_from(const AnimationSpot& other)
{
    _Impl_& d = *impl_;
    const _Impl_& o = *other.impl_;
    // Play state is not copied, so the copy starts idle at time 0 and needs play() to run.
    d.playing = d.stopped = d.paused = false;
    d.time = d.play_time = 0;
    if (o.image) {
        set_animation(o.image);
        // The frame table is fetched from the current skin again through set_animation, and the
        // play time is then divided over that table.
        set_play_time(other.get_play_time());
    }
    d.loop = o.loop;
    if (o.additive)
        d.additive = true;
    set_alpha(other.get_alpha());
    d.hide_when_stopped = o.hide_when_stopped;
    d.play_mode = o.play_mode;
    // Dimensions are copied after set_animation, so the source's size replaces the frame size that
    // set_animation applied.
    set_dimensions(other.get_dimensions());
    const math::Point2<float> position = other.get_float_position();
    set_float_position(position.x, position.y);
    d.rotation = o.rotation;
    d.scale = o.scale;
    set_transform(o.transform);
}

math::Matrix4 AnimationSpot::base_transform_() const
{
    const _Impl_& d = *impl_;
    const math::Dimensions2<int> size = get_animation_dimensions();
    // With scale 1 and rotation 0 the two translations add up to the frame offset plus the spot
    // position: offset (4, 2), size 64x32 and position (100, 50) move the frame origin to (104,
    // 52).
    const float half_w = static_cast<float>(size.width) / 2, half_h = static_cast<float>(size.height) / 2;
    float ox = 0, oy = 0;
    if (d.data) {
        const AnimationFrame& f = d.frame();
        ox = static_cast<float>(f.offset_x);
        oy = static_cast<float>(f.offset_y);
    }
    math::Matrix4 m;
    m.set_identity();
    m.translate({ox - half_w, oy - half_h, 0});
    m.scale(d.mirror ? -d.scale : d.scale, d.scale, d.scale, 1);
    math::Matrix3 rotation;
    rotation.set_rotation({0, 0, -1}, d.rotation);
    m.multiply3x3(rotation);
    m.translate({static_cast<float>(get_rect().left) + d.sub_pixel.x + half_w,
                 static_cast<float>(get_rect().top) + d.sub_pixel.y + half_h, 0});
    return m;
}

math::Matrix4 AnimationSpot::get_full_transform() const
{
    math::Matrix4 full;
    full.multiply(base_transform_(), impl_->transform);
    return full;
}

Bounds2f AnimationSpot::get_transformed_bounds() const
{
    const _Impl_& d = *impl_;
    Bounds2f bounds;
    // Bounds stay empty when there is no frame table or the frame index is past the end of the
    // table.
    if (!d.data || d.frame_index >= d.data->frame_count())
        return bounds;
    const math::Matrix4 m = get_full_transform();
    const float w = static_cast<float>(d.frame_rect.mWidth), h = static_cast<float>(d.frame_rect.mHeight);
    // The four corners of the current frame rectangle, sized from frame_rect, are passed through
    // the full transform.
    for (const auto& corner : {math::Vector3<float>{0, 0, 0}, math::Vector3<float>{w, 0, 0},
                               math::Vector3<float>{0, h, 0}, math::Vector3<float>{w, h, 0}}) {
        const math::Vector3<float> p = m.transform(corner);
        bounds.add(p.x, p.y);
    }
    return bounds;
}

math::Point2<int> AnimationSpot::frame_offset_() const
{
    const _Impl_& d = *impl_;
    if (!d.data)
        return {};
    const AnimationFrame& f = d.frame();
    // When mirrored, the offset is measured from the right edge: frame width 64, rect width 20 and
    // offset_x 4 give x 40.
    const int x = d.mirror ? d.data->frame_size().width - d.frame_rect.mWidth - f.offset_x : f.offset_x;
    return {x, f.offset_y};
}

void AnimationSpot::on_draw(Kit::Graphics* g)
{
    ProfileScope scope("AnimationSpot::on_draw()");
    _Impl_& d = *impl_;
    // The spot is drawn while playing, paused included, or while stopped with hide_when_stopped
    // false; a spot that was never played is not drawn.
    if (!is_visible() || !d.image || !(d.playing || (d.stopped && !d.hide_when_stopped)))
        return;
    const int saved_mode = g->GetDrawMode();
    // The draw mode is saved, and it is put back only when additive changed it.
    if (d.additive)
        g->SetDrawMode(Kit::DRAWMODE_ADDITIVE);
    {
        detail::GraphicsColorScope color_scope(g, d.color);
        // A caller-set matrix takes precedence; rotation, scale and the sub-pixel offset then
        // reach the draw only through base_transform_ inside get_full_transform.
        if (!d.transform_is_identity) {
            const math::Matrix4 full = get_full_transform();
            const Kit::Rect& r = d.frame_rect;
            draw_image_transform(*g, d.image.get(),
                                 {static_cast<float>(r.mX), static_cast<float>(r.mY), static_cast<float>(r.mWidth),
                                  static_cast<float>(r.mHeight)},
                                 &full.m[0][0]);
        } else if (d.rotation != 0 || d.scale != 1 || d.sub_pixel.x != 0 || d.sub_pixel.y != 0) {
            // Scaled and turned about the centre of the frame rectangle, placed where the base
            // transform puts that centre.
            const math::Vector3<float> centre = base_transform_().transform(
                {static_cast<float>(d.frame_rect.mWidth) / 2, static_cast<float>(d.frame_rect.mHeight) / 2, 0});
            Kit::Transform2D t;
            t.Scale(d.mirror ? -d.scale : d.scale, d.scale);
            t.Rotate(d.rotation);
            t.Translate(centre.x, centre.y);
            g->DrawImageTransformF(d.image.get(), t, d.frame_rect, 0, 0);
        } else {
            // This path needs no matrix: the frame is drawn at the spot's position plus
            // frame_offset_, and DrawImageMirror flips it when mirror is set.
            const math::Point2<int> offset = frame_offset_();
            g->DrawImageMirror(d.image.get(), get_rect().left + offset.x, get_rect().top + offset.y, d.frame_rect,
                               d.mirror);
        }
    }
    if (d.additive)
        g->SetDrawMode(saved_mode);
}

}  // namespace velto::kit
