#pragma once
// A 3D animation scene as its files hold it: the objects in file order, the cameras and the track
// that names the camera in use, named transformations, fog, and the sound events of the ".snd"
// companion with the sounds found for each. One scene is shared by every user that shows it.
//
// Scene time, render chunks and drawing belong to the scene player and are not here yet; the
// scene keeps the cached chunk times they will use so that loading can invalidate them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "velto/kit/a3d/camera.h"
#include "velto/kit/a3d/fog.h"
#include "velto/kit/a3d/object.h"
#include "velto/kit/anim/interpolator.h"
#include "velto/kit/anim/transformation_controller.h"

namespace velto::kit {
class Sound;
}

namespace velto::kit::a3d {

class AnimationLoaderBase;

class Animation {
public:
    // One sound event of the companion file.
    struct SoundInfo {
        std::string name;
        // The sounds found for the name; one is picked at random each time the event plays.
        std::vector<boost::shared_ptr<Sound>> variants;
        bool fade_in = false;
        bool loop = false;
        float start_time = 0.0f;  // seconds
        float stop_time = 0.0f;   // seconds; 0 = never
    };
    using ObjectPtr = boost::shared_ptr<Object>;
    using CameraPtr = boost::shared_ptr<Camera>;
    using CameraTrack = g::DiscreteInterpolator<g::DiscreteKey<std::string>>;
    using SoundInfoPtr = boost::shared_ptr<SoundInfo>;

    Animation() = default;
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
    // Takes over the other scene's content (the fog shares its controllers): a reload fills a new
    // scene and moves it into the one its holders share.
    Animation& operator=(Animation&&) = default;

    // No cameras, camera track, current camera, objects, named transformations or sound events;
    // the chunk caches invalid.
    void clear();
    // Marks the cached render chunks out of date.
    void reset_render_chunks();
    // The textures of every object's material, in object order. The folder is empty or ends
    // with "/"; the mode says how a missing texture is reported (see the texture cache).
    void load_textures(AnimationLoaderBase& loader, const std::string& folder, std::int32_t mode);
    // The estimate the resource manager weighs the scene by: 272 plus every object's estimate.
    std::int32_t get_memory_size() const;

    // Appends the events of a ".snd" companion (without looking for their sounds) and sets the
    // looping flag. A damaged count fails the stream; the events read before it stay.
    void read_a3d_sounds(io::IStream& in);

    // Loads the scene of the path into the animation with the default texture loader.
    static bool load(Animation& animation, const std::string& path, std::int32_t mode);

    Camera* get_current_camera() const { return current_camera_; }
    void set_current_camera(Camera* camera) { current_camera_ = camera; }
    const std::map<std::string, CameraPtr>& get_cameras() const { return cameras_; }
    std::map<std::string, CameraPtr>& get_cameras() { return cameras_; }
    const boost::shared_ptr<CameraTrack>& get_camera_track() const { return camera_track_; }
    void set_camera_track(const boost::shared_ptr<CameraTrack>& track) { camera_track_ = track; }
    const std::vector<ObjectPtr>& get_objects() const { return objects_; }
    std::vector<ObjectPtr>& get_objects() { return objects_; }
    const std::map<std::string, g::TransformationController>& get_named_transformations() const
    {
        return named_transformations_;
    }
    std::map<std::string, g::TransformationController>& get_named_transformations() { return named_transformations_; }
    // Whether the device transforms the vertices (true) or the scene projects them itself.
    bool is_untransformed_path() const { return untransformed_path_; }
    void set_untransformed_path(bool untransformed) { untransformed_path_ = untransformed; }
    const Fog& get_fog() const { return fog_; }
    Fog& get_fog() { return fog_; }
    // Two values the scene file carries and nothing uses; -1 and -1 when it has none.
    std::int32_t get_reserved(int n) const { return reserved_[n]; }
    void set_reserved(std::int32_t first, std::int32_t second)
    {
        reserved_[0] = first;
        reserved_[1] = second;
    }
    const std::vector<SoundInfoPtr>& get_sound_events() const { return sound_events_; }
    std::vector<SoundInfoPtr>& get_sound_events() { return sound_events_; }
    // The scene loops: its player wraps the sound events at the play time.
    bool is_looping() const { return looping_; }
    void set_looping(bool looping) { looping_ = looping; }
    // The scene time of the cached chunks; -1 when there are none.
    float get_chunk_time() const { return chunk_time_; }

private:
    Camera* current_camera_ = nullptr;  // owned by cameras_
    std::map<std::string, CameraPtr> cameras_;
    boost::shared_ptr<CameraTrack> camera_track_;
    std::string current_camera_name_;
    std::vector<ObjectPtr> objects_;
    std::map<std::string, g::TransformationController> named_transformations_;
    float chunk_time_ = -1.0f;
    float untransformed_chunk_time_ = -1.0f;
    float scene_time_ = -1.0f;
    bool untransformed_path_ = false;
    Fog fog_;
    std::int32_t reserved_[2] = {-1, -1};
    std::vector<SoundInfoPtr> sound_events_;
    bool looping_ = false;
};

}  // namespace velto::kit::a3d
