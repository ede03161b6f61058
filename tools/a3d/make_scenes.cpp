// Builds the game's 3D scenes in code and writes them with the project's a3d writer: the maker's
// logo played in 3D (with its sound), the main menu's garden (petals drifting, trees swaying, mist,
// twinkling stars) and the adventure's last dialog (vines growing, fireflies rising).
//
//   make_a3d_scenes <layout file> <data folder>
//
// The textures and the layout come from tools/datagen/scene_art.py: where each texture lies on
// the screen and the points the scenes turn about. Every scene is seen through a camera whose
// viewport is its screen (the logo's through a perspective camera moving in, the others' through
// an orthographic one), so one scene unit is one pixel at the depth the pieces stand:
// pixel (px, py) at depth d is the scene point (px - width / 2, -d, height / 2 - py).
// Nothing random: two runs write the same bytes.
#include "velto/kit/a3d/controllers/texture_animation.h"
#include "velto/kit/a3d/controllers/texture_controllers.h"
#include "velto/kit/a3d/controllers/visibility_controller.h"
#include "velto/kit/a3d/model/animation.h"
#include "velto/kit/a3d/streams/factories.h"
#include "velto/kit/a3d/streams/writer.h"
#include "velto/kit/anim/linear_controller.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using velto::RefPtr;
using velto::g::Controller;
using velto::g::LinearInterpolator;
using velto::g::LinearKey;
using velto::kit::a3d::Animation;
using velto::kit::a3d::Camera;
using velto::kit::a3d::Material;
using velto::kit::a3d::Object;
using velto::kit::a3d::RgbaF;
using Vec = velto::math::Vector3<float>;
using Quat = velto::math::Quaternion<float>;
using VecTrack = LinearInterpolator<LinearKey<Vec>>;
using QuatTrack = LinearInterpolator<LinearKey<Quat>>;
using FloatTrack = LinearInterpolator<LinearKey<float>>;
using ColourTrack = LinearInterpolator<LinearKey<RgbaF>>;
using VisibilityTrack = LinearInterpolator<velto::g::LinearFloatKey>;
using ColourController = velto::g::MethodLinearController<Material, RgbaF, &Material::set_diffuse_color>;
using AlphaController = velto::g::MethodLinearController<Material, float, &Material::set_alpha>;

constexpr float pi = 3.14159265358979f;

struct Box {
    float left = 0, top = 0, width = 0, height = 0;
};
struct Point {
    float x = 0, y = 0;
};

// The pieces and points of every scene, by "<scene>/<name>".
struct Layout {
    std::map<std::string, Box> pieces;
    std::map<std::string, Point> points;

    const Box& piece(const std::string& scene, const std::string& name) const
    {
        return find(pieces, scene + "/" + name);
    }
    const Point& point(const std::string& scene, const std::string& name) const
    {
        return find(points, scene + "/" + name);
    }
    template <class T>
    static const T& find(const std::map<std::string, T>& map, const std::string& key)
    {
        const auto it = map.find(key);
        if (it == map.end())
            throw std::runtime_error("the layout has no " + key);
        return it->second;
    }
};

Layout read_layout(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    Layout layout;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind, scene, name;
        fields >> kind >> scene >> name;
        if (kind == "piece") {
            Box box;
            fields >> box.left >> box.top >> box.width >> box.height;
            layout.pieces[scene + "/" + name] = box;
        } else if (kind == "point") {
            Point point;
            fields >> point.x >> point.y;
            layout.points[scene + "/" + name] = point;
        } else if (!kind.empty()) {
            throw std::runtime_error("a layout line of no known kind: " + line);
        }
        if (!fields)
            throw std::runtime_error("a short layout line: " + line);
    }
    return layout;
}

// ---------------------------------------------------------------------------------------------
// Motion

float smooth(float x)
{
    x = std::fmin(1.0f, std::fmax(0.0f, x));
    return x * x * (3.0f - 2.0f * x);
}

