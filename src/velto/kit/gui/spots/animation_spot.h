#pragma once
// A spot playing a frame animation cut out of one image: a frame table gives each frame's source
// rectangle and its offset in the untrimmed frame box. The spot advances its own clock from the
// host's calculate, picks the frame of the current time and draws it at its position, optionally
// coloured, additive, mirrored, scaled, rotated, at a sub-pixel position or under an extra 4 x 4
// transform. Idle after construction (never drawn), playing (drawn; paused freezes the clock),
// stopped (drawn at frame 0 only when hide-when-stopped is cleared).
#include "kit/graphics/color.h"
#include "kit/graphics/rect.h"
#include "velto/kit/gui/spots/basic_spot.h"
#include "velto/kit/math/bounds2.h"
#include "velto/math/matrix4.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace Kit {
class MemoryImage;
}

namespace velto::kit {

class AnimationData;

class AnimationSpot : public BasicSpot {
public:
    enum PlayMode { play_forward = 0, play_backward = 1 };

    AnimationSpot();
    ~AnimationSpot() override;

    void on_draw(Kit::Graphics* g) override;
    // True when the frame changed or a non-looping run has just ended.
    bool on_calculate(float seconds) override;
    // Clears the sub-pixel offset.
    void on_position_changed() override;
    // A new spot with this one's settings (see copy_from).
    virtual AnimationSpot* clone() const;

    // The image resource of the skin path (the skin's error when it is missing), then "position",
    // "play_time", "loop" and "additive" from the common properties of the path.
    static void load(AnimationSpot& spot, const std::string& skin_path);
    // Takes the frame table of the image from the skin; the spot gets the table's frame size.
    void set_animation(const boost::shared_ptr<Kit::MemoryImage>& image);
    // Reads the frame count: call after set_animation. Negative times count as 0.
    void set_play_time(float seconds);
    void set_time(float seconds);
    void play();
    void stop();
    void pause();
    void resume();
    bool is_playing() const;
    bool is_stopped() const;
    // Whole pixels go to the position, the rest to the sub-pixel offset.
    void set_float_position(float x, float y);
    math::Point2<float> get_float_position() const;
    // Clamped to 0 .. 1.
    void set_alpha(float alpha);
    float get_alpha() const;
    void set_transform(const math::Matrix4& transform);
    const math::Matrix4& get_transform() const;

    void set_loop(bool loop);
    bool is_looping() const;
    void set_mirror(bool mirror);
    bool is_mirrored() const;
    void set_additive(bool additive);
    bool is_additive() const;
    void set_hide_when_stopped(bool hide);
    bool is_hidden_when_stopped() const;
    // 0 forward, 1 backward; any other mode throws "NOT IMPLEMENTED" at the next advance.
    void set_play_mode(int mode);
    int get_play_mode() const;
    void set_color(const Kit::Color& color);
    const Kit::Color& get_color() const;
    // Radians.
    void set_rotation(float rotation);
    float get_rotation() const;
    void set_scale(float scale);
    float get_scale() const;

    const boost::shared_ptr<Kit::MemoryImage>& get_image() const;
    const boost::shared_ptr<AnimationData>& get_animation_data() const;
    bool has_image() const;
    // The current frame's rectangle in the image.
    Kit::Rect get_frame_rect() const;
    int get_frame_index() const;
    float get_time() const;
    float get_play_time() const;
    int get_time_ms() const;
    int get_frame_duration_ms() const;
    int get_frame_count() const;
    math::Dimensions2<int> get_animation_dimensions() const;
    math::Point2<float> get_sub_pixel_offset() const;

    void copy_from(const AnimationSpot& other);
    // The base transform (frame offset, scale, mirror, rotation, position) times the extra one.
    math::Matrix4 get_full_transform() const;
    // The box around the current frame rectangle under the full transform; all 0 without a frame
    // table or beyond it.
    Bounds2f get_transformed_bounds() const;

private:
    bool advance_(float seconds);
    void set_time_ms_(int milliseconds);
    int frame_index_() const;
    bool update_frame_();
    math::Matrix4 base_transform_() const;
    math::Point2<int> frame_offset_() const;

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
