/*
 * Keeps one player's clock, placement, tint, texture overrides and sound handles in a private
 * _Impl_, and drives a shared Animation from them. update advances the clock and works out the one
 * or two windows of scene time the step covered; there are two when a looping scene wraps. It
 * starts each sound event whose start time falls in those windows and stops started sounds whose
 * stop time does. set_time instead restarts the sounds already under way at the new time. render
 * pushes the overrides into the scene and draws it with the matrix from get_transformation, which
 * folds in the chain of parent players.
 */
#include "velto/kit/a3d/render/animation_render.h"

#include "kit/graphics/graphics.h"
#include "kit/util/random.h"
#include "velto/kit/sound/resource_sound.h"
#include "velto/time/profile.h"

#include <cmath>

namespace velto::kit::a3d {

namespace {

// The fade rate given to the sound layer, both for fade-ins and for the fade-out in the
// destructor.
constexpr double fade_speed = 0.008;

// Identity with x and y in the fourth row, which is a translation for the row vectors this code
// multiplies.
math::Matrix4 translation(float x, float y)
{
    math::Matrix4 m;
    m.set_identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    return m;
}

// Scales x by its own factor and y and z by s, so a negative x mirrors horizontally while y and
// depth keep the uniform scale.
math::Matrix4 scaling(float x, float s)
{
    math::Matrix4 m;
    m.set_identity();
    m.m[0][0] = x;
    m.m[1][1] = s;
    m.m[2][2] = s;
    return m;
}

// The two half-open windows of scene time one step covers.
struct Step {
    // Without a wrap both windows are the same [prev, cur), so contains answers as for one window;
    // the pair only differs when update splits a looping step.
    float a0, a1, b0, b1;
    bool contains(float s) const { return (a0 <= s && s < a1) || (b0 <= s && s < b1); }
};

}  // namespace

struct AnimationRender::_Impl_ {
    float time = 0.0f;
    float x = 0.0f, y = 0.0f;
    float scale = 1.0f;
    Kit::Color colour{255, 255, 255, 255};
    bool mirror = false;
    // On by default; off makes set_time only stop sounds.
    bool resume_sounds = true;
    boost::shared_ptr<Animation> animation;
    // Not owned; get_transformation follows it, so it has to stay alive while it is set.
    AnimationRender* parent = nullptr;
    std::string attachment_name;
    int draw_mode = -1;
    int material_filter = -1;
    float rotation = 0.0f;
    float pivot_x = 0.0f, pivot_y = 0.0f;
    // Every sound started since the last stop_sounds. Only stop_sounds removes entries, so stopped
    // or finished sounds stay listed until then.
    std::vector<StartedSound> started;
    std::map<std::string, boost::shared_ptr<Kit::Image>> overrides;

    // Plays the event's variant and keeps its handle.
    void start(const Animation::SoundInfoPtr& event, const Sound& variant, bool fade_in, float offset)
    {
        // The loop flag comes from the event, not from the chosen variant.
        const SoundHandle handle = play_sound(variant.id, event->loop);
        // offset is the time already elapsed since the event's start, so a resumed sound picks up
        // mid-way; update passes 0.
        if (offset > 0.0f)
            set_sound_position(handle, offset);
        if (fade_in)
            fade_in_sound(handle, fade_speed);
        started.push_back({event, handle});
    }