// Eases out past the target and settles back: 0 at 0, `peak` at 0.75, 1 at 1.
float overshoot(float x, float peak)
{
    if (x <= 0.0f)
        return 0.0f;
    if (x >= 1.0f)
        return 1.0f;
    return x < 0.75f ? peak * smooth(x / 0.75f) : peak + (1.0f - peak) * smooth((x - 0.75f) / 0.25f);
}

// A rotation by `angle` radians about the axis (of length 1).
Quat about(const Vec& axis, float angle)
{
    const float s = std::sin(angle / 2.0f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2.0f)};
}

// The rotation that applies a first, then b.
Quat then(const Quat& a, const Quat& b)
{
    return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
            b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}

// A turn in the plane of the screen, clockwise as the viewer sees it (as SVG's rotate turns); a
// positive angle about the scene's y axis, the depth, turns the other way on the screen.
Quat screen_turn(float degrees) { return about({0.0f, 1.0f, 0.0f}, -degrees * pi / 180.0f); }

// A track of the keys given; its range runs from its first key to its last.
template <class Track>
RefPtr<Track> track(const std::vector<std::pair<float, typename Track::value_type>>& keys)
{
    RefPtr<Track> out(new Track);
    for (const auto& [time, value] : keys)
        out->insert({value, time});
    out->set_range(keys.front().first, keys.back().first);
    return out;
}

// The same as a shared track (the visibility controllers hold theirs so).
template <class Track>
boost::shared_ptr<Track> shared_track(const std::vector<std::pair<float, typename Track::value_type>>& keys)
{
    auto out = boost::make_shared<Track>();
    for (const auto& [time, value] : keys)
        out->insert({value, time});
    out->set_range(keys.front().first, keys.back().first);
    return out;
}

// Keys of f over [from, to] every `step` seconds, both ends included.
template <class T>
std::vector<std::pair<float, T>> sampled(float from, float to, float step, const std::function<T(float)>& f)
{
    std::vector<std::pair<float, T>> keys;
    const int count = std::max(1, static_cast<int>(std::lround((to - from) / step)));
    for (int i = 0; i <= count; ++i) {
        const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(count);
        keys.emplace_back(t, f(t));
    }
    return keys;
}

// Keys of f over one period of a cycle that stands at `phase` (0..1) at time 0; f takes the part
// of the cycle done (0..1). Where the cycle starts again within the period, the end's value and,
// a millisecond later, the start's: the track jumps instead of sweeping back.
template <class T>
std::vector<std::pair<float, T>> cycle(float period, float phase, int steps, const std::function<T(float)>& f)
{
    const float wrap = (1.0f - phase) * period;
    std::vector<std::pair<float, T>> keys;
    float before = -1.0f;
    for (int k = 0; k <= steps; ++k) {
        const float t = period * static_cast<float>(k) / static_cast<float>(steps);
        if (before < wrap && t >= wrap && wrap > 0.0f && wrap < period) {
            keys.emplace_back(wrap, f(1.0f));
            keys.emplace_back(wrap + 0.001f, f(0.0f));
            if (t <= wrap + 0.001f) {
                before = t;
                continue;
            }
        }
        float part = phase + t / period;
        if (part > 1.0f)
            part -= 1.0f;
        keys.emplace_back(t, f(part));
        before = t;
    }
    return keys;
}

// Seen in the middle of a crossing, out of sight at both ends.
float seen_between(float part) { return std::fmin(1.0f, std::fmin(part, 1.0f - part) / 0.03f); }

// A small generator of our own, so that the scenes are the same on every library.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float uniform(float low, float high)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(state_ >> 8) / 16777216.0f;
    }

private:
    std::uint32_t state_;
};

// ---------------------------------------------------------------------------------------------
// Scene pieces

struct Screen {
    float width, height;
    Vec at(float px, float py, float depth) const { return {px - width / 2.0f, -depth, height / 2.0f - py}; }
};

