// Drawing a scene through a Graphics: the transformed path copies projected chunks into one
// shared buffer and sends them as 2D triangle batches; the untransformed path draws every chunk
// as 3D triangles under world, view and projection matrices.
#include "kit/graphics/graphics.h"
#include "velto/kit/a3d/model/animation.h"
#include "velto/time/profile.h"

#include <vector>

namespace velto::kit::a3d {

namespace {

using ChunkVertex = Animation::ChunkVertex;

constexpr int max_merged_batch = 1000;

// What a chunk is drawn with; chunks that share it may be drawn by one call.
struct ChunkStyle {
    Kit::Color colour{-1, -1, -1, -1};
    int draw_mode = -1;
    bool two_sided = false;
    bool wrap_u = false, wrap_v = false, wrap_u2 = false, wrap_v2 = false;
    Kit::Image* first = nullptr;
    Kit::Image* second = nullptr;

    bool draws_like(const ChunkStyle& other) const
    {
        return !(colour != other.colour) && draw_mode == other.draw_mode && two_sided == other.two_sided &&
               first == other.first && second == other.second;
    }
};

// The style of a chunk of alpha `chunk_alpha` for the caller's tint and draw mode; false when the
// chunk is not drawn (no alpha left, or no texture).
bool chunk_style(const Material& material, float chunk_alpha, int red, int green, int blue, int alpha, int draw_mode,
                 ChunkStyle& out)
{
    const float f = chunk_alpha * 255.0f;
    const int a = static_cast<int>(static_cast<float>(alpha) * f / 255.0f);
    if (a <= 0)
        return false;
    const Map& first = material.get_first_map();
    if (!first.get_image())
        return false;
    const Kit::Color& m = material.get_colour();
    out.colour = Kit::Color(m.mRed * red / 255, m.mGreen * green / 255, m.mBlue * blue / 255, a);
    out.draw_mode = draw_mode != -1 ? draw_mode : material.get_blend_mode();
    out.two_sided = material.is_two_sided();
    out.wrap_u = first.get_wrap_u();
    out.wrap_v = first.get_wrap_v();
    out.wrap_u2 = material.get_second_map().get_wrap_u();
    out.wrap_v2 = material.get_second_map().get_wrap_v();
    out.first = first.get_image().get();
    out.second = material.get_second_map().get_image().get();
    return true;
}

bool filtered_out(const Material& material, int material_filter)
{
    return material_filter != -1 && material_filter != material.get_blend_mode();
}

void apply_style(Kit::Graphics& g, const ChunkStyle& style)
{
    g.SetColor(style.colour);
    g.SetDrawMode(style.draw_mode);
    g.SetTwoSided(style.two_sided);
    g.SetWrapU(style.wrap_u);
    g.SetWrapV(style.wrap_v);
    g.SetWrapU2(style.wrap_u2);
    g.SetWrapV2(style.wrap_v2);
    g.SetSecondTexture(style.second);
}

bool is_power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

// The Graphics settings a draw changes and gives back: draw mode, colourised images, culling,
// the wraps of both stages and the fog. Colourised images are switched on while it lives.
class SavedDrawState {
public:
    explicit SavedDrawState(Kit::Graphics& g)
        : g_(g),
          draw_mode_(g.GetDrawMode()),
          colorize_(g.GetColorizeImages()),
          two_sided_(g.GetTwoSided()),
          wrap_u_(g.GetWrapU()),
          wrap_v_(g.GetWrapV()),
          wrap_u2_(g.GetWrapU2()),
          wrap_v2_(g.GetWrapV2()),
          fog_(g.GetFogEnabled()),
          fog_density_(g.GetFogDensity()),
          fog_colour_(g.GetFogColor())
    {
        g.SetColorizeImages(true);
    }
    ~SavedDrawState()
    {
        restore_chunk_settings();
        g_.SetFogEnabled(fog_);
        g_.SetFogDensity(fog_density_);
        g_.SetFogColor(fog_colour_);
        g_.SetColorizeImages(colorize_);
    }
    SavedDrawState(const SavedDrawState&) = delete;
    SavedDrawState& operator=(const SavedDrawState&) = delete;

