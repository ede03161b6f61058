#pragma once
// The player of a shared 3D scene: its own clock, a placement on the screen (position, uniform
// scale, mirror, rotation about a pivot, and the named transformation of a parent player that
// carries it), a tint, texture overrides, and the sound events of the scene started and stopped
// as the clock passes them. One per animated spot or control; main thread only.
//
//   AnimationRender player;
//   player.set_animation(scene);
//   player.update(frame_seconds);
//   player.render(g);
#include "kit/graphics/color.h"
#include "velto/kit/a3d/model/animation.h"
#include "velto/kit/sound/sound.h"
#include "velto/math/matrix4.h"
#include "velto/math/point2.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kit {
class Graphics;
}

namespace velto::kit::a3d {

class AnimationRender {
public:
    // A sound this player started for an event of its scene.
    struct StartedSound {
        boost::weak_ptr<Animation::SoundInfo> event;
        SoundHandle handle = 0;
    };

    AnimationRender();
    // Fades out every sound it started.
    ~AnimationRender();
    AnimationRender(const AnimationRender&) = delete;
    AnimationRender& operator=(const AnimationRender&) = delete;

    // Replaces the scene; the clock and the started sounds stay.
    void set_animation(const boost::shared_ptr<Animation>& animation);
    const boost::shared_ptr<Animation>& get_animation() const;
    bool has_animation() const;

    float get_time() const;
    // Moves the clock to t, stopping every sound; with resume sounds on, the events that began
    // before t and still sound at t (or loop) start again at their offset.
    void set_time(float t);
    // Advances the clock by dt and starts and stops the sound events it passes; a looping scene
    // wraps the events at its play time.
    void update(float dt);
    // The scene's play time; 0 without a scene.
    float play_time() const;
    // Without a scene, or once the clock has passed the play time.
    bool is_finished() const;

    void set_color(const Kit::Color& colour);
    const Kit::Color& get_color() const;
    void set_position(float x, float y);
    void set_scale(float scale);
    void set_mirror(bool mirror);
    // The angle about the z axis (radians) and the point it turns about.
    void set_rotation(float angle, float pivot_x, float pivot_y);
    // The player whose scene's named transformation of that name carries this one; null for none.
    void set_parent(AnimationRender* parent, const std::string& attachment_name);
    // -1: the materials' own modes.
    void set_draw_mode_override(int mode);
    // -1: every material; another value draws only materials of that blend mode.
    void set_material_filter(int blend_mode);
    void set_resume_sounds(bool resume);
    // An image forced onto the scene's maps of that texture name before every draw.
    void set_texture_override(const std::string& name, const boost::shared_ptr<Kit::Image>& image);

    // Fades every started sound out at the speed (stops them at once for 0 or less) and forgets
    // them.
    void stop_sounds(double fade);
    const std::vector<StartedSound>& get_started_sounds() const;

    void render(Kit::Graphics& g);
    // Scale (negative x when mirrored), rotation about the pivot, position, then each parent's
    // named transformation, scale and position.
    void get_transformation(math::Matrix4& out) const;
    // The colour 0xAARRGGBB the scene shows at the point, in the scene's own screen coordinates
    // (only the mirror is applied); 0 without a scene.
    std::uint32_t get_pixel(const math::Point2<int>& point) const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit::a3d
