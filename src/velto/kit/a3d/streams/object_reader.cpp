/*
 * Reads one a3d object record and the mesh, morph, material and map records nested in it, each
 * with its own version number that decides which fields follow and in what encoding.
 * read_a3d_object resets the object, then reads the parts in a fixed order (mesh, morph, material,
 * transformation) followed by trailing fields gated on the object version. The helpers read
 * straight into the live object and check the stream after each step, so a field whose read failed
 * keeps its earlier value. Older records are brought up to date on the way: 32-bit indices cut to
 * 16 bits, bare frame names turned into zeroed frames, texture controllers moved from the material
 * to its first map, and an old sprite animation converted at the end.
 */
#include "velto/kit/a3d/streams/object_reader.h"

#include "velto/io/ref_ptr_io.h"
#include "velto/io/stream_log.h"
#include "velto/kit/a3d/controllers/texture_controllers.h"
#include "velto/kit/a3d/controllers/visibility_controller.h"
#include "velto/kit/a3d/detail/container_count.h"
#include "velto/kit/a3d/detail/old_sprite.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace velto::kit::a3d {

namespace {

// The smallest records a count can stand for: a vertex, a frame, a string, three floats.
constexpr std::size_t vertex_record_size = 28;
// A frame's version int, an empty name's four bytes and its eight int32 fields: 4 + 4 + 32 = 40.
constexpr std::size_t frame_record_size = 40;
constexpr std::size_t string_size = 4;
constexpr std::size_t centre_size = 12;

template <class T>
void read_value(io::IStream& in, T& target)
{
    // Reads into a copy so the target is only overwritten after a successful read; a short read
    // leaves the caller's value in place.
    T value = target;
    io::read_pod(in, value);
    if (in)
        target = value;
}

std::string read_text(io::IStream& in)
{
    std::string text;
    in.read_string(text);
    return text;
}

bool read_flag(io::IStream& in, bool fallback)
{
    // Preloaded with the fallback; any nonzero byte counts as true.
    std::uint8_t flag = fallback;
    in.read_byte(flag);
    return in ? flag != 0 : fallback;
}

// Elements of `Stored` (uint16, or int32 of which the low 16 bits count).
template <class Stored>
void read_indices(io::IStream& in, IndexList& indices)
{
    // On a failed count nothing is allocated and the caller's indices keep their old contents.
    const std::uint32_t count = detail::read_bounded_count(in, sizeof(Stored));
    if (!in)
        return;
    std::vector<Stored> stored(count);
    in.read_bytes(stored.data(), count * sizeof(Stored));
    if (!in)
        return;
    // Indices are replaced only after the whole block has been read.
    indices.resize(count);
    // A stored int32 keeps only its low 16 bits, so 65537 (0x10001) becomes 1 and -1 becomes
    // 65535.
    std::transform(stored.begin(), stored.end(), indices.begin(),
                   [](Stored index) { return static_cast<std::uint16_t>(index & 0xFFFF); });
}

void read_vertices(io::IStream& in, VertexList& vertices)
{
    const std::uint32_t count = detail::read_bounded_count(in, vertex_record_size);
    if (!in)
        return;
    // The list is cleared only once the count has been read; a failure part way keeps the vertices
    // read so far.
    vertices.clear();
    vertices.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Each vertex carries its own version int, which is read and discarded.
        std::int32_t version = 0;
        Vertex vertex;
        io::read_pod32(in, version);
        io::read_pod(in, vertex);
        if (!in)
            return;
        vertices.push_back(vertex);
    }
}

// One frame per name, every number 0.
void read_frame_names(io::IStream& in, Map& map)
{
    const std::uint32_t count = detail::read_bounded_count(in, string_size);
    // A failed count needs no early return, because the loop condition tests the stream. Names are
    // added to the frames already present.
    for (std::uint32_t i = 0; i < count && in; ++i) {
        const std::string name = read_text(in);
        if (in)
            map.add_frame(name);
    }
}

void read_frames(io::IStream& in, std::vector<Map::Frame>& frames)
{
    const std::uint32_t count = detail::read_bounded_count(in, frame_record_size);
    if (!in)
        return;
    frames.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t version = 0;
        Map::Frame frame;
        io::read_pod32(in, version);
        in.read_string(frame.name);
        io::read_pod32(in, frame.left);
        io::read_pod32(in, frame.top);
        io::read_pod32(in, frame.right);
        io::read_pod32(in, frame.bottom);
        io::read_pod32(in, frame.width);
        io::read_pod32(in, frame.height);
        io::read_pod32(in, frame.offset_x);
        io::read_pod32(in, frame.offset_y);
        // Only version-1 frames carry 16 trailing bytes, which are skipped.
        if (version == 1) {
            char ignored[16];
            in.read_bytes(ignored, sizeof ignored);
        }
        if (!in)
            return;
        frames.push_back(frame);
    }
}