    void use_fog(const Fog& fog)
    {
        g_.SetFogEnabled(fog.is_enabled());
        g_.SetFogDensity(fog.get_density());
        g_.SetFogColor(fog.get_colour());
    }
    // Draw mode, culling and wraps as they were; no second texture.
    void restore_chunk_settings()
    {
        g_.SetDrawMode(draw_mode_);
        g_.SetTwoSided(two_sided_);
        g_.SetWrapU(wrap_u_);
        g_.SetWrapV(wrap_v_);
        g_.SetWrapU2(wrap_u2_);
        g_.SetWrapV2(wrap_v2_);
        g_.SetSecondTexture(nullptr);
    }

private:
    Kit::Graphics& g_;
    int draw_mode_;
    bool colorize_, two_sided_, wrap_u_, wrap_v_, wrap_u2_, wrap_v2_, fog_;
    float fog_density_;
    Kit::Color fog_colour_;
};

// The shared buffer of the transformed path: whole triangles of one batch.
std::vector<ChunkVertex>& batch_buffer()
{
    static std::vector<ChunkVertex> buffer(static_cast<std::size_t>(Animation::max_batch_triangles) * 3,
                                           ChunkVertex{0, 0, 0, 1.0f, 0, 0, 0, 0, 0});
    return buffer;
}

// Consecutive chunks gathered into one triangle draw, with the bounds of their placed vertices.
class Batch {
public:
    explicit Batch(Kit::Graphics& g) : g_(g) { reset(); }

    bool empty() const { return triangles_ == 0; }
    bool can_take(const ChunkStyle& style, int triangles) const
    {
        return is_power_of_two(style_.first->GetWidth()) && is_power_of_two(style_.first->GetHeight()) &&
               style.draws_like(style_) && triangles_ <= max_merged_batch &&
               triangles_ + triangles <= Animation::max_batch_triangles;
    }
    // Draws the batch when it reaches the target image, then empties it.
    void flush()
    {
        const Kit::Image* target = g_.mDestImage;
        if (max_x_ >= 0.0f && max_y_ >= 0.0f && min_x_ <= static_cast<float>(target->GetWidth()) &&
            min_y_ <= static_cast<float>(target->GetHeight())) {
            ProfileScope scope("a3d::Animation::render.DrawTrianglesTex");
            apply_style(g_, style_);
            g_.DrawTrianglesTex(style_.first, batch_buffer().data(), triangles_);
            g_.SetSecondTexture(nullptr);
        }
        reset();
    }
    void take(const ChunkStyle& style, const std::vector<ChunkVertex>& vertices, const math::Matrix4& placement)
    {
        ProfileScope scope("a3d::Animation::render.copy_triangles");
        style_ = style;
        ChunkVertex* out = batch_buffer().data() + static_cast<std::size_t>(triangles_) * 3;
        for (const ChunkVertex& v : vertices) {
            *out = v;
            out->x = v.x * placement.m[0][0] + v.y * placement.m[1][0] + placement.m[3][0];
            out->y = v.x * placement.m[0][1] + v.y * placement.m[1][1] + placement.m[3][1];
            const float x = out->x + g_.mTransX;
            const float y = out->y + g_.mTransY;
            min_x_ = std::min(min_x_, x);
            min_y_ = std::min(min_y_, y);
            max_x_ = std::max(max_x_, x);
            max_y_ = std::max(max_y_, y);
            ++out;
        }
        triangles_ += static_cast<int>(vertices.size() / 3);
    }

private:
    void reset()
    {
        triangles_ = 0;
        min_x_ = min_y_ = 1000000.0f;
        max_x_ = max_y_ = -1000000.0f;
    }