// A quad showing the texture over the piece's box, placed at the pivot (screen pixels) at the
// depth; its corners lie relative to the pivot, so it turns and grows about it.
boost::shared_ptr<Object> quad(Animation& scene, const Screen& screen, const std::string& name,
                               const std::string& texture, const Box& box, Point pivot, float depth,
                               float u_repeat = 1.0f)
{
    auto object = boost::make_shared<Object>();
    object->set_name(name);
    object->set_kind(Object::kind_mesh);
    const float x0 = box.left - pivot.x, x1 = box.left + box.width - pivot.x;
    const float z0 = pivot.y - box.top, z1 = pivot.y - box.top - box.height;
    object->get_mesh().set_vertices(
        {{x0, 0, z0, 0, 0, 0}, {x1, 0, z0, u_repeat, 0, 0}, {x0, 0, z1, 0, 1, 0}, {x1, 0, z1, u_repeat, 1, 0}});
    object->get_mesh().set_indices({0, 1, 2, 2, 1, 3});
    object->get_mesh().set_centre(velto::kit::a3d::centre_of(object->get_mesh().get_vertices()));
    Material& material = object->get_material();
    material.set_colour(Kit::Color(255, 255, 255));
    material.set_alpha(1.0f);
    material.set_two_sided(true);
    material.get_first_map().set_name(texture);
    auto& transformation = object->get_transformation();
    velto::math::Matrix4 identity;
    identity.set_identity();
    transformation.set_pivot(identity);
    transformation.set_position(screen.at(pivot.x, pivot.y, depth));
    transformation.set_rotation(Quat::identity());
    transformation.set_scale({1.0f, 1.0f, 1.0f});
    transformation.update_range();
    scene.get_objects().push_back(object);
    return object;
}

// A quad over the whole piece, placed at its own top left corner.
boost::shared_ptr<Object> still(Animation& scene, const Screen& screen, const std::string& texture, const Box& box,
                                float depth)
{
    return quad(scene, screen, texture, texture, box, {box.left, box.top}, depth);
}

// A sprite showing frame k of `count` equal frames side by side in the texture, each of
// `size` pixels, at the point.
boost::shared_ptr<Object> sprite(Animation& scene, const Screen& screen, const std::string& name,
                                 const std::string& texture, int count, int size, Point at, float depth)
{
    auto object = quad(scene, screen, name, texture, {at.x, at.y, 0, 0}, at, depth);
    object->set_kind(Object::kind_sprite);
    object->get_mesh() = velto::kit::a3d::Mesh();
    auto& map = object->get_material().get_first_map();
    for (int k = 0; k < count; ++k) {
        map.add_frame(texture);
        auto& frame = map.get_frames().back();
        frame.left = static_cast<float>(k) / static_cast<float>(count);
        frame.right = static_cast<float>(k + 1) / static_cast<float>(count);
        frame.top = 0.0f;
        frame.bottom = 1.0f;
        frame.width = size;
        frame.height = size;
    }
    return object;
}

// Steps the sprite's map through the frames at the keyed times (frame, time).
void frame_keys(Object& object, const std::vector<std::pair<float, std::int32_t>>& keys, std::int32_t count,
                std::int32_t mode)
{
    auto switcher = boost::make_shared<velto::kit::a3d::TextureSwitcher>();
    switcher->clear();
    for (const auto& [time, frame] : keys)
        switcher->add_key(time, frame);
    switcher->set_frame_count(count);
    switcher->set_start(keys.front().first);
    switcher->set_end(keys.back().first);
    auto controller = boost::make_shared<velto::kit::a3d::TextureAnimationController>();
    controller->set_animation(switcher);
    controller->set_mode(mode);
    controller->set_begin(switcher->start_time());
    controller->set_end(switcher->end_time());
    object.get_material().get_first_map().add_controller(controller);
}

// Steps the sprite's map through its frames one after another, `duration` seconds each, over and
// over.
void frame_cycle(Object& object, std::int32_t count, float duration)
{
    auto sequence = boost::make_shared<velto::kit::a3d::TextureSequence>();
    sequence->set_frame_count(count);
    sequence->set_frame_duration(duration);
    sequence->set_start(0.0f);
    auto controller = boost::make_shared<velto::kit::a3d::TextureAnimationController>();
    controller->set_animation(sequence);
    controller->set_mode(Controller::loop);
    controller->set_begin(sequence->start_time());
    controller->set_end(sequence->end_time());
    object.get_material().get_first_map().add_controller(controller);
}

