#pragma once
// A texture map of a material: the texture's name, the image found for it when the scene loads
// (a still image through the texture cache, a video, or one image per frame of a texture
// animation or sprite), the texture matrix the texture controllers move, and the wrap flags of
// its texture stage.
#include "kit/graphics/image.h"
#include "velto/kit/anim/controlled_obj.h"
#include "velto/math/matrix4.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace velto::kit::a3d {

class AnimationLoaderBase;

class Map : public g::ControlledObj {
public:
    struct Frame {
        std::string name;  // of the frame's image
        // The frame's rectangle in its image, in texture coordinates.
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        // Offset of the rectangle inside the frame, in pixels.
        std::int32_t offset_x = 0;
        std::int32_t offset_y = 0;
        // Size of the whole frame in pixels; both 0: the whole image, centred.
        std::int32_t width = 0;
        std::int32_t height = 0;
    };
    using ImagePtr = boost::shared_ptr<Kit::Image>;

    Map();
    // Clones the controllers (the copy of the object factory); images are shared.
    Map(const Map&) = default;
    // Shares the other map's controllers and images, copies everything else.
    Map& operator=(const Map&) = default;
    ~Map() override = default;

    // Finds the texture behind the name in the folder (which is empty or ends with "/"): the
    // name loses its extension; a video "<name>.ogv" or else "<name>.ivf" beside it becomes the
    // image; otherwise the still image, or one image per frame, comes through the texture cache,
    // which reports a missing file by the mode (0 log, 1 message box, other nothing).
    void load_texture(AnimationLoaderBase& loader, const std::string& folder, std::int32_t mode);
    // Replaces the image when the map has no frames and the name equals the map's name, or the
    // map's name without its extension, in any case. True when it did.
    bool set_texture(const std::string& name, const ImagePtr& image);
    // Shows frame `index`: its image when the frames' images are loaded. An index outside them is
    // ignored (a texture animation longer than the map's frames).
    void set_frame(std::int32_t index);
    void set_image(const ImagePtr& image) { image_ = image; }
    void set_texture_matrix(const math::Matrix4& matrix) { texture_matrix_ = matrix; }
    void set_name(const std::string& name) { name_ = name; }
    void set_wrap_u(bool wrap) { wrap_u_ = wrap; }
    void set_wrap_v(bool wrap) { wrap_v_ = wrap; }
    void clear_frames() { frames_.clear(); }
    // Images of the frames, for frames made in code; the shown image is not changed.
    void set_frame_images(const std::vector<ImagePtr>& images) { frame_images_ = images; }
    // A frame of that name with every number 0.
    void add_frame(const std::string& name);
    // The map's video gives only an alpha channel (also told to a video shown now).
    void set_alpha_only();
    // Moves a video image to the scene time; nothing for other images.
    void update_video(float t);
    // For a video image: replaces the map's video controller by a new one (at the front of the
    // list) whose range is the video's length, looping or clamped.
    void attach_video_controller(bool loop);

    // The current frame and its image, or null when the frame index lies outside either list.
    const Frame* current_frame() const;
    Kit::Image* current_frame_image() const;

    const std::string& get_name() const { return name_; }
    const std::string& get_video_name() const { return video_name_; }
    const std::string& get_folder() const { return folder_; }
    const std::vector<Frame>& get_frames() const { return frames_; }
    std::vector<Frame>& get_frames() { return frames_; }
    const std::vector<ImagePtr>& get_frame_images() const { return frame_images_; }
    const ImagePtr& get_image() const { return image_; }
    std::int32_t get_frame_index() const { return frame_index_; }
    // Applied to the row vector (u, v, 1, 1): the translation sits in the third row.
    const math::Matrix4& get_texture_matrix() const { return texture_matrix_; }
    bool get_wrap_u() const { return wrap_u_; }
    bool get_wrap_v() const { return wrap_v_; }
    bool is_alpha_only() const { return alpha_only_; }

    std::int32_t memory_size() const;

private:
    std::string name_;
    std::string video_name_;
    std::vector<Frame> frames_;
    std::vector<ImagePtr> frame_images_;
    ImagePtr image_;
    std::string folder_;
    std::int32_t frame_index_ = 0;
    bool wrap_v_ = true;
    bool wrap_u_ = true;
    bool alpha_only_ = false;
    math::Matrix4 texture_matrix_;
};

}  // namespace velto::kit::a3d
