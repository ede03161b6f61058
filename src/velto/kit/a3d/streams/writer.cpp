/*
 * Serialises an Animation into the a3d scene layout and its sounds into the ".snd" layout, always
 * in the current record versions and in the field order the readers expect. Each record starts
 * with its version, and every list is preceded by an int32 count. write_file builds a whole
 * stream, header included, in memory and saves it only if writing succeeded. save_a3d_animation
 * writes the scene and then, only when needed, the companion file.
 */
#include "velto/kit/a3d/streams/writer.h"

#include "velto/io/ref_ptr_io.h"
#include "velto/kit/a3d/streams/animation_reader.h"
#include "velto/kit/a3d/streams/object_reader.h"
#include "velto/kit/io/save_file.h"

#include <sstream>

namespace velto::kit::a3d {

namespace {

void write_int(io::OStream& out, std::int32_t value) { io::write_pod32(out, value); }

// One byte, 1 or 0; the reader treats any nonzero byte as true.
void write_flag(io::OStream& out, bool value) { io::write_pod(out, static_cast<std::uint8_t>(value ? 1 : 0)); }

template <class Container>
void write_count(io::OStream& out, const Container& container)
{
    // The size is narrowed to int32, the form in which the readers take counts.
    write_int(out, static_cast<std::int32_t>(container.size()));
}

void write_vertices(io::OStream& out, const VertexList& vertices)
{
    write_count(out, vertices);
    for (const Vertex& vertex : vertices) {
        // Per-vertex version 0, which the reader reads and discards.
        write_int(out, 0);
        io::write_pod(out, vertex);
    }
}

void write_indices(io::OStream& out, const IndexList& indices)
{
    write_count(out, indices);
    // Raw 16-bit indices, the form mesh version 2 and morph version 3 read back.
    out.write_bytes(indices.data(), indices.size() * sizeof(std::uint16_t));
}

void write_mesh(io::OStream& out, const Mesh& mesh)
{
    write_int(out, mesh_record_version);
    write_indices(out, mesh.get_indices());
    write_vertices(out, mesh.get_vertices());
    // Always written, because mesh version 1 and later read a stored centre.
    io::write_pod(out, mesh.get_centre());
}

void write_morph(io::OStream& out, const MeshMorph& morph)
{
    write_int(out, morph_record_version);
    write_count(out, morph.get_key_meshes());
    for (const VertexList& mesh : morph.get_key_meshes())
        write_vertices(out, mesh);
    morph.get_key_track().save(out);
    write_indices(out, morph.get_indices());
    write_count(out, morph.get_centres());
    for (const Vector3f& centre : morph.get_centres())
        io::write_pod(out, centre);
    morph.ControlledObjMixin::write(out);
}

void write_map(io::OStream& out, const Map& map)
{
    write_int(out, map_record_version);
    out.write_string(map.get_name());
    write_count(out, map.get_frames());
    for (const Map::Frame& frame : map.get_frames()) {
        // Frame version 0, so the reader expects no 16 trailing bytes.
        write_int(out, frame_record_version);
        out.write_string(frame.name);
        io::write_pod32(out, frame.left);
        io::write_pod32(out, frame.top);
        io::write_pod32(out, frame.right);
        io::write_pod32(out, frame.bottom);
        write_int(out, frame.width);
        write_int(out, frame.height);
        write_int(out, frame.offset_x);
        write_int(out, frame.offset_y);
    }
    write_flag(out, map.get_wrap_u());
    write_flag(out, map.get_wrap_v());
    map.ControlledObjMixin::write(out);
}

void write_material(io::OStream& out, const Material& material)
{
    write_int(out, material_record_version);
    io::write_pod32(out, material.get_alpha());
    write_int(out, material.get_blend_mode());
    // Controllers come before the colour, matching the reader's order for material version 6.
    material.ControlledObjMixin::write(out);
    const Kit::Color& colour = material.get_colour();
    // A leading 0 that the reader ignores; red, green and blue follow. Alpha is not stored and
    // reads back as 255.
    write_int(out, 0);
    write_int(out, colour.mRed);
    write_int(out, colour.mGreen);
    write_int(out, colour.mBlue);
    write_flag(out, material.is_two_sided());
    // Both maps come last, where material version 6 reads them.
    write_map(out, material.get_first_map());
    write_map(out, material.get_second_map());
}

void write_fog(io::OStream& out, const Fog& fog)
{
    write_int(out, 0);
    fog.ControlledObjMixin::write(out);
    write_flag(out, fog.is_enabled());
    io::write_pod32(out, fog.get_density());
    io::write_pod32(out, fog.get_colour().ToInt());
}

// The whole stream, header first, saved through "<path>.tmp" renamed over the file.
template <class Write>
bool write_file(const std::string& path, Write write)
{
    // Binary, so the bytes pass through unchanged; the file is touched only after the whole stream
    // has been built.
    std::stringbuf bytes(std::ios_base::out | std::ios_base::binary);
    io::OStream out(&bytes);
    out.write_header();
    write(out);
    return out && save_file_contents(path, bytes.str());
}

}  // namespace

void write_a3d_object(io::OStream& out, const Object& object)
{
    // Version 7 has no old sprite or visibility fields, since those stop at versions 6 and 5.
    write_int(out, object_record_version);
    write_mesh(out, object.get_mesh());
    write_morph(out, object.get_morph());
    write_material(out, object.get_material());
    object.get_transformation().save(out);
    write_int(out, object.get_depth_bias());
    out.write_string(object.get_parent_name());
    out.write_string(object.get_name());
    write_int(out, object.get_kind());
    io::write_pod32(out, object.get_visibility());
    object.ControlledObjMixin::write(out);
}

void write_a3d_animation(io::OStream& out, const Animation& animation)
{
    write_int(out, scene_file_version);
    write_count(out, animation.get_objects());
    // A null object pointer is written as a default object, so the written count still matches the
    // records that follow.
    const Object none;
    for (const Animation::ObjectPtr& object : animation.get_objects()) {
        // The scene's own object, not a copy: a copy's cloned controllers would die after its
        // record, and the next copy's, made at the same addresses, would be written as
        // references back to them.
        write_a3d_object(out, object ? *object : none);
    }
    write_count(out, animation.get_named_transformations());
    for (const auto& [name, controller] : animation.get_named_transformations()) {
        out.write_string(name);
        controller.save(out);
    }
    write_count(out, animation.get_cameras());
    for (const auto& [name, camera] : animation.get_cameras()) {
        out.write_string(name);
        io::write_shared_ptr(out, camera);
    }
    io::write_shared_ptr(out, animation.get_camera_track());
    write_flag(out, animation.is_untransformed_path());
    write_int(out, animation.get_reserved(0));
    write_int(out, animation.get_reserved(1));
    write_fog(out, animation.get_fog());
}

void write_a3d_sounds(io::OStream& out, const Animation& animation)
{
    write_int(out, sound_file_version);
    write_count(out, animation.get_sound_events());
    for (const Animation::SoundInfoPtr& event : animation.get_sound_events()) {
        const Animation::SoundInfo info = event ? *event : Animation::SoundInfo();
        write_int(out, sound_event_version);
        out.write_string(info.name);
        io::write_pod32(out, info.start_time);
        write_flag(out, info.loop);
        write_flag(out, info.fade_in);
        io::write_pod32(out, info.stop_time);
    }
    write_flag(out, animation.is_looping());
}

bool save_a3d_animation(const Animation& animation, const std::string& path)
{
    if (!write_file(path, [&](io::OStream& out) { write_a3d_animation(out, animation); }))
        return false;
    // A scene with no sound events that does not loop gets no companion file.
    if (animation.get_sound_events().empty() && !animation.is_looping())
        return true;
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    // Example: "data/ring.a3d" has its dot at 9, after the slash at 4, so the name becomes
    // "data/ring.snd"; for "data.v2/ring" the dot at 4 comes before the slash at 7, so the name
    // becomes "data.v2/ring.snd".
    const std::string companion = (has_extension ? path.substr(0, dot) : path) + ".snd";
    return write_file(companion, [&](io::OStream& out) { write_a3d_sounds(out, animation); });
}

}  // namespace velto::kit::a3d
