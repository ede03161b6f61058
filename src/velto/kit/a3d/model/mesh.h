#pragma once
// The geometry of scene objects: a static triangle mesh, and a morphing mesh whose shape blends
// between key meshes by a key track over the morph time.
#include "velto/kit/anim/controlled_obj.h"
#include "velto/kit/anim/interpolator.h"
#include "velto/math/vector3.h"

#include <cstdint>
#include <vector>

namespace velto::kit::a3d {

using Vector3f = math::Vector3<float>;

struct Vertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    // 0xAARRGGBB, copied into the render chunks as stored; 0 takes the drawing colour.
    std::uint32_t colour = 0;

    Vector3f position() const { return {x, y, z}; }
    bool operator==(const Vertex&) const = default;
};

using VertexList = std::vector<Vertex>;
using IndexList = std::vector<std::uint16_t>;

// The middle of the vertices' bounding box; (0, 0, 0) for a list without vertices.
Vector3f centre_of(const VertexList& vertices);

class Mesh {
public:
    Mesh() = default;
    Mesh(const Mesh&) = default;
    Mesh& operator=(const Mesh&) = default;
    virtual ~Mesh() = default;

    // Copies the vertices or indices in; the centre is left as it is.
    void set_vertices(const VertexList& vertices) { vertices_ = vertices; }
    void set_indices(const IndexList& indices) { indices_ = indices; }
    void set_centre(const Vector3f& centre) { centre_ = centre; }

    // A triangle list: every three indices name one triangle's vertices.
    const VertexList& get_vertices() const { return vertices_; }
    VertexList& get_vertices() { return vertices_; }
    const IndexList& get_indices() const { return indices_; }
    IndexList& get_indices() { return indices_; }
    // The renderer sorts the mesh by the view depth of this point.
    const Vector3f& get_centre() const { return centre_; }

private:
    VertexList vertices_;
    IndexList indices_;
    Vector3f centre_;
};

class MeshMorph : public g::ControlledObj {
public:
    using KeyTrack = g::LinearInterpolator<g::LinearKey<int>>;

    // The shape at the morph time: the vertices blended from one or two key meshes, and the blend
    // of their centres.
    struct Shape {
        VertexList vertices;
        Vector3f centre;
    };

    MeshMorph() = default;
    // Clones the controllers (the copy of the object factory).
    MeshMorph(const MeshMorph&) = default;
    // Shares the other morph's controllers, copies everything else.
    MeshMorph& operator=(const MeshMorph&) = default;
    ~MeshMorph() override = default;

    // The setter of the morph's float value controller.
    void set_morph_time(float t) { morph_time_ = t; }
    float get_morph_time() const { return morph_time_; }

    // The shape at the morph time. False (the shape untouched) when the morph has no key, a key
    // names no key mesh or a key mesh without a centre, or an index lies beyond the vertices
    // blended: such a morph is not drawn.
    bool shape(Shape& out) const;

    // One centre per key mesh, in key-mesh order, for records that do not store them.
    void compute_centres();

    // Key meshes: each has the vertices `indices` refer to, in the same order.
    const std::vector<VertexList>& get_key_meshes() const { return key_meshes_; }
    std::vector<VertexList>& get_key_meshes() { return key_meshes_; }
    // Keys of (key-mesh index, time).
    const KeyTrack& get_key_track() const { return key_track_; }
    KeyTrack& get_key_track() { return key_track_; }
    const IndexList& get_indices() const { return indices_; }
    IndexList& get_indices() { return indices_; }
    const std::vector<Vector3f>& get_centres() const { return centres_; }
    std::vector<Vector3f>& get_centres() { return centres_; }

private:
    std::vector<VertexList> key_meshes_;
    KeyTrack key_track_;
    IndexList indices_;
    std::vector<Vector3f> centres_;
    float morph_time_ = 0.0f;
};

}  // namespace velto::kit::a3d