void visibility(Object& object, const std::vector<std::pair<float, float>>& keys, std::int32_t mode)
{
    auto controller = boost::make_shared<velto::kit::a3d::VisibilityController>();
    controller->set_track(shared_track<VisibilityTrack>(keys));
    controller->set_mode(mode);
    controller->update_range();
    object.add_controller(controller);
}

void alpha(Object& object, const std::vector<std::pair<float, float>>& keys, std::int32_t mode)
{
    auto controller = boost::make_shared<AlphaController>();
    controller->set_interpolator(track<FloatTrack>(keys));
    controller->set_mode(mode);
    controller->update_range();
    object.get_material().add_controller(controller);
}

void colour(Object& object, const std::vector<std::pair<float, RgbaF>>& keys, std::int32_t mode)
{
    auto controller = boost::make_shared<ColourController>();
    controller->set_interpolator(track<ColourTrack>(keys));
    controller->set_mode(mode);
    controller->update_range();
    object.get_material().add_controller(controller);
}

// The object's placement: tracks where given (null keeps the constant), in the mode.
void motion(Object& object, const std::vector<std::pair<float, Vec>>& positions,
            const std::vector<std::pair<float, Quat>>& rotations, const std::vector<std::pair<float, Vec>>& scales,
            std::int32_t mode)
{
    auto& transformation = object.get_transformation();
    if (!positions.empty())
        transformation.set_position_track(track<VecTrack>(positions));
    if (!rotations.empty())
        transformation.set_rotation_track(track<QuatTrack>(rotations));
    if (!scales.empty())
        transformation.set_scale_track(track<VecTrack>(scales));
    transformation.set_mode(mode);
    transformation.update_range();
}

void add_camera(Animation& scene, const Screen& screen, float fov, bool orthographic,
                const std::vector<std::pair<float, Vec>>& path)
{
    auto camera = boost::make_shared<Camera>();
    camera->set_viewport({0.0f, 0.0f, screen.width, screen.height});
    camera->set_planes(orthographic ? 1.0f : 10.0f, 10000.0f);
    camera->set_fov(fov);
    camera->set_orthographic(orthographic);
    auto& transformation = camera->get_transformation();
    velto::math::Matrix4 identity;
    identity.set_identity();
    transformation.set_pivot(identity);
    transformation.set_position({0.0f, 0.0f, 0.0f});
    transformation.set_rotation(Quat::identity());
    transformation.set_scale({1.0f, 1.0f, 1.0f});
    if (!path.empty())
        transformation.set_position_track(track<VecTrack>(path));
    transformation.set_mode(Controller::clamp);
    transformation.update_range();
    scene.get_cameras()["camera"] = camera;
    auto names = boost::make_shared<Animation::CameraTrack>();
    names->insert({"camera", 0.0f});
    names->set_range(0.0f, 0.0f);
    scene.set_camera_track(names);
}

void sound_at(Animation& scene, const std::string& name, float start)
{
    auto event = boost::make_shared<Animation::SoundInfo>();
    event->name = name;
    event->start_time = start;
    scene.get_sound_events().push_back(event);
}

// ---------------------------------------------------------------------------------------------
// The scenes

