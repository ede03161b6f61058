// What controls ask of a scene: how long it plays, which rectangle it covers and what colour it
// shows at a point (hit tests, drawn in software or on the renderer's 2x2 target).
#include "d3d/device.h"
#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/renderer/d3d_image.h"
#include "kit/renderer/d3d_interface.h"
#include "velto/kit/a3d/model/animation.h"
#include "velto/time/profile.h"

#include <limits>
#include <memory>

namespace velto::kit::a3d {

namespace {

// Yields the application's renderer only when the renderer, its device and that device's Direct3D
// device all exist; a null result sends get_pixel down the software path and makes
// hardware_hit_test_available false.
Kit::D3DInterface* current_renderer()
{
    Kit::KitAppBase* app = Kit::kit_app_instance;
    Kit::D3DInterface* renderer = app ? app->mD3DInterface : nullptr;
    if (!renderer || !renderer->GetDevice() || !renderer->GetDevice()->get_direct3d_device())
        return nullptr;
    return renderer;
}

// The process-wide 2x2 render target of hardware hit tests, with the renderer it was made on.
struct HitTestTarget {
    std::unique_ptr<Kit::RTImage> image;
    Kit::D3DInterface* renderer = nullptr;

    ~HitTestTarget()
    {
        // At exit the renderer may be gone already; its target is then left to the process end.
        if (image && current_renderer() != renderer)
            (void)image.release();
    }
};

// Made on first use and destroyed at process exit, which is why the destructor checks whether its
// renderer is still the current one.
HitTestTarget& hit_test_target()
{
    static HitTestTarget target;
    return target;
}

// The controllers of a list that have a range.
void widen_by(const g::ControlledObjMixin::ControllerList& controllers, float& end, bool& found)
{
    for (const g::ControlledObjMixin::ControllerPtr& controller : controllers) {
        if (controller && controller->end() != controller->begin()) {
            end = found ? std::max(end, controller->end()) : controller->end();
            found = true;
        }
    }
}

void widen_by(const g::Controller& controller, float& end, bool& found)
{
    if (controller.end() != controller.begin()) {
        end = found ? std::max(end, controller.end()) : controller.end();
        found = true;
    }
}

}  // namespace

Animation::FrameRect Animation::dimensions(float t)
{
    ProfileScope scope("a3d::Animation::dimensions");
    const std::vector<RenderChunkPtr>& chunks = get_render_chunks(t);
    FrameRect rect;
    if (chunks.empty())
        return rect;
    // Starting inverted lets the first vertex set all four sides; if every chunk is null the
    // rectangle stays inverted, which get_pixel rejects.
    rect.left = rect.top = std::numeric_limits<float>::max();
    rect.right = rect.bottom = std::numeric_limits<float>::lowest();
    for (const RenderChunkPtr& chunk : chunks) {
        if (!chunk)
            continue;
        for (const ChunkVertex& v : chunk->vertices) {
            rect.left = std::min(rect.left, v.x);
            rect.top = std::min(rect.top, v.y);
            rect.right = std::max(rect.right, v.x);
            rect.bottom = std::max(rect.bottom, v.y);
        }
    }
    return rect;
}

bool Animation::hardware_hit_test_available() { return current_renderer() != nullptr; }

void Animation::release_hit_test_target()
{
    HitTestTarget& target = hit_test_target();
    target.image.reset();
    target.renderer = nullptr;
}

std::uint32_t Animation::get_pixel(float x, float y, float t, bool software, float scale)
{
    ProfileScope scope("a3d::Animation::get_pixel()");
    ProfileScope global_scope("Animation::get_pixel() [global]", true);
    const FrameRect r = dimensions(t);
    // Right and bottom are exclusive: for a rectangle from 0 to 100 across, x = 100 returns 0, as
    // does any point of an inverted rectangle.
    if (!(r.right >= r.left && r.bottom >= r.top && r.left <= x && x < r.right && r.top <= y && y < r.bottom))
        return 0;
    Kit::D3DInterface* renderer = software ? nullptr : current_renderer();
    if (!renderer) {
        Kit::MemoryImage image;
        // The software path draws into a 2x2 memory image whose first pixel starts at 0, so a
        // point nothing covers reads back as 0.
        image.Create(2, 2);
        image.GetBits()[0] = 0;
        {
            Kit::Graphics g(&image);
            // Moving the scene by (-x, -y) brings the queried point onto pixel (0, 0); the inner
            // scope ends the Graphics before the bits are read.
            render_at(g, -x, -y, t, scale, 255, 255, 255, 255);
        }
        return image.GetBits()[0];
    }
    HitTestTarget& target = hit_test_target();
    // A new target is made when none exists, or when the current renderer differs from the one the
    // old target was made on.
    if (!target.image || target.renderer != renderer) {
        (void)target.image.release();
        target.image = std::make_unique<Kit::RTImage>(renderer);
        target.image->Create(2, 2);
        target.renderer = renderer;
    }
    // Beginning to draw clears the target, so a miss never reads what an earlier query drew.
    Kit::Graphics g(target.image.get());
    render_at(g, -x, -y, t, scale, 255, 255, 255, 255);
    g.EndDraw();
    return target.image->GetPixel(0, 0).ToInt();
}

float Animation::play_time()
{
    ProfileScope scope("Animation::play_time()");
    float end = 0.0f;
    bool found = false;
    for (const ObjectPtr& object : objects_) {
        if (!object)
            continue;
        const Material& material = object->get_material();
        widen_by(object->get_transformation(), end, found);
        widen_by(material.controllers(), end, found);
        widen_by(material.get_first_map().controllers(), end, found);
        widen_by(material.get_second_map().controllers(), end, found);
        widen_by(object->controllers(), end, found);
        widen_by(object->get_morph().controllers(), end, found);
    }
    widen_by(fog_.controllers(), end, found);
    for (const auto& named : named_transformations_)
        widen_by(named.second, end, found);
    // The camera track adds the time of its last key when that differs from its first, and the
    // camera named by the last key then adds its transformation and controllers. Example: track
    // keys at 0 and 6, with objects ending at 4, give 6.
    if (camera_track_ && !camera_track_->empty()) {
        const float first = camera_track_->key_at(0).time;
        const float last = camera_track_->key_at(camera_track_->size() - 1).time;
        if (last != first) {
            end = found ? std::max(end, last) : last;
            found = true;
        }
        const auto camera = cameras_.find(camera_track_->key_at(camera_track_->size() - 1).value);
        if (camera != cameras_.end() && camera->second) {
            widen_by(camera->second->get_transformation(), end, found);
            widen_by(camera->second->controllers(), end, found);
        }
    }
    // When no range was found, or the largest end is not above 0, the result is 0.
    return found && end > 0.0f ? end : 0.0f;
}

}  // namespace velto::kit::a3d
