#pragma once
// Small scenes built in code for the scene-time, drawing and player tests: textured meshes,
// sprites and morphs with plain materials, and a controller that counts its updates.
#include "kit/graphics/memory_image.h"
#include "velto/kit/a3d/model/animation.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace scene_test {

using velto::kit::a3d::Animation;
using velto::kit::a3d::IndexList;
using velto::kit::a3d::Object;
using velto::kit::a3d::Vertex;
using velto::kit::a3d::VertexList;

inline boost::shared_ptr<Kit::MemoryImage> picture(int width, int height, std::uint32_t argb = 0xFFFFFFFFu)
{
    auto image = boost::make_shared<Kit::MemoryImage>();
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int i = 0; i < width * height; ++i)
        bits[i] = argb;
    return image;
}

// Counts the scene times it is given.
class CountingController : public velto::g::Controller {
public:
    void update(float t) override { times.push_back(t); }
    std::vector<float> times;
};

// An opaque white material showing the image.
inline void textured(Object& object, const boost::shared_ptr<Kit::Image>& image)
{
    object.get_material().set_colour(Kit::Color(255, 255, 255));
    object.get_material().set_alpha(1.0f);
    object.get_material().get_first_map().set_image(image);
}

// A static mesh of the vertices drawn in their order.
inline boost::shared_ptr<Object> mesh_object(const VertexList& vertices, const boost::shared_ptr<Kit::Image>& image)
{
    auto object = boost::make_shared<Object>();
    object->set_kind(Object::kind_mesh);
    IndexList indices;
    for (std::size_t i = 0; i < vertices.size(); ++i)
        indices.push_back(static_cast<std::uint16_t>(i));
    object->get_mesh().set_vertices(vertices);
    object->get_mesh().set_indices(indices);
    object->get_mesh().set_centre(velto::kit::a3d::centre_of(vertices));
    textured(*object, image);
    return object;
}

// One triangle at depth z with its corners around (x, y), in scene units (y up).
inline boost::shared_ptr<Object> triangle(float x, float y, float z, const boost::shared_ptr<Kit::Image>& image,
                                          float size = 10.0f)
{
    return mesh_object({{x, y, z, 0, 0, 0}, {x + size, y, z, 1, 0, 0}, {x, y - size, z, 0, 1, 0}}, image);
}

// A sprite showing the whole image of its one frame, centred on its origin.
inline boost::shared_ptr<Object> sprite(const boost::shared_ptr<Kit::Image>& image)
{
    auto object = boost::make_shared<Object>();
    object->set_kind(Object::kind_sprite);
    textured(*object, image);
    auto& map = object->get_material().get_first_map();
    map.add_frame("frame");
    map.set_frame_images({image});
    return object;
}

}  // namespace scene_test

namespace scene_test {

// An orthographic camera at the origin looking along -y with +z up, over a viewport of w x h
// pixels at (0, 0): scene (x, y, z) lands on pixel (x + w/2, h/2 - z) at depth (-y - 1) / 99.
inline boost::shared_ptr<velto::kit::a3d::Camera> orthographic_camera(float w, float h)
{
    auto camera = boost::make_shared<velto::kit::a3d::Camera>();
    camera->set_viewport({0.0f, 0.0f, w, h});
    camera->set_planes(1.0f, 100.0f);
    camera->set_orthographic(true);
    return camera;
}

// The camera track names the camera from time 0 on.
inline void track_camera(Animation& scene, const std::string& name)
{
    auto track = boost::make_shared<Animation::CameraTrack>();
    track->insert({name, 0.0f});
    scene.set_camera_track(track);
}

// A sprite of an 8 x 4 image whose left half is clear, on pixels (46, 48) to (54, 52).
inline Animation& sprite_scene(Animation& scene)
{
    scene.get_cameras()["cam"] = orthographic_camera(100, 100);
    track_camera(scene, "cam");
    auto image = picture(8, 4, 0xFF20A040u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image->GetBits()[y * 8 + x] = 0;
    auto object = sprite(image);
    object->get_transformation().set_position({0.0f, -10.0f, 0.0f});
    scene.get_objects() = {object};
    return scene;
}

}  // namespace scene_test
