/*
 * Empties the scene and invalidates its chunk caches, loads each object's material textures, and
 * sums the memory estimate; null object slots are skipped in both loops.
 */
#include "velto/kit/a3d/model/animation.h"

#include "velto/kit/a3d/streams/animation_loader.h"
#include "velto/kit/sound/resource_sound.h"

namespace velto::kit::a3d {

Animation::~Animation() = default;

void Animation::clear()
{
    cameras_.clear();
    camera_track_.reset();
    // Cleared along with cameras_, which owns the camera it points to; clearing the name makes the
    // next set_time look the camera up again.
    current_camera_ = nullptr;
    current_camera_name_.clear();
    objects_.clear();
    named_transformations_.clear();
    sound_events_.clear();
    reset_render_chunks();
}

void Animation::reset_render_chunks()
{
    chunks_.clear();
    chunks_ut_.clear();
    // -1 marks each cache and the scene time as unset, so the next query rebuilds and the next
    // set_time runs.
    chunk_time_ = -1.0f;
    untransformed_chunk_time_ = -1.0f;
    scene_time_ = -1.0f;
}

void Animation::load_textures(AnimationLoaderBase& loader, const std::string& folder, std::int32_t mode)
{
    for (const ObjectPtr& object : objects_) {
        if (object)
            object->get_material().load_textures(loader, folder, mode);
    }
}

std::int32_t Animation::get_memory_size() const
{
    std::int32_t size = 272;
    for (const ObjectPtr& object : objects_) {
        if (object)
            size += object->memory_size();
    }
    return size;
}

}  // namespace velto::kit::a3d
