/*
 * Computes mesh centres and a morph's blended shape. shape looks up the key span at the morph time
 * and checks both key meshes, their centres and the indices. It then either copies one key mesh or
 * blends positions, texture coordinates, colours and centres by the span's fraction.
 * compute_centres fills the centres shape needs.
 */
#include "velto/kit/a3d/model/mesh.h"

#include <algorithm>

namespace velto::kit::a3d {

namespace {

// mix(2, 6, 0.25) gives 3: weight 0 yields a, weight 1 yields b.
float mix(float a, float b, float w) { return (1.0f - w) * a + w * b; }

// Two packed colours blended as one unsigned number, the difference taken modulo 2^32: how the
// renderer has always coloured morphs, kept so vertex colours stay as they were drawn.
std::uint32_t mix_colour_words(std::uint32_t a, std::uint32_t b, float w)
{
    // Example: a = 0xFF000010, b = 0xFF000030, w = 0.5: difference 0x20, value a + 0x10, result
    // 0xFF000020.
    const std::uint32_t difference = b - a;
    const double value = static_cast<double>(a) + static_cast<double>(difference) * static_cast<double>(w);
    // Through uint64 first, because the double can exceed 2^32 when the wrapped difference is
    // large; narrowing to uint32 then reduces it modulo 2^32.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value));
}

}  // namespace

Vector3f centre_of(const VertexList& vertices)
{
    if (vertices.empty())
        return {};
    // Starting from the first vertex means the box needs no sentinel extremes.
    Vector3f low = vertices.front().position();
    Vector3f high = low;
    for (const Vertex& vertex : vertices) {
        low = {std::min(low.x, vertex.x), std::min(low.y, vertex.y), std::min(low.z, vertex.z)};
        high = {std::max(high.x, vertex.x), std::max(high.y, vertex.y), std::max(high.z, vertex.z)};
    }
    // Example: x from -2 to 4 gives a centre x of 1.
    return {(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f};
}

bool MeshMorph::shape(Shape& out) const
{
    const KeyTrack::Span span = key_track_.span(morph_time_);
    if (!span.from)
        return false;
    const int a = span.from->value;
    const int b = span.to->value;
    // A key must name both a key mesh and a centre, so centres must be stored or computed before
    // shape can succeed.
    const auto known = [this](int key) {
        return key >= 0 && static_cast<std::size_t>(key) < key_meshes_.size() &&
               static_cast<std::size_t>(key) < centres_.size();
    };
    if (!known(a) || !known(b))
        return false;
    const VertexList& lower = key_meshes_[a];
    const VertexList& upper = key_meshes_[b];
    // Key meshes of different lengths blend only their common prefix, e.g. 10 and 8 vertices give
    // 8.
    const std::size_t count = std::min(lower.size(), upper.size());
    if (!indices_.empty() && *std::max_element(indices_.begin(), indices_.end()) >= count)
        return false;

    // Same key, a zero-length span or fraction 0: the lower mesh is copied without blending, with
    // its stored centre.
    if (a == b || span.from == span.to || span.fraction == 0.0f) {
        out.vertices.assign(lower.begin(), lower.begin() + static_cast<std::ptrdiff_t>(count));
        out.centre = centres_[a];
        return true;
    }
    const float w = span.fraction;
    out.vertices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Vertex& p = lower[i];
        const Vertex& q = upper[i];
        out.vertices[i] = {mix(p.x, q.x, w), mix(p.y, q.y, w), mix(p.z, q.z, w),
                           mix(p.u, q.u, w), mix(p.v, q.v, w), mix_colour_words(p.colour, q.colour, w)};
    }
    const Vector3f& c = centres_[a];
    const Vector3f& d = centres_[b];
    out.centre = {mix(c.x, d.x, w), mix(c.y, d.y, w), mix(c.z, d.z, w)};
    return true;
}

void MeshMorph::compute_centres()
{
    // Rebuilt from scratch, so centres_ ends with exactly one entry per key mesh.
    centres_.clear();
    centres_.reserve(key_meshes_.size());
    for (const VertexList& mesh : key_meshes_)
        centres_.push_back(centre_of(mesh));
}

}  // namespace velto::kit::a3d