// The maker's logo: out of black, the three petals unfold about the flower's heart while the
// camera moves in, the heart pops (with the sound's chord), the wordmark rises, GAMES warms from
// gold to pink, a glint sweeps over the wordmark, sparkles twinkle; then back to black.
void logo_scene(const Layout& layout, Animation& scene)
{
    const std::string s = "logo";
    const Screen screen{800.0f, 600.0f};
    // One pixel a unit at depth 1000.
    const float depth = 1000.0f;
    const float fov = 2.0f * std::atan(screen.width / 2.0f / depth);
    add_camera(scene, screen, fov, true, sampled<Vec>(0.0f, 2.6f, 0.1f, [](float t) {
                   const float k = 1.0f - smooth(t / 2.6f);
                   return Vec{-60.0f * k, 320.0f * k, -40.0f * k};
               }));

    // The dusk stands behind, large enough to fill the view from the camera's first place.
    const Box& dusk = layout.piece(s, "dusk");
    const float grow = 1.9f;
    const Box wide{dusk.left - dusk.width * (grow - 1.0f) / 2.0f, dusk.top - dusk.height * (grow - 1.0f) / 2.0f,
                   dusk.width * grow, dusk.height * grow};
    quad(scene, screen, "dusk", "dusk", wide, {400.0f, 300.0f}, 1400.0f);

    const Point flower = layout.point(s, "flower");
    struct Petal {
        const char* name;
        float turn;   // degrees on the screen at the end
        float start;  // seconds
    };
    const Petal petals[] = {{"petal_green", -40.0f, 0.55f}, {"petal_gold", 40.0f, 0.55f}, {"petal_pink", 0.0f, 0.4f}};
    for (const Petal& petal : petals) {
        auto object = quad(scene, screen, petal.name, petal.name, layout.piece(s, petal.name), flower,
                           depth + (petal.turn == 0.0f ? -1.0f : 0.0f));
        const float start = petal.start, length = 0.7f;
        motion(*object, {},
               sampled<Quat>(
                   start, start + length, 0.05f,
                   [&](float t) {
                       const float k = smooth((t - start) / length);
                       // Edge-on at first, turning to face the viewer as it opens out.
                       return then(about({0.0f, 0.0f, 1.0f}, (1.0f - k) * pi / 2.0f), screen_turn(petal.turn * k));
                   }),
               sampled<Vec>(start, start + length, 0.05f,
                            [&](float t) {
                                const float k = overshoot((t - start) / length, 1.08f);
                                return Vec{k, k, k};
                            }),
               Controller::clamp);
    }
    const Box& centre_box = layout.piece(s, "centre");
    auto centre = quad(scene, screen, "centre", "centre", centre_box, flower, depth - 2.0f);
    motion(*centre, {}, {}, {{0.0f, {0, 0, 0}}, {1.15f, {0, 0, 0}}, {1.3f, {1.3f, 1.3f, 1.3f}}, {1.45f, {1, 1, 1}}},
           Controller::clamp);
    sound_at(scene, "bloom", 0.45f);

    const Box& word = layout.piece(s, "wordmark");
    const Point word_middle{word.left + word.width / 2.0f, word.top + word.height / 2.0f};
    auto wordmark = quad(scene, screen, "wordmark", "wordmark", word, word_middle, depth);
    const Vec word_at = screen.at(word_middle.x, word_middle.y, depth);
    motion(*wordmark,
           sampled<Vec>(1.45f, 2.2f, 0.05f,
                        [&](float t) {
                            return Vec{word_at.x, word_at.y, word_at.z - 18.0f * (1.0f - smooth((t - 1.45f) / 0.75f))};
                        }),
           {}, {}, Controller::clamp);
    alpha(*wordmark, {{1.45f, 0.0f}, {2.2f, 1.0f}}, Controller::clamp);

    const Box& games_box = layout.piece(s, "games");
    auto games = quad(scene, screen, "games", "games", games_box,
                      {games_box.left + games_box.width / 2.0f, games_box.top + games_box.height / 2.0f}, depth);
    alpha(*games, {{2.0f, 0.0f}, {2.5f, 1.0f}}, Controller::clamp);
    colour(*games, {{2.0f, {1.0f, 0.79f, 0.29f}}, {3.0f, {1.0f, 0.7f, 0.81f}}}, Controller::clamp);

    // The glint moves its texture across the wordmark; the wordmark's own alpha masks it.
    auto glint = quad(scene, screen, "glint", "glint", word, word_middle, depth - 3.0f);
    Material& glint_material = glint->get_material();
    glint_material.set_blend_mode(Material::blend_additive);
    glint_material.get_first_map().set_wrap_u(false);
    glint_material.get_first_map().set_wrap_v(false);
    glint_material.get_second_map().set_name("wordmark");
    glint_material.get_second_map().set_wrap_u(false);
    glint_material.get_second_map().set_wrap_v(false);
    auto sweep = boost::make_shared<velto::kit::a3d::TextureTransformationController>();
    sweep->set_constant(velto::kit::a3d::TextureChannel::offset_u, 1.0f);
    sweep->set_constant(velto::kit::a3d::TextureChannel::scale_u, 1.0f);
    sweep->set_constant(velto::kit::a3d::TextureChannel::scale_v, 1.0f);
    for (const auto& [time, offset] : std::vector<std::pair<float, float>>{{2.5f, 1.0f}, {3.3f, -1.0f}})
        sweep->track(velto::kit::a3d::TextureChannel::offset_u).insert({offset, time});
    sweep->track(velto::kit::a3d::TextureChannel::offset_u).set_range(2.5f, 3.3f);
    sweep->set_mode(Controller::clamp);
    sweep->update_range();
    glint_material.get_first_map().add_controller(sweep);

    const Point sparkles[] = {{-70, -62}, {78, -88}, {98, 8}, {-96, 4}, {4, -142}};
    const float sparkle_starts[] = {1.35f, 1.6f, 1.9f, 2.3f, 2.8f};
    for (int i = 0; i < 5; ++i) {
        const float start = sparkle_starts[i];
        auto sparkle = sprite(scene, screen, "sparkle_" + std::to_string(i), "sparkle", 4, 32,
                              {flower.x + sparkles[i].x, flower.y + sparkles[i].y}, depth - 5.0f);
        sparkle->get_material().set_blend_mode(Material::blend_additive);
        frame_keys(*sparkle,
                   {{start, 0},
                    {start + 0.08f, 1},
                    {start + 0.16f, 2},
                    {start + 0.24f, 3},
                    {start + 0.4f, 2},
                    {start + 0.5f, 1},
                    {start + 0.6f, 0}},
                   4, Controller::clamp);
        visibility(*sparkle, {{start - 0.01f, 0.0f}, {start, 1.0f}, {start + 0.6f, 1.0f}, {start + 0.65f, 0.0f}},
                   Controller::clamp);
    }

    // Black over everything: gone in the first half second, back for the end.
    auto fade = quad(scene, screen, "fade", "white", {-500.0f, -400.0f, 1800.0f, 1400.0f}, {400.0f, 300.0f}, 500.0f);
    fade->get_material().set_colour(Kit::Color(0, 0, 0));
    visibility(*fade, {{0.0f, 1.0f}, {0.45f, 0.0f}, {3.9f, 0.0f}, {4.5f, 1.0f}}, Controller::clamp);
}

