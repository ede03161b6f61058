#pragma once
// Scene files of every record version, written field by field in the layouts the readers take:
// the bytes of old exporters the writer library no longer produces. All records go through one
// object stream, so shared objects and class names are numbered as one file numbers them.
#include "velto/io/ref_ptr_io.h"
#include "velto/io/stream.h"
#include "velto/kit/a3d/model/map.h"
#include "velto/kit/a3d/model/mesh.h"
#include "velto/kit/a3d/streams/factories.h"
#include "velto/kit/anim/controlled_obj.h"
#include "velto/kit/anim/transformation_controller.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace a3d_records {

inline const bool factories_registered = (velto::kit::a3d::register_factories(), true);

using velto::g::ControlledObj;
using velto::kit::a3d::Vector3f;
using velto::kit::a3d::Vertex;
using velto::kit::a3d::VertexList;

// The bytes of one stream: the header, then whatever the records write.
class Records {
public:
    Records() : buffer_(std::ios_base::out | std::ios_base::binary), out(&buffer_) { out.write_header(); }

    Records& i32(std::int32_t v) { return pod(v); }
    Records& u32(std::uint32_t v) { return pod(v); }
    Records& u16(std::uint16_t v)
    {
        out.write_bytes(&v, 2);
        return *this;
    }
    Records& f32(float v) { return pod(v); }
    Records& u8(std::uint8_t v)
    {
        out.write_bytes(&v, 1);
        return *this;
    }
    Records& str(const std::string& s)
    {
        out.write_string(s);
        return *this;
    }
    // Keeps a copy of what a record was written from: the stream numbers objects by address, so
    // an object freed before the stream ends could hand its number to a new one.
    template <class T>
    void keep(const T& value)
    {
        kept_.push_back(std::make_shared<T>(value));
    }
    // A controller list record of these controllers, front first.
    Records& controllers(const std::vector<ControlledObj::ControllerPtr>& list = {})
    {
        keep(list);
        ControlledObj holder;
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            holder.add_controller(*it);
        holder.save(out);
        return *this;
    }
    // An object's own record in place (no class name).
    Records& record(const velto::io::Object& object)
    {
        object.save(out);
        return *this;
    }
    template <class T>
    Records& counted(const boost::shared_ptr<T>& object)
    {
        velto::io::write_shared_ptr(out, object);
        return *this;
    }
    std::string bytes() const { return buffer_.str(); }

private:
    template <class T>
    Records& pod(T v)
    {
        velto::io::write_pod32(out, v);
        return *this;
    }
    std::stringbuf buffer_;
    std::vector<std::shared_ptr<const void>> kept_;

public:
    velto::io::OStream out;
};

inline void vertices(Records& r, const VertexList& list)
{
    r.i32(static_cast<std::int32_t>(list.size()));
    for (const Vertex& v : list)
        r.i32(0).f32(v.x).f32(v.y).f32(v.z).f32(v.u).f32(v.v).u32(v.colour);
}

// uint16 elements from `wide_from` on, int32 elements before it.
inline void indices(Records& r, int version, int wide_from, const std::vector<std::int32_t>& list)
{
    r.i32(static_cast<std::int32_t>(list.size()));
    for (std::int32_t i : list) {
        if (version >= wide_from)
            r.u16(static_cast<std::uint16_t>(i));
        else
            r.i32(i);
    }
}

struct MeshSpec {
    std::vector<std::int32_t> indices;
    VertexList vertices;
    Vector3f centre;
};

inline void mesh(Records& r, int version, const MeshSpec& m)
{
    r.i32(version);
    indices(r, version, 2, m.indices);
    vertices(r, m.vertices);
    if (version >= 1)
        r.f32(m.centre.x).f32(m.centre.y).f32(m.centre.z);
}

struct MorphSpec {
    std::vector<VertexList> key_meshes;
    std::vector<std::pair<int, float>> keys;  // key-mesh index, time
    std::vector<std::int32_t> indices;
    std::vector<Vector3f> centres;
};

inline void morph(Records& r, int version, const MorphSpec& m = {})
{
    r.i32(version);
    if (version <= 0)
        return;
    r.i32(static_cast<std::int32_t>(m.key_meshes.size()));
    for (const VertexList& list : m.key_meshes)
        vertices(r, list);
    velto::kit::a3d::MeshMorph::KeyTrack track;
    for (const auto& [mesh, time] : m.keys)
        track.insert({mesh, time});
    r.record(track);
    indices(r, version, 3, m.indices);
    if (version >= 2) {
        r.i32(static_cast<std::int32_t>(m.centres.size()));
        for (const Vector3f& c : m.centres)
            r.f32(c.x).f32(c.y).f32(c.z);
    }
    r.controllers();
}

