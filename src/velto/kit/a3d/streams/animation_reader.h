#pragma once
// The a3d scene file: a version, the object records, and by version the named transformations,
// one fixed camera (version 2) or named cameras with a camera track (3 on), the drawing-path flag
// (4 on), two reserved values (6 on) and the fog (7 on). Its ".snd" companion is read by
// Animation::read_a3d_sounds.
#include "velto/io/stream.h"
#include "velto/kit/a3d/model/animation.h"

namespace velto::kit::a3d {

inline constexpr std::int32_t scene_file_version = 7;
inline constexpr std::int32_t sound_file_version = 3;
inline constexpr std::int32_t sound_event_version = 3;
// The name of the one camera of a version-2 scene.
inline constexpr const char* fixed_camera_name = "camera_1";

// Clears the animation and fills it from a scene file. A count the bytes left cannot hold, or a
// damaged object record, fails the stream; what was read before stays.
io::IStream& read_a3d_animation(io::IStream& in, Animation& animation);

}  // namespace velto::kit::a3d
