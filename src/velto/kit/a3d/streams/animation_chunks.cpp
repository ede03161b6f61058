// Render chunks: the visible objects of a scene at a time, as triangle lists projected to the
// screen (the transformed path) or kept in object space with their world matrices (the
// untransformed path).
#include "velto/kit/a3d/model/animation.h"
#include "velto/time/profile.h"

#include <algorithm>

namespace velto::kit::a3d {

namespace {

using ChunkVertex = Animation::ChunkVertex;

// Sprites stand up: their quad lies in the x-y plane of the texture and is turned onto the
// object's x-z plane.
math::Matrix4 sprite_turn()
{
    math::Matrix4 r;
    r.set_rotation({1.0f, 0.0f, 0.0f}, 1.5707964f);
    return r;
}

bool is_drawn(const Object& object)
{
    const Material& material = object.get_material();
    // Drawn only with a first-map image and with positive material alpha and visibility.
    return material.get_first_map().get_image() && material.get_alpha() > 0.0f && object.get_visibility() > 0.0f;
}

// A second map counts only when it names a texture or has frames.
bool uses_second_map(const Material& material)
{
    const Map& map = material.get_second_map();
    return !map.get_name().empty() || !map.get_frames().empty();
}

ChunkVertex chunk_vertex(float x, float y, float z, float u, float v, std::uint32_t colour)
{
    // w starts at 1 and both UV sets start equal; the second set is transformed only when the
    // material uses a second map.
    return ChunkVertex{x, y, z, 1.0f, u, v, u, v, colour};
}

// One vertex per index from the vertex list; false (nothing added) when an index lies beyond it.
bool indexed_vertices(const VertexList& vertices, const IndexList& indices, std::vector<ChunkVertex>& out)
{
    // Every index is checked before anything is written, so on failure out keeps its previous
    // contents.
    for (std::uint16_t index : indices) {
        if (index >= vertices.size())
            return false;
    }
    out.resize(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const Vertex& p = vertices[indices[i]];
        out[i] = chunk_vertex(p.x, p.y, p.z, p.u, p.v, p.colour);
    }
    return true;
}

// The six vertices of the sprite's current frame, triangles A B C and D C B; colour 0 takes the
// drawing colour. Nothing when the frame or its image is missing.
void sprite_vertices(const Map& map, std::vector<ChunkVertex>& out)
{
    const Map::Frame* frame = map.current_frame();
    const Kit::Image* image = map.current_frame_image();
    if (!frame || !image)
        return;
    const float w = static_cast<float>(image->GetWidth());
    const float h = static_cast<float>(image->GetHeight());
    float x0 = -w / 2.0f, y0 = -h / 2.0f, x1 = w / 2.0f, y1 = h / 2.0f;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    // A frame with width and height both 0 takes the whole image centred on the origin. Otherwise
    // the sub-rectangle's fractions times the image size give the quad size. Example: image 256
    // wide, left 0.25, right 0.75, frame width 128 and offset_x 10 give x0 = -54 and x1 = 74.
    if (frame->width != 0 || frame->height != 0) {
        x0 = static_cast<float>(frame->offset_x) - static_cast<float>(frame->width) / 2.0f;
        y0 = static_cast<float>(frame->offset_y) - static_cast<float>(frame->height) / 2.0f;
        x1 = x0 + (frame->right - frame->left) * w;
        y1 = y0 + (frame->bottom - frame->top) * h;
        u0 = frame->left;
        v0 = frame->top;
        u1 = frame->right;
        v1 = frame->bottom;
    }
    // y is negated, so image rows that grow downward come out with y growing upward.
    const ChunkVertex a = chunk_vertex(x0, -y0, 0.0f, u0, v0, 0);
    const ChunkVertex b = chunk_vertex(x1, -y0, 0.0f, u1, v0, 0);
    const ChunkVertex c = chunk_vertex(x0, -y1, 0.0f, u0, v1, 0);
    const ChunkVertex d = chunk_vertex(x1, -y1, 0.0f, u1, v1, 0);
    out = {a, b, c, d, c, b};
}

// (u, v, 1, 1) times a texture matrix, first two components.
void texture_transform(const math::Matrix4& m, float u, float v, float& out_u, float& out_v)
{
    out_u = u * m.m[0][0] + v * m.m[1][0] + m.m[2][0] + m.m[3][0];
    out_v = u * m.m[0][1] + v * m.m[1][1] + m.m[2][1] + m.m[3][1];
}

// Farthest first; the sort is not required to keep chunks of equal depth in order.
template <class ChunkPtr, class Key>
void sort_far_to_near(std::vector<ChunkPtr>& chunks, Key key)
{
    // A null entry compares as not less than anything in either direction.
    std::stable_sort(chunks.begin(), chunks.end(),
                     [key](const ChunkPtr& a, const ChunkPtr& b) { return a && b && key(*a) > key(*b); });
}

// Grows the list to count + 1 entries, puts a new chunk into an empty entry [count] and takes it.
template <class Chunk>
Chunk& take_chunk(std::vector<boost::shared_ptr<Chunk>>& chunks, int& count)
{
    if (chunks.size() < static_cast<std::size_t>(count) + 1)
        chunks.resize(static_cast<std::size_t>(count) + 1);
    boost::shared_ptr<Chunk>& entry = chunks[static_cast<std::size_t>(count)];
    // A null entry gets a new chunk; an existing one is reused with its old contents, which
    // callers clear.
    if (!entry)
        entry.reset(new Chunk());
    ++count;
    return *entry;
}

}  // namespace

const std::vector<Animation::RenderChunkPtr>& Animation::get_render_chunks(float t)
{
    ProfileScope scope("a3d::Animation::get_render_chunks");
    // Cached by exact time, so asking twice for the same t returns the same list without posing
    // the scene again.
    if (t == chunk_time_)
        return chunks_;
    set_time(t);
    chunk_time_ = t;
    chunks_.clear();
    chunks_.reserve(objects_.size());
    int count = 0;
    for (const ObjectPtr& object : objects_) {
        if (object)
            create_mesh_chunks(*object, chunks_, count);
    }
    // Entries past the count only ever hold dropped chunks.
    chunks_.resize(static_cast<std::size_t>(count));
    // Sorted by each chunk's deepest vertex, so the farthest chunks draw first.
    sort_far_to_near(chunks_, [](const RenderChunk& c) { return c.deepest_depth; });
    return chunks_;
}

void Animation::create_mesh_chunks(const Object& object, std::vector<RenderChunkPtr>& chunks, int& count)
{
    if (!is_drawn(object))
        return;
    RenderChunk& chunk = take_chunk(chunks, count);
    const Material& material = object.get_material();
    chunk.material = &material;
    chunk.alpha = material.get_alpha() * object.get_visibility();
    // Starts below any depth a vertex gives, so the first vertex sets the maximum.
    chunk.deepest_depth = -1000000.0f;
    chunk.vertices.clear();

    math::Matrix4 m;
    // Object matrix, then scene_to_screen; sprites get the turn and pivot put in front below.
    m.multiply(object.get_transformation().matrix(), scene_to_screen());
    switch (object.get_kind()) {
    case Object::kind_mesh: {
        ProfileScope mesh_scope("a3d::Animation::render.create_static_mesh_chunks");
        const Mesh& mesh = object.get_mesh();
        if (!mesh.get_indices().empty())
            indexed_vertices(mesh.get_vertices(), mesh.get_indices(), chunk.vertices);
        break;
    }
    case Object::kind_morph: {
        ProfileScope morph_scope("a3d::Animation::render.create_morph_mesh_chunks");
        const MeshMorph& morph = object.get_morph();
        MeshMorph::Shape shape;
        // When shape fails, the chunk is still kept, with no vertices.
        if (!morph.get_indices().empty() && morph.shape(shape))
            indexed_vertices(shape.vertices, morph.get_indices(), chunk.vertices);
        break;
    }
    case Object::kind_sprite: {
        sprite_vertices(material.get_first_map(), chunk.vertices);
        math::Matrix4 placed;
        // Turn first, then pivot, then the object's placement.
        placed.multiply(sprite_turn(), object.get_transformation().pivot());
        placed.multiply(placed, m);
        m = placed;
        break;
    }
    default:
        break;
    }

    const bool second = uses_second_map(material);
    const math::Matrix4& texture0 = material.get_first_map().get_texture_matrix();
    const math::Matrix4& texture1 = material.get_second_map().get_texture_matrix();
    for (ChunkVertex& v : chunk.vertices) {
        const float x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0];
        const float y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1];
        const float z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2];
        const float w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3];
        // Perspective divide, and the result is moved half a unit toward the top left.
        v.rhw = 1.0f / w;
        v.x = x * v.rhw - 0.5f;
        v.y = y * v.rhw - 0.5f;
        v.z = z * v.rhw;
        chunk.deepest_depth = std::max(chunk.deepest_depth, v.z);
        // The original UVs are saved because the first map's transform overwrites v.u and v.v, and
        // the second map must start from the untransformed values.
        const float u = v.u, tv = v.v;
        texture_transform(texture0, u, tv, v.u, v.v);
        if (second)
            texture_transform(texture1, u, tv, v.u2, v.v2);
    }

    // A chunk whose every vertex has negative depth is handed back, but only when a camera is set.
    // count drops and the entry is nulled, so the final resize drops it or the next take refills
    // the slot.
    if (chunk.deepest_depth < 0.0f && current_camera_) {
        --count;
        chunks[static_cast<std::size_t>(count)].reset();
    }
}