// A mesh index beyond the vertices would be read past them when the mesh is drawn.
void check_indices(io::IStream& in, const IndexList& indices, std::size_t vertex_count)
{
    // Skipped on a failed stream or an empty list. Example: with 3 vertices and indices {0, 1, 3},
    // the maximum is 3, which is not below 3, so the stream fails.
    if (!in || indices.empty() || *std::max_element(indices.begin(), indices.end()) < vertex_count)
        return;
    io::stream_log::error("a3d mesh index beyond its " + std::to_string(vertex_count) + " vertices");
    in.setstate(io::Stream::state_fail);
}

void read_a3d_mesh(io::IStream& in, Mesh& mesh)
{
    std::int32_t version = 0;
    io::read_pod32(in, version);
    // Mesh version 2 and later store uint16 indices; older ones store int32.
    if (version >= 2)
        read_indices<std::uint16_t>(in, mesh.get_indices());
    else
        read_indices<std::int32_t>(in, mesh.get_indices());
    read_vertices(in, mesh.get_vertices());
    if (version >= 1) {
        Vector3f centre = mesh.get_centre();
        read_value(in, centre);
        mesh.set_centre(centre);
    } else if (!mesh.get_vertices().empty()) {
        mesh.set_centre(centre_of(mesh.get_vertices()));
    }
    // Runs after the vertices are read, because the check needs their count.
    check_indices(in, mesh.get_indices(), mesh.get_vertices().size());
}

// The morph checks its own key and index bounds whenever it builds a shape.
void read_a3d_morph(io::IStream& in, MeshMorph& morph)
{
    std::int32_t version = 0;
    io::read_pod32(in, version);
    // A morph of version 0 or below is just its version; nothing more is read and the morph is
    // left untouched.
    if (version <= 0 || !in)
        return;
    // The minimum size of 4 is one empty vertex list, that is, its count alone.
    const std::uint32_t meshes = detail::read_bounded_count(in, 4);
    if (in)
        morph.get_key_meshes().clear();
    for (std::uint32_t i = 0; i < meshes && in; ++i) {
        VertexList vertices;
        read_vertices(in, vertices);
        if (in)
            morph.get_key_meshes().push_back(std::move(vertices));
    }
    morph.get_key_track().load(in);
    if (version >= 3)
        read_indices<std::uint16_t>(in, morph.get_indices());
    else
        read_indices<std::int32_t>(in, morph.get_indices());
    // Version 2 and later store one centre per entry; version 1 has them computed after everything
    // else has been read.
    if (version >= 2) {
        const std::uint32_t count = detail::read_bounded_count(in, centre_size);
        if (in)
            morph.get_centres().clear();
        for (std::uint32_t i = 0; i < count && in; ++i) {
            Vector3f centre;
            io::read_pod(in, centre);
            if (in)
                morph.get_centres().push_back(centre);
        }
    }
    // Appends the morph's controllers to those it already holds.
    morph.ControlledObjMixin::read(in);
    if (version == 1)
        morph.compute_centres();
}

void read_a3d_map(io::IStream& in, Map& map)
{
    std::int32_t version = 0;
    io::read_pod32(in, version);
    const std::string name = read_text(in);
    if (in)
        map.set_name(name);
    // Map version 2 and later store whole frames; older ones store names only.
    if (version >= 2)
        read_frames(in, map.get_frames());
    else
        read_frame_names(in, map);
    if (version >= 1) {
        // Wrap flags exist from version 1 on and default to true when unreadable; version 0 leaves
        // them unchanged.
        map.set_wrap_u(read_flag(in, true));
        map.set_wrap_v(read_flag(in, true));
    }
    map.ControlledObjMixin::read(in);
}

bool is_map_controller(const g::Controller* controller)
{
    return dynamic_cast<const TextureTransformationController*>(controller) ||
           dynamic_cast<const TextureAnimationController*>(controller) ||
           dynamic_cast<const DiscreteTextureTransformationController*>(controller);
}

