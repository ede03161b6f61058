#pragma once
// A 3D animation scene as its files hold it: the objects in file order, the cameras and the track
// that names the camera in use, named transformations, fog, and the sound events of the ".snd"
// companion with the sounds found for each. One scene is shared by every user that shows it.
//
// The scene has no clock: whoever draws it passes a scene time in seconds. Bringing the scene to a
// time runs every controller; the visible objects then become render chunks, triangle batches
// projected in software (the transformed path) or kept in object space for the device to
// transform (the untransformed path). Both chunk lists are cached by time, so the frame
// rectangle, the hit test and the draw of one frame build them once. Main thread only.
#include "kit/graphics/color.h"
#include "kit/raster/triangle_vertex.h"
#include "velto/kit/a3d/model/camera.h"
#include "velto/kit/a3d/model/fog.h"
#include "velto/kit/a3d/model/object.h"
#include "velto/kit/anim/interpolator.h"
#include "velto/kit/anim/transformation_controller.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kit {
class Graphics;
}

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

    // Nine 32-bit values handed as an array to the triangle draws: projected x, y, depth z/w, 1/w
    // on the transformed path; object x, y, z and 1 on the untransformed one.
    using ChunkVertex = Kit::TriangleVertex;
    // Triangles of one object projected to the screen.
    struct RenderChunk {
        std::vector<ChunkVertex> vertices;
        const Material* material = nullptr;
        float deepest_depth = -1000000.0f;
        float alpha = 1.0f;  // the material's alpha times the object's visibility
    };
    // Triangles of one object in object space, with what the device needs to place them.
    struct RenderChunkUT {
        std::vector<ChunkVertex> vertices;
        const Material* material = nullptr;
        math::Matrix4 world;
        const math::Matrix4* texture_matrix0 = nullptr;
        const math::Matrix4* texture_matrix1 = nullptr;
        float depth = 0.0f;
        float alpha = 1.0f;
        const Object* object = nullptr;
    };
    using RenderChunkPtr = boost::shared_ptr<RenderChunk>;
    using RenderChunkUTPtr = boost::shared_ptr<RenderChunkUT>;
    // The screen rectangle the projected vertices cover.
    struct FrameRect {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };
    // Most triangles one transformed draw call takes; larger chunks are not drawn on that path.
    static constexpr int max_batch_triangles = 5000;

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
    // Marks the cached render chunks out of date (after objects were moved or changed directly).
    void reset_render_chunks();

    // Runs the controllers of every visible object, the camera track, the current camera and the
    // fog at time t. Nothing happens when t is the time already set. Objects that are hidden,
    // transparent or untextured keep the placement of the last time they were visible.
    void set_time(float t);
    // The transformed chunks at time t, farthest first.
    const std::vector<RenderChunkPtr>& get_render_chunks(float t);
    // Projects one object into entry `count` of the list (advancing count) unless it is not
    // drawn, or lies wholly behind the current camera.
    void create_mesh_chunks(const Object& object, std::vector<RenderChunkPtr>& chunks, int& count);
    // The untransformed chunks at time t for the camera matrix, in object order (the drawing
    // sorts them).
    const std::vector<RenderChunkUTPtr>& get_render_chunks_ut(float t, const math::Matrix4& camera);
    // The sorting depth of an object: its depth bias plus the camera depth of the point placed by
    // the world matrix, or of its parent transformation's origin when it names one.
    float get_object_depth(const Object& object, const Vector3f& point, float t, const math::Matrix4& world);
    // The named transformation at t followed by the scene-to-screen matrix; the identity for an
    // unknown name.
    void get_named_transformation(math::Matrix4& out, const std::string& name, float t);
    // Appends every object of exactly that name, in object order.
    void find_objects(const std::string& name, std::vector<ObjectPtr>& out) const;
    // Offers the image to the first map of every object's material; true when any map took it.
    bool set_texture(const std::string& name, const Map::ImagePtr& image);
    // Scene coordinates to the screen: through the current camera and its viewport, or with y
    // flipped (one unit per pixel) without one.
    math::Matrix4 scene_to_screen() const;

    // Draws the scene at time t through the placement matrix, tinted by the colour. A draw mode
    // of -1 takes each material's blend mode, another value is used for every chunk; a material
    // filter other than -1 draws only materials of that blend mode.
    void render(Kit::Graphics& g, const math::Matrix4& placement, float t, int red, int green, int blue, int alpha,
                int draw_mode = -1, int material_filter = -1);
    // Scaled by `scale`, then moved to (x, y).
    void render_at(Kit::Graphics& g, float x, float y, float t, float scale, int red, int green, int blue, int alpha,
                   int draw_mode = -1);
    void render_t(Kit::Graphics& g, const math::Matrix4& placement, float t, int red, int green, int blue, int alpha,
                  int draw_mode, int material_filter);
    void render_ut(Kit::Graphics& g, const math::Matrix4& placement, float t, int red, int green, int blue, int alpha,
                   int draw_mode, int material_filter);
    void draw_chunks(const std::vector<RenderChunkUTPtr>& chunks, Kit::Graphics& g, const math::Matrix4& placement,
                     int red, int green, int blue, int alpha, int draw_mode, int material_filter);
    // The rectangle of the transformed chunks at time t; all 0 without chunks.
    FrameRect dimensions(float t);
    // The colour 0xAARRGGBB the scene shows at the point (its own screen coordinates) at time t,
    // drawn in software or on the renderer's 2x2 hit-test target; 0 outside the frame rectangle.
    std::uint32_t get_pixel(float x, float y, float t, bool software, float scale);
    // Whether the renderer can answer hit tests (an application with a working device).
    static bool hardware_hit_test_available();
    // Frees the hit-test target while the renderer that made it still exists.
    static void release_hit_test_target();
    // The largest end of the scene's controllers that have a range; 0 when none ends above 0.
    float play_time();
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
    float get_scene_time() const { return scene_time_; }

private:
    // The untransformed chunks farthest first.
    void sort_chunks_ut();

    Camera* current_camera_ = nullptr;  // owned by cameras_
    std::map<std::string, CameraPtr> cameras_;
    boost::shared_ptr<CameraTrack> camera_track_;
    std::string current_camera_name_;
    std::vector<ObjectPtr> objects_;
    std::map<std::string, g::TransformationController> named_transformations_;
    float chunk_time_ = -1.0f;
    float untransformed_chunk_time_ = -1.0f;
    float scene_time_ = -1.0f;
    math::Matrix4 chunk_camera_{};
    std::vector<RenderChunkPtr> chunks_;
    std::vector<RenderChunkUTPtr> chunks_ut_;
    bool untransformed_path_ = false;
    Fog fog_;
    std::int32_t reserved_[2] = {-1, -1};
    std::vector<SoundInfoPtr> sound_events_;
    bool looping_ = false;
};

}  // namespace velto::kit::a3d