    Kit::Graphics& g_;
    ChunkStyle style_;
    int triangles_ = 0;
    float min_x_ = 0, min_y_ = 0, max_x_ = 0, max_y_ = 0;
};

math::Matrix4 identity()
{
    math::Matrix4 m;
    m.set_identity();
    return m;
}

math::Matrix4 translation(float x, float y, float z)
{
    math::Matrix4 m = identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

math::Matrix4 scaling(float x, float y, float z)
{
    math::Matrix4 m = identity();
    m.m[0][0] = x;
    m.m[1][1] = y;
    m.m[2][2] = z;
    return m;
}

}  // namespace

void Animation::render(Kit::Graphics& g, const math::Matrix4& placement, float t, int red, int green, int blue,
                       int alpha, int draw_mode, int material_filter)
{
    ProfileScope scope("a3d::Animation::render");
    if (untransformed_path_)
        render_ut(g, placement, t, red, green, blue, alpha, draw_mode, material_filter);
    else
        render_t(g, placement, t, red, green, blue, alpha, draw_mode, material_filter);
}

void Animation::render_at(Kit::Graphics& g, float x, float y, float t, float scale, int red, int green, int blue,
                          int alpha, int draw_mode)
{
    math::Matrix4 placement = scaling(scale, scale, scale);
    placement.multiply(placement, translation(x, y, 0.0f));
    render(g, placement, t, red, green, blue, alpha, draw_mode, -1);
}

void Animation::render_t(Kit::Graphics& g, const math::Matrix4& placement, float t, int red, int green, int blue,
                         int alpha, int draw_mode, int material_filter)
{
    ProfileScope scope("a3d::Animation::render_t");
    SavedDrawState saved(g);
    const std::vector<RenderChunkPtr>& chunks = get_render_chunks(t);
    Batch batch(g);
    saved.use_fog(fog_);
    for (const RenderChunkPtr& chunk : chunks) {
        if (!chunk || chunk->vertices.empty())
            continue;
        const int triangles = static_cast<int>(chunk->vertices.size() / 3);
        ChunkStyle style;
        if (triangles > max_batch_triangles || filtered_out(*chunk->material, material_filter) ||
            !chunk_style(*chunk->material, chunk->alpha, red, green, blue, alpha, draw_mode, style))
            continue;
        if (!batch.empty() && !batch.can_take(style, triangles))
            batch.flush();
        batch.take(style, chunk->vertices, placement);
    }
    if (!batch.empty())
        batch.flush();
}

void Animation::render_ut(Kit::Graphics& g, const math::Matrix4& placement, float t, int red, int green, int blue,
                          int alpha, int draw_mode, int material_filter)
{
    ProfileScope scope("a3d::Animation::render_ut");
    // The camera of the last scene time: on the frame where the track switches cameras the depth
    // keys still use the previous one.
    const math::Matrix4 camera = current_camera_ ? current_camera_->get_view() : identity();
    get_render_chunks_ut(t, camera);
    sort_chunks_ut();
    draw_chunks(chunks_ut_, g, placement, red, green, blue, alpha, draw_mode, material_filter);
}

void Animation::draw_chunks(const std::vector<RenderChunkUTPtr>& chunks, Kit::Graphics& g,
                            const math::Matrix4& placement, int red, int green, int blue, int alpha, int draw_mode,
                            int material_filter)
{
    SavedDrawState saved(g);
    math::Matrix4 view;
    if (current_camera_) {
        g.SetProjectionMatrix(current_camera_->get_projection());
        view.multiply(placement, current_camera_->get_view());
    } else {
        const Kit::ViewportRect& port = g.GetViewportRect();
        const float w = port.mWidth;
        const float h = port.mHeight;
        g.SetProjectionMatrix(scaling(2.0f / w, 2.0f / h, 1.0f / 1000000.0f));
        // Scene to screen pixels (y down, pixel centres), placed, back to y up, then seen from an
        // eye over the middle of the target looking along +z.
        view = scaling(1.0f, -1.0f, 1.0f);
        view.multiply(view, translation(-0.5f, -0.5f, 0.0f));
        view.multiply(view, placement);
        view.multiply(view, scaling(1.0f, -1.0f, 1.0f));
        view.multiply(view, translation(-w / 2.0f, h / 2.0f, 10000.0f));
    }
    g.SetViewMatrix(view);
    saved.use_fog(fog_);
    for (const RenderChunkUTPtr& chunk : chunks) {
        ChunkStyle style;
        if (!chunk || filtered_out(*chunk->material, material_filter) ||
            !chunk_style(*chunk->material, chunk->alpha, red, green, blue, alpha, draw_mode, style))
            continue;
        ProfileScope draw_scope("a3d::Animation::render.DrawTrianglesTex");
        apply_style(g, style);
        g.SetWorldMatrix(chunk->world);
        g.SetTextureMatrix0(*chunk->texture_matrix0);
        g.SetTextureMatrix1(*chunk->texture_matrix1);
        g.DrawTrianglesTex3D(style.first, chunk->vertices.data(), static_cast<int>(chunk->vertices.size() / 3));
        saved.restore_chunk_settings();
    }
}

}  // namespace velto::kit::a3d