// The main menu's garden at dusk: its layers as the still backdrop has them, the trees swaying
// about their feet, mist drifting over the hills, the moon's glow breathing, stars twinkling and
// petals tumbling down across it all. Everything loops, each piece on a period of its own.
void main_menu_scene(const Layout& layout, Animation& scene)
{
    const std::string s = "main_menu";
    const Screen screen{800.0f, 600.0f};
    add_camera(scene, screen, 1.0f, true, {});
    still(scene, screen, "main_menu_sky", layout.piece(s, "main_menu_sky"), 900.0f);

    const Point moon = layout.point(s, "moon");
    auto glow = quad(scene, screen, "moon_glow", "main_menu_glow", {moon.x - 150, moon.y - 150, 300, 300}, moon, 890);
    glow->get_material().set_blend_mode(Material::blend_additive);
    colour(*glow, {{0.0f, {0.3f, 0.28f, 0.25f}}, {3.5f, {0.75f, 0.7f, 0.62f}}, {7.0f, {0.3f, 0.28f, 0.25f}}},
           Controller::loop);

    Random random(7);
    for (int i = 0;; ++i) {
        const auto found = layout.points.find(s + "/star_" + std::to_string(i));
        if (found == layout.points.end())
            break;
        auto star = sprite(scene, screen, "star_" + std::to_string(i), "main_menu_star", 4, 16, found->second, 880);
        star->get_material().set_blend_mode(Material::blend_additive);
        const float period = random.uniform(2.5f, 5.0f), start = random.uniform(0.0f, period - 1.3f);
        frame_keys(*star,
                   {{0.0f, 0},
                    {start, 0},
                    {start + 0.2f, 1},
                    {start + 0.4f, 2},
                    {start + 0.6f, 3},
                    {start + 0.8f, 2},
                    {start + 1.0f, 1},
                    {start + 1.2f, 0},
                    {period, 0}},
                   4, Controller::loop);
    }

    const Box& mist_box = layout.piece(s, "main_menu_mist");
    auto mist = quad(scene, screen, "mist", "main_menu_mist", mist_box, {mist_box.left, mist_box.top}, 850.0f,
                     mist_box.width / 256.0f);
    auto drift = boost::make_shared<velto::kit::a3d::TextureTransformationController>();
    drift->set_constant(velto::kit::a3d::TextureChannel::scale_u, 1.0f);
    drift->set_constant(velto::kit::a3d::TextureChannel::scale_v, 1.0f);
    drift->track(velto::kit::a3d::TextureChannel::offset_u).insert({0.0f, 0.0f});
    drift->track(velto::kit::a3d::TextureChannel::offset_u).insert({1.0f, 60.0f});
    drift->track(velto::kit::a3d::TextureChannel::offset_u).set_range(0.0f, 60.0f);
    drift->set_mode(Controller::loop);
    drift->update_range();
    mist->get_material().get_first_map().add_controller(drift);
    mist->get_material().set_alpha(0.8f);

    // Trees sway about their feet; the one drawn first in the still stands farthest.
    const float tree_depths[] = {800.0f, 810.0f, 805.0f};
    const float periods[] = {5.6f, 6.4f, 4.9f}, swings[] = {1.6f, 1.2f, 1.8f};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "main_menu_tree_" + std::to_string(i);
        auto tree = quad(scene, screen, "tree_" + std::to_string(i), name, layout.piece(s, name),
                         layout.point(s, "tree_" + std::to_string(i)), tree_depths[i]);
        const float period = periods[i], swing = swings[i];
        motion(*tree, {},
               sampled<Quat>(0.0f, period, period / 16.0f,
                             [&](float t) { return screen_turn(swing * std::sin(2.0f * pi * t / period)); }),
               {}, Controller::loop);
    }
    still(scene, screen, "main_menu_front", layout.piece(s, "main_menu_front"), 700.0f);
    still(scene, screen, "main_menu_plaque", layout.piece(s, "main_menu_plaque"), 690.0f);

    // Petals: each crosses from the top right to the bottom left once a period, starting at a
    // phase of its own; it is hidden for the moment it goes back, out of sight.
    const RgbaF tints[] = {{1.0f, 0.7f, 0.81f}, {1.0f, 0.86f, 0.9f}, {1.0f, 0.96f, 0.9f}, {0.95f, 0.48f, 0.66f}};
    for (int i = 0; i < 14; ++i) {
        const float period = random.uniform(9.0f, 15.0f), phase = random.uniform(0.0f, 1.0f);
        const float x0 = random.uniform(250.0f, 950.0f), dx = random.uniform(-600.0f, -300.0f);
        const float wobble = random.uniform(20.0f, 45.0f), waves = random.uniform(1.2f, 2.6f);
        const float turns = random.uniform(0.6f, 2.0f) * (i % 2 ? 1.0f : -1.0f), size = random.uniform(0.7f, 1.15f);
        auto petal = sprite(scene, screen, "petal_" + std::to_string(i), "main_menu_petal", 8, 32, {0, 0},
                            600.0f - static_cast<float>(i));
        petal->get_material().set_colour(Kit::Color(static_cast<int>(tints[i % 4].r * 255),
                                                    static_cast<int>(tints[i % 4].g * 255),
                                                    static_cast<int>(tints[i % 4].b * 255)));
        frame_cycle(*petal, 8, random.uniform(0.08f, 0.16f));
        // Where it is at a part of its crossing.
        const std::function<Vec(float)> place = [&, depth = 600.0f - static_cast<float>(i)](float part) {
            const float x = x0 + dx * part + wobble * std::sin(2.0f * pi * waves * part);
            return screen.at(x, -40.0f + 680.0f * part, depth);
        };
        motion(*petal, cycle<Vec>(period, phase, 48, place),
               cycle<Quat>(period, phase, 48, [&](float part) { return screen_turn(360.0f * turns * part); }),
               {{0.0f, {size, size, size}}}, Controller::loop);
        visibility(*petal, cycle<float>(period, phase, 48, seen_between), Controller::loop);
    }
}

