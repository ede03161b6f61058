// Bringing a scene to a time, and the lookups by name that players and the tooltip frame use.
#include "velto/kit/a3d/model/animation.h"
#include "velto/time/profile.h"

namespace velto::kit::a3d {

namespace {

// Identity with y negated; without a current camera this is the whole scene-to-screen mapping, at
// one scene unit per pixel.
math::Matrix4 flip_y()
{
    math::Matrix4 m;
    m.set_identity();
    m.m[1][1] = -1.0f;
    return m;
}

}  // namespace

void Animation::set_time(float t)
{
    ProfileScope scope("a3d::Animation::set_time");
    // Repeating a time costs nothing; reset_render_chunks sets scene_time_ to -1 so the next call
    // runs again.
    if (t == scene_time_)
        return;
    for (const ObjectPtr& object : objects_) {
        if (!object)
            continue;
        object->update(t);
        // Visibility is read after the object's own update, so a hidden object skips its material,
        // transformation and morph and keeps its last placement.
        if (object->get_visibility() <= 0.0f)
            continue;
        Material& material = object->get_material();
        material.update(t);
        // Zero alpha or a missing first-map image also stops here, before the transformation and
        // morph run.
        if (material.get_alpha() <= 0.0f || !material.get_first_map().get_image())
            continue;
        object->get_transformation().update(t);
        object->get_morph().update(t);
    }
    if (camera_track_) {
        const std::string name = camera_track_->get(t);
        // The camera is looked up only when the track names another one; an unknown name leaves no
        // current camera, but the name is still stored so the lookup is not repeated at each time.
        if (name != current_camera_name_) {
            const auto found = cameras_.find(name);
            current_camera_ = found != cameras_.end() ? found->second.get() : nullptr;
            current_camera_name_ = name;
        }
    }
    if (current_camera_)
        current_camera_->update(t);
    if (fog_.is_enabled())
        fog_.update(t);
    scene_time_ = t;
}

math::Matrix4 Animation::scene_to_screen() const
{
    math::Matrix4 v = flip_y();
    if (!current_camera_)
        return v;
    const Camera::Viewport& port = current_camera_->get_viewport();
    const float w = port.right - port.left;
    const float h = port.bottom - port.top;
    // Maps -1..1 onto the viewport: with left 0 and width 640, x = -1 lands at 0, x = 0 at 320 and
    // x = 1 at 640; y does the same with top and height.
    math::Matrix4 viewport{};
    viewport.m[0][0] = w / 2.0f;
    viewport.m[1][1] = h / 2.0f;
    viewport.m[2][2] = 1.0f;
    viewport.m[3][0] = port.left + w / 2.0f;
    viewport.m[3][1] = port.top + h / 2.0f;
    viewport.m[3][3] = 1.0f;
    v.multiply(current_camera_->get_view(), v);
    v.multiply(v, current_camera_->get_projection());
    v.multiply(v, viewport);
    return v;
}

void Animation::get_named_transformation(math::Matrix4& out, const std::string& name, float t)
{
    const auto found = named_transformations_.find(name);
    if (found == named_transformations_.end()) {
        out.set_identity();
        return;
    }
    g::TransformationController& controller = found->second;
    // The pivot comes before the controller's matrix at its own local time, and the screen mapping
    // comes last.
    out.multiply(controller.pivot(), controller.get_matrix(controller.get_local_time(t)));
    out.multiply(out, scene_to_screen());
}

void Animation::find_objects(const std::string& name, std::vector<ObjectPtr>& out) const
{
    for (const ObjectPtr& object : objects_) {
        if (object && object->get_name() == name)
            out.push_back(object);
    }
}

bool Animation::set_texture(const std::string& name, const Map::ImagePtr& image)
{
    ProfileScope scope("Animation::set_texture()");
    bool taken = false;
    for (const ObjectPtr& object : objects_) {
        if (object && object->get_material().set_texture(name, image))
            taken = true;
    }
    return taken;
}

}  // namespace velto::kit::a3d