const std::vector<Animation::RenderChunkUTPtr>& Animation::get_render_chunks_ut(float t, const math::Matrix4& camera)
{
    ProfileScope scope("a3d::Animation::get_render_chunks_ut");
    // Rebuilt when the time or any of the 16 camera elements differ.
    if (t == untransformed_chunk_time_ && std::equal(&camera.m[0][0], &camera.m[0][0] + 16, &chunk_camera_.m[0][0]))
        return chunks_ut_;
    // Stored before the loop because get_object_depth reads chunk_camera_.
    chunk_camera_.assign(camera);
    set_time(t);
    untransformed_chunk_time_ = t;
    chunks_ut_.clear();
    chunks_ut_.reserve(objects_.size());
    int count = 0;
    for (const ObjectPtr& object : objects_) {
        if (!object || !is_drawn(*object))
            continue;
        RenderChunkUT& chunk = take_chunk(chunks_ut_, count);
        const Material& material = object->get_material();
        chunk.material = &material;
        chunk.alpha = material.get_alpha() * object->get_visibility();
        chunk.object = object.get();
        // Holds only the object matrix; unlike the transformed path, no projection or divide is
        // applied here.
        chunk.world.assign(object->get_transformation().matrix());
        chunk.texture_matrix0 = &material.get_first_map().get_texture_matrix();
        chunk.texture_matrix1 = &material.get_second_map().get_texture_matrix();
        chunk.vertices.clear();
        switch (object->get_kind()) {
        case Object::kind_sprite: {
            math::Matrix4 placed;
            placed.multiply(sprite_turn(), object->get_transformation().pivot());
            placed.multiply(placed, chunk.world);
            chunk.world = placed;
            // Sprites are measured at the origin of their turned world matrix.
            chunk.depth = get_object_depth(*object, {}, t, chunk.world);
            sprite_vertices(material.get_first_map(), chunk.vertices);
            break;
        }
        case Object::kind_mesh: {
            ProfileScope mesh_scope("a3d::Animation::render.create_static_mesh_chunks");
            const Mesh& mesh = object->get_mesh();
            if (mesh.get_indices().empty())
                break;
            chunk.depth = get_object_depth(*object, mesh.get_centre(), t, chunk.world);
            indexed_vertices(mesh.get_vertices(), mesh.get_indices(), chunk.vertices);
            break;
        }
        case Object::kind_morph: {
            ProfileScope morph_scope("a3d::Animation::render.create_morph_mesh_chunks");
            const MeshMorph& morph = object->get_morph();
            MeshMorph::Shape shape;
            if (morph.get_indices().empty() || !morph.shape(shape))
                break;
            // A parent transformation gives the depth itself; the point is then not looked at.
            chunk.depth = get_object_depth(*object, shape.centre, t, chunk.world);
            indexed_vertices(shape.vertices, morph.get_indices(), chunk.vertices);
            break;
        }
        default:
            break;
        }
    }
    // Unlike get_render_chunks, this neither sorts nor drops chunks behind the camera.
    chunks_ut_.resize(static_cast<std::size_t>(count));
    return chunks_ut_;
}

void Animation::sort_chunks_ut()
{
    // Kept apart from the build; a cached list comes back in whatever order the last sort left.
    sort_far_to_near(chunks_ut_, [](const RenderChunkUT& c) { return c.depth; });
}

float Animation::get_object_depth(const Object& object, const Vector3f& point, float t, const math::Matrix4& world)
{
    Vector3f p = point;
    math::Matrix4 w;
    w.assign(world);
    // An object with no parent name, or naming an unknown transformation, is measured at point
    // through world.
    const auto parent = object.get_parent_name().empty() ? named_transformations_.end()
                                                         : named_transformations_.find(object.get_parent_name());
    if (parent != named_transformations_.end()) {
        g::TransformationController& controller = parent->second;
        p = {};
        // With a parent, the point is reset to the origin and world is replaced by the parent's
        // pivot times its matrix at its local time for t.
        w.multiply(controller.pivot(), controller.get_matrix(controller.get_local_time(t)));
    }
    // Camera-space z plus the object's integer bias, so a bias of 2 pushes the object 2 units
    // farther in the far-to-near sort.
    p = chunk_camera_.transform(w.transform(p));
    return static_cast<float>(object.get_depth_bias()) + p.z;
}

}  // namespace velto::kit::a3d
