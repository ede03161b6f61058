#pragma once
// The scene object records of a3d files: one record per object, holding its mesh, morph,
// material with two maps, transformation, names, depth bias, kind, visibility and controllers,
// each nested record under its own version so that files of every release of the export tool
// load. Records older than version 7 may carry an old form of sprite animation, converted on
// reading into today's frame list and texture switcher.
#include "velto/io/stream.h"
#include "velto/kit/a3d/model/object.h"

namespace velto::kit::a3d {

// Versions of the records as the current writer stores them.
inline constexpr std::int32_t object_record_version = 7;
inline constexpr std::int32_t mesh_record_version = 2;
inline constexpr std::int32_t morph_record_version = 3;
inline constexpr std::int32_t material_record_version = 6;
inline constexpr std::int32_t map_record_version = 2;
inline constexpr std::int32_t frame_record_version = 0;

// Resets the object to a newly constructed one and reads one record into it. Fields whose read
// failed keep their reset values. Mesh indices beyond the mesh's vertices and an old sprite that
// cannot be converted (see detail/old_sprite.h) fail the stream: such a file is damaged.
io::IStream& read_a3d_object(io::IStream& in, Object& object);

}  // namespace velto::kit::a3d