    // A looping event of that name and start time is sounding already.
    bool is_sounding(const Animation::SoundInfo& event) const
    {
        for (const StartedSound& entry : started) {
            const Animation::SoundInfoPtr other = entry.event.lock();
            // Matches on name and start time rather than on the pointer, and only for looping
            // events, so a looping event crossed again after a wrap is not layered on itself.
            // Expired events, for which lock gives null, are skipped.
            if (other && other->name == event.name && other->start_time == event.start_time && other->loop)
                return true;
        }
        return false;
    }
};

AnimationRender::AnimationRender() : impl_(new _Impl_) {}

AnimationRender::~AnimationRender() { stop_sounds(fade_speed); }

void AnimationRender::set_animation(const boost::shared_ptr<Animation>& animation) { impl_->animation = animation; }

const boost::shared_ptr<Animation>& AnimationRender::get_animation() const { return impl_->animation; }

bool AnimationRender::has_animation() const { return impl_->animation != nullptr; }

float AnimationRender::get_time() const { return impl_->time; }

void AnimationRender::set_time(float t)
{
    impl_->time = t;
    // Cuts every sound at once before any restart, so a jump never leaves the old position's
    // sounds playing.
    stop_sounds(0.0);
    if (!impl_->animation || !impl_->resume_sounds)
        return;
    for (const Animation::SoundInfoPtr& event : impl_->animation->get_sound_events()) {
        // Only events that began strictly before t; an event starting exactly at t is picked up by
        // the next update, whose window [t, t + dt) includes t.
        if (!event || !(event->start_time < t) || event->variants.empty())
            continue;
        // The framework's generator, like the choices of update, so a recorded demo replays both.
        const auto& variant = event->variants[static_cast<std::size_t>(Kit::Rand()) % event->variants.size()];
        if (!variant)
            continue;
        // A one-shot event resumes only while t is within its length: start 2.0, length 1.5 and t
        // 3.0 give offset 1.0, but t 4.0 skips it. Looping events always resume, with the raw
        // offset.
        if (t < event->start_time + get_sound_length(variant->id) || event->loop)
            impl_->start(event, *variant, true, t - event->start_time);
    }
}

void AnimationRender::update(float dt)
{
    ProfileScope scope("AnimationRender::update()");
    const float prev = impl_->time;
    const float cur = prev + dt;
    impl_->time = cur;
    if (!impl_->animation)
        return;
    Animation& scene = *impl_->animation;
    // By default one window [prev, cur) fills both slots.
    Step step{prev, cur, prev, cur};
    if (scene.is_looping()) {
        const float length = scene.play_time();
        // Times are folded into the scene length only once the clock has run past the first pass.
        // Example: length 10, prev 9.5, dt 1 give a = [9.5, 10.5) and b = [-0.5, 0.5), so events
        // at 9.8 and at 0.2 both fire.
        if (length < cur) {
            step.a0 = std::fmod(prev, length);
            step.a1 = step.a0 + dt;
            step.b1 = std::fmod(cur, length);
            step.b0 = step.b1 - dt;
        }
    }
    for (const Animation::SoundInfoPtr& event : scene.get_sound_events()) {
        if (!event || !step.contains(event->start_time) || impl_->is_sounding(*event) || event->variants.empty())
            continue;
        const auto& variant = event->variants[static_cast<std::size_t>(Kit::Rand()) % event->variants.size()];
        // The event's own fade_in flag decides here, while set_time always fades in.
        if (variant)
            impl_->start(event, *variant, event->fade_in, 0.0f);
    }
    for (const StartedSound& entry : impl_->started) {
        const Animation::SoundInfoPtr event = entry.event.lock();
        // A stop time of 0 means the event has none. The handle is stopped but stays in started.
        if (event && event->stop_time != 0.0f && step.contains(event->stop_time))
            stop_sound(entry.handle);
    }
}

float AnimationRender::play_time() const { return impl_->animation ? impl_->animation->play_time() : 0.0f; }

// The clock itself is never wrapped, so a looping scene also reports finished once its clock
// passes one play time.
bool AnimationRender::is_finished() const { return !impl_->animation || play_time() < impl_->time; }

void AnimationRender::set_color(const Kit::Color& colour) { impl_->colour = colour; }

const Kit::Color& AnimationRender::get_color() const { return impl_->colour; }

void AnimationRender::set_position(float x, float y)
{
    impl_->x = x;
    impl_->y = y;
}

void AnimationRender::set_scale(float scale) { impl_->scale = scale; }

void AnimationRender::set_mirror(bool mirror) { impl_->mirror = mirror; }

void AnimationRender::set_rotation(float angle, float pivot_x, float pivot_y)
{
    impl_->rotation = angle;
    impl_->pivot_x = pivot_x;
    impl_->pivot_y = pivot_y;
}

void AnimationRender::set_parent(AnimationRender* parent, const std::string& attachment_name)
{
    impl_->parent = parent;
    impl_->attachment_name = attachment_name;
}

void AnimationRender::set_draw_mode_override(int mode) { impl_->draw_mode = mode; }

void AnimationRender::set_material_filter(int blend_mode) { impl_->material_filter = blend_mode; }

void AnimationRender::set_resume_sounds(bool resume) { impl_->resume_sounds = resume; }

void AnimationRender::set_texture_override(const std::string& name, const boost::shared_ptr<Kit::Image>& image)
{
    impl_->overrides[name] = image;
}

void AnimationRender::stop_sounds(double fade)
{
    for (const StartedSound& entry : impl_->started) {
        if (fade > 0.0)
            fade_out_sound(entry.handle, true, fade);
        else
            stop_sound(entry.handle);
    }
    impl_->started.clear();
}

const std::vector<AnimationRender::StartedSound>& AnimationRender::get_started_sounds() const { return impl_->started; }

void AnimationRender::render(Kit::Graphics& g)
{
    if (!impl_->animation)
        return;
    // Applied on every draw, since the scene may be shared with players that set other overrides.
    for (const auto& entry : impl_->overrides)
        impl_->animation->set_texture(entry.first, entry.second);
    math::Matrix4 placement;
    get_transformation(placement);
    const Kit::Color& c = impl_->colour;
    // Drawn at this player's own clock, so players sharing one scene each draw it at their own
    // time.
    impl_->animation->render(g, placement, impl_->time, c.mRed, c.mGreen, c.mBlue, c.mAlpha, impl_->draw_mode,
                             impl_->material_filter);
}

void AnimationRender::get_transformation(math::Matrix4& out) const
{
    ProfileScope scope("AnimationRender::get_transformation");
    const float s = impl_->scale;
    // Each multiply(out, X) appends X, so a point is scaled first, then turned about the pivot,
    // then moved to the position, then carried by the parents from nearest to farthest.
    out = scaling(impl_->mirror ? -s : s, s);
    if (impl_->rotation != 0.0f) {
        math::Matrix4 turn;
        turn.set_rotation({0.0f, 0.0f, 1.0f}, impl_->rotation);
        // Moving the pivot to the origin, turning and moving it back turns about the pivot,
        // measured in scaled coordinates.
        out.multiply(out, translation(-impl_->pivot_x, -impl_->pivot_y));
        out.multiply(out, turn);
        out.multiply(out, translation(impl_->pivot_x, impl_->pivot_y));
    }
    out.multiply(out, translation(impl_->x, impl_->y));
    // A parent without a scene carries nothing further.
    std::string name = impl_->attachment_name;
    // Each parent is asked for the attachment name of the child it carries: first this player's
    // name, then the parent's, and so on. Only each parent's named transformation, scale and
    // position are applied.
    for (const AnimationRender* p = impl_->parent; p && p->impl_->animation; p = p->impl_->parent) {
        math::Matrix4 carried;
        p->impl_->animation->get_named_transformation(carried, name, p->impl_->time);
        out.multiply(out, carried);
        out.multiply(out, scaling(p->impl_->scale, p->impl_->scale));
        out.multiply(out, translation(p->impl_->x, p->impl_->y));
        name = p->impl_->attachment_name;
    }
}

std::uint32_t AnimationRender::get_pixel(const math::Point2<int>& point) const
{
    if (!impl_->animation)
        return 0;
    // Only the mirror is undone, so the point must already be in the scene's own coordinates.
    const float x = static_cast<float>(impl_->mirror ? -point.x : point.x);
    const float y = static_cast<float>(point.y);
    // Memory images draw no 3D triangles: a scene on the untransformed path is hit-tested on the
    // renderer whenever there is one.
    const bool software = !(impl_->animation->is_untransformed_path() && Animation::hardware_hit_test_available());
    return impl_->animation->get_pixel(x, y, impl_->time, software, 1.0f);
}

}  // namespace velto::kit::a3d
