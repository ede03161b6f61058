/*
 * Finds the images a texture map shows and switches them while the scene runs. load_texture runs
 * once the map's name and frames are set: it strips the name's extension, looks for a video beside
 * it, then takes frame images, a video or a still image, in that order of preference. Afterwards
 * set_texture, set_frame and update_video change or advance image_. attach_video_controller ties a
 * video's length to a controller.
 */
#include "velto/kit/a3d/model/map.h"

#include "kit/pak/pak_file.h"
#include "velto/kit/a3d/controllers/texture_controllers.h"
#include "velto/kit/a3d/render/texture_cache.h"
#include "velto/kit/a3d/render/video_texture.h"
#include "velto/log/log.h"

namespace velto::kit::a3d {

namespace {

// Everything before the last dot. A name without a dot comes back whole, since rfind gives npos
// and substr then takes the rest; "a.b.png" gives "a.b".
std::string without_extension(const std::string& name) { return name.substr(0, name.rfind('.')); }

void log_unplayable_video(const std::string& path, const std::string& reason)
{
    message_log.begin_entry("animationA3d", 0) << "Video :" << path << " cannot be shown: " << reason << std::endl;
}

Kit::VideoImage* video_of(const Map::ImagePtr& image) { return dynamic_cast<Kit::VideoImage*>(image.get()); }

}  // namespace

Map::Map() { texture_matrix_.set_identity(); }

void Map::load_texture(AnimationLoaderBase& loader, const std::string& folder, std::int32_t mode)
{
    folder_ = folder;
    // Example: "wall.png" becomes "wall", and the checks below try "wall.ogv" and then "wall.ivf"
    // in the folder.
    name_ = without_extension(name_);
    // A map without a name has no texture: not even a hidden ".ogv" beside the scene is its video
    // (and most second maps are such, so the folder is not searched for them).
    if (!name_.empty()) {
        if (pak_file_exists((folder_ + name_ + ".ogv").c_str()))
            video_name_ = name_ + ".ogv";
        else if (pak_file_exists((folder_ + name_ + ".ivf").c_str()))
            video_name_ = name_ + ".ivf";
    }
    // Only the "_loop" test below reads it.
    const std::string lowered = normalise_a3d_path(video_name_);

    if (!frames_.empty()) {
        // Frames show still images; a video beside the name is noted but not played.
        frame_images_.resize(frames_.size());
        for (std::size_t i = 0; i < frames_.size(); ++i)
            frame_images_[i] = a3d_resource_cache_get(frames_[i].name, folder_, loader, mode);
        // The first frame shows until set_frame picks another.
        image_ = frame_images_.front();
        return;
    }
    if (!video_name_.empty()) {
        // video_name_ is set only above, so a name without ".ogv" ends in ".ivf" and takes VP8.
        const bool theora = video_name_.find(".ogv") != std::string::npos;
        const boost::shared_ptr<Kit::VideoImage> video = make_video_image(theora ? VideoFormat::theora
                                                                                 : VideoFormat::vp8);
        // Assigned before the null check, so a missing decoder leaves the map with no image at all
        // rather than an older one.
        image_ = video;
        if (!video) {
            log_unplayable_video(folder_ + video_name_, "no video decoder");
            return;
        }
        // A "_loop" anywhere in the normalised video name makes the video repeat; the controller
        // attached below gets the same loop or clamp mode.
        const bool loop = lowered.find("_loop") != std::string::npos;
        if (loop)
            video->SetPlayMode(Kit::VideoImage::Loop);
        // Passes on a set_alpha_only made before loading, as the material constructor does for its
        // second map.
        video->SetAlphaOnly(alpha_only_);
        // A video that cannot be opened stays the map's image and shows nothing.
        const std::string path = folder_ + video_name_;
        // Open may throw either a std::string or a std::exception; both are only logged.
        try {
            video->Open(path);
        } catch (const std::string& error) {
            log_unplayable_video(path, error);
        } catch (const std::exception& error) {
            log_unplayable_video(path, error.what());
        }
        // Runs even when Open failed; its range ends at whatever duration the video reports.
        attach_video_controller(loop);
        return;
    }
    // With an empty name, image_ keeps whatever it held.
    if (!name_.empty())
        image_ = a3d_resource_cache_get(name_, folder_, loader, mode);
}

bool Map::set_texture(const std::string& name, const ImagePtr& image)
{
    if (!frames_.empty())
        return false;
    const std::string wanted = normalise_a3d_path(name);
    const std::string own = normalise_a3d_path(name_);
    // The second test lets a bare name match a map name that still has its extension, e.g. "wall"
    // against "wall.png" before load_texture strips it.
    if (wanted != own && wanted != without_extension(own))
        return false;
    image_ = image;
    return true;
}

void Map::set_frame(std::int32_t index)
{
    // Without frame images the index is only stored; current_frame still checks it against both
    // lists later.
    if (frame_images_.empty()) {
        frame_index_ = index;
        return;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= frame_images_.size())
        return;
    frame_index_ = index;
    image_ = frame_images_[index];
}

void Map::add_frame(const std::string& name)
{
    Frame frame;
    frame.name = name;
    frames_.push_back(frame);
}

void Map::set_alpha_only()
{
    if (Kit::VideoImage* video = video_of(image_))
        video->SetAlphaOnly(true);
    alpha_only_ = true;
}

void Map::update_video(float t)
{
    if (Kit::VideoImage* video = video_of(image_))
        video->SetTime(t);
}

void Map::attach_video_controller(bool loop)
{
    Kit::VideoImage* video = video_of(image_);
    if (!video)
        return;
    // The loop stops right after the removal, since removing changes the list it walks; only the
    // first such controller is replaced.
    for (const ControllerPtr& controller : controllers()) {
        if (dynamic_cast<MapVideoTextureController*>(controller.get())) {
            remove_controller(controller.get());
            break;
        }
    }
    const boost::shared_ptr<MapVideoTextureController> controller(new MapVideoTextureController);
    controller->set_begin(0.0f);
    controller->set_end(video->GetDuration());
    controller->set_mode(loop ? g::Controller::loop : g::Controller::clamp);
    add_controller(controller);
}

const Map::Frame* Map::current_frame() const
{
    // Both lists are checked because frames can exist without images (before loading) and images
    // without frames (after clear_frames).
    if (frame_index_ < 0 || static_cast<std::size_t>(frame_index_) >= frames_.size() ||
        static_cast<std::size_t>(frame_index_) >= frame_images_.size())
        return nullptr;
    return &frames_[frame_index_];
}

Kit::Image* Map::current_frame_image() const { return current_frame() ? frame_images_[frame_index_].get() : nullptr; }

// A fixed amount plus both name lengths; names of 4 and 8 characters give 230.
std::int32_t Map::memory_size() const { return static_cast<std::int32_t>(name_.size() + video_name_.size()) + 218; }

}  // namespace velto::kit::a3d
