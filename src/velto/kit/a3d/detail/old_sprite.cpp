/*
 * Turns an object animated as an old sprite into a sprite whose map holds one frame per key. In
 * the old form, the position and scale keys of a discrete transformation controller placed and
 * sized the object. The code finds the map's texture animation controller, its switcher and its
 * discrete placement controller, builds every frame, and only then changes the object, the map and
 * their controllers. Frame sizes come from the mesh bounds times the key's scale, offsets from the
 * pivot and the key position, and texture rectangles from the placement matrix at the key's time.
 */
#include "velto/kit/a3d/detail/old_sprite.h"

#include "velto/kit/a3d/controllers/texture_animation.h"
#include "velto/kit/a3d/controllers/texture_controllers.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace velto::kit::a3d::detail {

namespace {

// Truncation toward zero, clamped so that the negation the offsets take cannot overflow.
std::int32_t truncate_to_int32(double value)
{
    // Infinity clamps to plus or minus the int32 maximum and NaN gives 0; clamping to -max rather
    // than INT32_MIN keeps the negation in range.
    constexpr double limit = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(value))
        return 0;
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), -limit, limit));
}

struct Bounds {
    float min_x, min_y, max_x, max_y;
};

Bounds bounds_of(const VertexList& vertices)
{
    // Starts from the first vertex, so the list must not be empty; the caller checks this first.
    Bounds b{vertices.front().x, vertices.front().y, vertices.front().x, vertices.front().y};
    for (const Vertex& v : vertices) {
        b.min_x = std::min(b.min_x, v.x);
        b.min_y = std::min(b.min_y, v.y);
        b.max_x = std::max(b.max_x, v.x);
        b.max_y = std::max(b.max_y, v.y);
    }
    return b;
}

}  // namespace

bool convert_old_sprite(Object& object, const g::DiscreteTransformationController& old)
{
    const auto& positions = old.position_track();
    const auto& scales = old.scale_track();
    const VertexList& vertices = object.get_mesh().get_vertices();
    // Both tracks are read at the same index i, so there must be a scale key for every position
    // key.
    if (!positions || !scales || scales->size() < positions->size() || vertices.empty())
        return false;

    Map& map = object.get_material().get_first_map();
    TextureAnimationController* animation = nullptr;
    TextureSwitcher* switcher = nullptr;
    DiscreteTextureTransformationController* placement = nullptr;
    for (const g::ControlledObj::ControllerPtr& controller : map.controllers()) {
        // The first texture animation controller found is kept even if its animation is not a
        // switcher, and the check below then rejects the object.
        if (!animation) {
            animation = dynamic_cast<TextureAnimationController*>(controller.get());
            if (animation)
                switcher = dynamic_cast<TextureSwitcher*>(animation->get_animation().get());
        }
        if (!placement)
            placement = dynamic_cast<DiscreteTextureTransformationController*>(controller.get());
        if (animation && switcher && placement)
            break;
    }
    // Having no animation controller is allowed: one is created later, and every frame then takes
    // the map's own name.
    if (!placement || (animation && !switcher))
        return false;

    g::TransformationController& transformation = object.get_transformation();
    const Bounds b = bounds_of(vertices);
    const double width_all = static_cast<double>(b.max_x - b.min_x);
    const double height_all = static_cast<double>(b.max_y - b.min_y);
    const auto scale = transformation.scale();
    const double pivot_x = transformation.pivot().m[3][0];
    const double pivot_y = transformation.pivot().m[3][1];
    // The sign of the Y scale flips the vertical offsets; with a Y scale of 0, every offset_y
    // becomes the truncation of 0.5, which is 0.
    const double sign = scale.y > 0.0f ? 1.0 : scale.y < 0.0f ? -1.0 : 0.0;

    // Built in full before anything changes, so a record that cannot be converted stays as read.
    std::vector<Map::Frame> frames;
    frames.reserve(positions->size());
    for (std::size_t i = 0; i < positions->size(); ++i) {
        const auto& key = positions->key_at(i);
        const auto& size = scales->key_at(i).value;
        Map::Frame frame;
        // Rounds half up for positive sizes: a scale of 0.5 on a width of 33 gives 16.5 + 0.5,
        // which truncates to 17.
        frame.width = truncate_to_int32(size.x * width_all + 0.5);
        frame.height = truncate_to_int32(size.y * height_all + 0.5);
        // The division is done on integers before the conversion, so a width of 17 gives a half of
        // 8, not 8.5.
        const double half_width = frame.width / 2;
        const double half_height = frame.height / 2;
        // Example: pivot x 10, min x 0, half width 8, key x 1 gives 10 - 0 - 8 - 1 + 0.5 = 1.5,
        // which truncates to 1, so offset_x is -1.
        frame.offset_x = -truncate_to_int32((pivot_x - b.min_x) - half_width - key.value.x + 0.5);
        frame.offset_y = truncate_to_int32(((pivot_y - b.min_y) - half_height - key.value.y) * sign + 0.5);
        if (animation) {
            // The old switcher names the picture at this key's time. This has to happen before the
            // switcher is cleared below, and an index outside the frame list stops the conversion
            // before anything has changed.
            const std::int32_t k = switcher->frame_at(key.time);
            if (k < 0 || static_cast<std::size_t>(k) >= map.get_frames().size())
                return false;
            frame.name = map.get_frames()[k].name;
        } else {
            frame.name = map.get_name();
        }
        // The rectangle's corners (0, 0) and (1, 1) through the texture matrix of the key's time.
        const math::Matrix4 t = placement->get_matrix(key.time);
        // Rows 2 and 3 together give the image of (0, 0); adding rows 0 and 1 gives the image of
        // (1, 1).
        frame.left = t.m[2][0] + t.m[3][0];
        frame.top = t.m[2][1] + t.m[3][1];
        frame.right = t.m[0][0] + t.m[1][0] + t.m[2][0] + t.m[3][0];
        frame.bottom = t.m[0][1] + t.m[1][1] + t.m[2][1] + t.m[3][1];
        frames.push_back(frame);
    }

    object.set_kind(Object::kind_sprite);
    // Z takes the size of the Y scale without its sign, so it stays positive when Y is negative.
    transformation.set_scale({scale.x, scale.y, std::fabs(scale.y)});
    // The map holds the new controller and the controller holds the new switcher, which keeps the
    // raw pointers taken from them valid.
    if (!animation) {
        const auto created = boost::make_shared<TextureAnimationController>();
        map.add_controller(created);
        animation = created.get();
        const auto made = boost::make_shared<TextureSwitcher>();
        animation->set_animation(made);
        switcher = made.get();
    }
    animation->set_begin(old.begin());
    animation->set_end(old.end());
    animation->set_mode(old.mode());
    // The new keys map position key i to frame i, so frame k of the new list shows from key k's
    // time.
    switcher->clear();
    for (std::size_t i = 0; i < positions->size(); ++i)
        switcher->add_key(positions->key_at(i).time, static_cast<std::int32_t>(i));
    switcher->set_frame_count(static_cast<std::int32_t>(frames.size()));
    map.get_frames() = std::move(frames);
    // The placement matrices now live in the frame rectangles; the placement pointer is not used
    // after this line.
    map.remove_controller(placement);

    // A quarter turn about the X axis: the sprite faces the camera as the old animation did.
    const float half_angle = 0.7853981852531433f;
    // The sine and cosine of the half angle make the unit quaternion of that turn about X.
    transformation.set_rotation({1.0f * std::sin(half_angle), 0.0f, 0.0f, std::cos(half_angle)});
    return true;
}

}  // namespace velto::kit::a3d::detail