// The adventure's last dialog: the results' panel, two vines growing up its sides and then
// swaying, fireflies rising beside the table.
void finale_scene(const Layout& layout, Animation& scene)
{
    const std::string s = "adventure_complete";
    const Screen screen{560.0f, 480.0f};
    add_camera(scene, screen, 1.0f, true, {});
    still(scene, screen, "level_stat", layout.piece(s, "level_stat"), 900.0f);
    // A long sway after the growth, held in the end: nobody keeps the dialog open that long.
    const float sway_until = 120.0f;
    for (int i = 0; i < 2; ++i) {
        const std::string name = "adventure_complete_vine_" + std::to_string(i);
        auto vine = quad(scene, screen, "vine_" + std::to_string(i), name, layout.piece(s, name),
                         layout.point(s, "vine_" + std::to_string(i)), 800.0f);
        const float start = 0.2f + 0.25f * static_cast<float>(i), side = i ? -1.0f : 1.0f;
        auto growth = sampled<Vec>(0.0f, start + 1.2f, 0.05f, [&](float t) {
            const float k = overshoot((t - start) / 1.2f, 1.05f);
            return Vec{std::fmin(1.0f, 0.4f + k), 1.0f, k};
        });
        auto sway = sampled<Quat>(start + 1.2f, sway_until, 0.25f, [&](float t) {
            return screen_turn(side * 2.0f * std::sin(2.0f * pi * (t - start - 1.2f) / 4.2f));
        });
        sway.insert(sway.begin(), {0.0f, Quat::identity()});
        motion(*vine, {}, sway, growth, Controller::clamp);
    }
    Random random(11);
    for (int i = 0; i < 6; ++i) {
        const float x = i % 2 ? random.uniform(478.0f, 546.0f) : random.uniform(14.0f, 82.0f);
        const float period = random.uniform(5.0f, 8.0f), phase = random.uniform(0.0f, 1.0f);
        const float wander = random.uniform(6.0f, 14.0f);
        auto firefly = sprite(scene, screen, "firefly_" + std::to_string(i), "adventure_complete_firefly", 1, 32,
                              {0, 0}, 790.0f - static_cast<float>(i));
        firefly->get_material().set_blend_mode(Material::blend_additive);
        const std::function<Vec(float)> place = [&](float part) {
            return screen.at(x + wander * std::sin(2.0f * pi * 1.5f * part), 470.0f - 300.0f * part,
                             790.0f - static_cast<float>(i));
        };
        motion(*firefly, cycle<Vec>(period, phase, 24, place), {}, {}, Controller::loop);
        // Bright in the middle of its rise, out of sight at both ends.
        visibility(*firefly, cycle<float>(period, phase, 24, [](float part) { return std::sin(pi * part); }),
                   Controller::loop);
    }
}

bool save(void (*build)(const Layout&, Animation&), const Layout& layout, const std::string& path)
{
    Animation scene;
    build(layout, scene);
    if (velto::kit::a3d::save_a3d_animation(scene, path))
        return true;
    std::fprintf(stderr, "make_a3d_scenes: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <layout file> <data folder>\n", argv[0]);
        return 2;
    }
    velto::kit::a3d::register_factories();
    try {
        const Layout layout = read_layout(argv[1]);
        const std::string data = argv[2];
        const bool written = save(logo_scene, layout, data + "/logo/veltomark3d/veltomark.a3d") &&
                             save(main_menu_scene, layout, data + "/screens/main_menu.a3d") &&
                             save(finale_scene, layout, data + "/screens/adventure_complete.a3d");
        return written ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_a3d_scenes: %s\n", e.what());
        return 1;
    }
}