void read_a3d_material(io::IStream& in, Material& material)
{
    std::int32_t version = 0;
    io::read_pod32(in, version);
    Map& first = material.get_first_map();
    // Up to version 5 the first map's name is stored in the material; from version 6 on it lives
    // in the embedded map record.
    if (version <= 5) {
        const std::string name = read_text(in);
        if (in)
            first.set_name(name);
    }
    float alpha = material.get_alpha();
    read_value(in, alpha);
    material.set_alpha(alpha);
    if (version >= 1) {
        std::int32_t blend = material.get_blend_mode();
        read_value(in, blend);
        // Early exporters left other values in the field; they meant normal blending.
        if (version <= 2 && (blend < 0 || blend > 2))
            blend = Material::blend_normal;
        material.set_blend_mode(blend);
    }
    if (version >= 2 && version <= 5) {
        first.clear_frames();
        read_frame_names(in, first);
    }
    material.ControlledObjMixin::read(in);
    if (version >= 4) {
        // The first element is ignored. If the read fails, the defaults produce white, the same
        // colour used for records before version 4.
        std::array<std::int32_t, 4> rgb{0, 255, 255, 255};
        read_value(in, rgb);
        material.set_colour(Kit::Color(rgb[1], rgb[2], rgb[3], 255));
    } else {
        material.set_colour(Kit::Color(255, 255, 255, 255));
    }
    // Records before version 5 are always two-sided.
    material.set_two_sided(version >= 5 ? read_flag(in, true) : true);
    if (version >= 6) {
        read_a3d_map(in, first);
        read_a3d_map(in, material.get_second_map());
        return;
    }
    // Older materials held their first map's texture controllers themselves.
    const g::ControlledObj::ControllerList held = material.controllers();
    for (const g::ControlledObj::ControllerPtr& controller : held) {
        if (controller && is_map_controller(controller.get())) {
            first.add_controller(controller);
            material.remove_controller(controller.get());
        }
    }
}

}  // namespace

io::IStream& read_a3d_object(io::IStream& in, Object& object)
{
    object = Object();
    std::int32_t version = 0;
    io::read_pod32(in, version);
    // Example: a version-9 record is read as version 7, and -3 as version 0.
    version = std::clamp(version, 0, object_record_version);

    read_a3d_mesh(in, object.get_mesh());
    read_a3d_morph(in, object.get_morph());
    read_a3d_material(in, object.get_material());
    object.get_transformation().load(in);

    // Versions 1 to 6 always carry the old sprite controller and its flag, so they are read even
    // when no conversion follows, to keep the stream aligned.
    std::optional<g::DiscreteTransformationController> old_sprite;
    bool convert = false;
    if (version >= 1 && version <= 6) {
        old_sprite.emplace();
        old_sprite->load(in);
        convert = read_flag(in, false);
    }
    // Versions 2 to 5 hold one visibility controller, which may be null and is then dropped.
    if (version >= 2 && version <= 5) {
        boost::shared_ptr<VisibilityController> visibility;
        io::read_shared_ptr(in, visibility);
        if (visibility)
            object.add_controller(visibility);
    }
    if (version >= 3) {
        std::int32_t bias = 0;
        read_value(in, bias);
        object.set_depth_bias(bias);
        const std::string parent = read_text(in);
        if (in)
            object.set_parent_name(parent);
    }
    if (version >= 4) {
        const std::string name = read_text(in);
        if (in)
            object.set_name(name);
    }
    if (version >= 5) {
        std::int32_t kind = object.get_kind();
        read_value(in, kind);
        object.set_kind(kind);
    } else {
        // Before version 5 the kind is derived: mesh indices present give a mesh, otherwise morph
        // indices present give a morph, otherwise none.
        object.set_kind(!object.get_mesh().get_indices().empty()    ? Object::kind_mesh
                        : !object.get_morph().get_indices().empty() ? Object::kind_morph
                                                                    : Object::kind_none);
    }
    if (version >= 6) {
        float visibility = object.get_visibility();
        read_value(in, visibility);
        object.set_visibility(visibility);
        object.ControlledObjMixin::read(in);
    }
    // Conversion is attempted only after the whole record has been read intact and only when its
    // flag was set.
    if (convert && in && !detail::convert_old_sprite(object, *old_sprite)) {
        io::stream_log::error("a3d object \"" + object.get_name() + "\": its old sprite animation cannot be converted");
        in.setstate(io::Stream::state_fail);
    }
    return in;
}

}  // namespace velto::kit::a3d