inline void frame(Records& r, int version, const velto::kit::a3d::Map::Frame& f)
{
    r.i32(version).str(f.name).f32(f.left).f32(f.top).f32(f.right).f32(f.bottom);
    r.i32(f.width).i32(f.height).i32(f.offset_x).i32(f.offset_y);
    if (version == 1)
        r.f32(9).f32(9).f32(9).f32(9);
}

struct MapSpec {
    std::string name;
    std::vector<velto::kit::a3d::Map::Frame> frames;  // only names before version 2
    int frame_version = 0;
    bool wrap_u = true;
    bool wrap_v = true;
    std::vector<ControlledObj::ControllerPtr> controllers;
};

inline void map(Records& r, int version, const MapSpec& m)
{
    r.i32(version).str(m.name).i32(static_cast<std::int32_t>(m.frames.size()));
    for (const auto& f : m.frames) {
        if (version >= 2)
            frame(r, m.frame_version, f);
        else
            r.str(f.name);
    }
    if (version >= 1)
        r.u8(m.wrap_u).u8(m.wrap_v);
    r.controllers(m.controllers);
}

struct MaterialSpec {
    std::string name;  // the first map's, before version 6
    float alpha = 1.0f;
    std::int32_t blend = 0;
    std::vector<std::string> frame_names;  // versions 2 to 5
    std::vector<ControlledObj::ControllerPtr> controllers;
    std::int32_t red = 10, green = 20, blue = 30;
    bool two_sided = false;
    int map_version = 2;
    MapSpec first_map;
    MapSpec second_map;
};

inline void material(Records& r, int version, const MaterialSpec& m)
{
    r.i32(version);
    if (version <= 5)
        r.str(m.name);
    r.f32(m.alpha);
    if (version >= 1)
        r.i32(m.blend);
    if (version >= 2 && version <= 5) {
        r.i32(static_cast<std::int32_t>(m.frame_names.size()));
        for (const std::string& n : m.frame_names)
            r.str(n);
    }
    r.controllers(m.controllers);
    if (version >= 4)
        r.i32(0).i32(m.red).i32(m.green).i32(m.blue);
    if (version >= 5)
        r.u8(m.two_sided);
    if (version >= 6) {
        map(r, m.map_version, m.first_map);
        map(r, m.map_version, m.second_map);
    }
}

// A transformation as reading leaves one without tracks: its range is taken from its (missing)
// tracks, so it reads and writes again into the same bytes.
inline velto::g::TransformationController settled_transformation()
{
    velto::g::TransformationController transformation;
    transformation.set_begin(100000.0f);
    transformation.set_end(0.0f);
    return transformation;
}

struct ObjectSpec {
    int mesh_version = 2;
    MeshSpec mesh;
    int morph_version = 0;
    MorphSpec morph;
    int material_version = 6;
    MaterialSpec material;
    velto::g::TransformationController transformation = settled_transformation();
    velto::g::DiscreteTransformationController old_sprite;  // versions 1 to 6
    bool convert = false;
    boost::shared_ptr<velto::g::Controller> visibility;  // versions 2 to 5
    std::int32_t depth_bias = 5;
    std::string parent_name = "parent";
    std::string name = "object";
    std::int32_t kind = 0;
    float visibility_value = 0.5f;
    std::vector<ControlledObj::ControllerPtr> controllers;
};

inline void object(Records& r, int version, const ObjectSpec& o)
{
    r.keep(o);
    r.i32(version);
    mesh(r, o.mesh_version, o.mesh);
    morph(r, o.morph_version, o.morph);
    material(r, o.material_version, o.material);
    r.record(o.transformation);
    if (version >= 1 && version <= 6)
        r.record(o.old_sprite).u8(o.convert);
    if (version >= 2 && version <= 5)
        r.counted(o.visibility);
    if (version >= 3)
        r.i32(o.depth_bias).str(o.parent_name);
    if (version >= 4)
        r.str(o.name);
    if (version >= 5)
        r.i32(o.kind);
    if (version >= 6) {
        r.f32(o.visibility_value);
        r.controllers(o.controllers);
    }
}

// An event record of the sound companion.
struct EventSpec {
    std::string name;
    float start = 0.0f;
    bool loop = false;
    bool fade_in = false;
    float stop = 0.0f;
};

inline void event(Records& r, int version, const EventSpec& e)
{
    r.i32(version).str(e.name);
    if (version > 1)
        r.f32(e.start).u8(e.loop).u8(e.fade_in);
    if (version > 2)
        r.f32(e.stop);
}

// A quad from (-50, -20) to (50, 20) drawn as two triangles.
inline MeshSpec quad()
{
    return {{0, 1, 2, 2, 1, 3},
            {{-50, -20, 0, 0, 1, 0}, {50, -20, 0, 1, 1, 0}, {-50, 20, 0, 0, 0, 0}, {50, 20, 0, 1, 0, 0}},
            {0, 0, 0}};
}

}  // namespace a3d_records
