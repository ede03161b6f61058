// Damaged scene streams: every truncation and every flipped byte of a stream holding cameras,
// materials, maps with texture controllers and animations, visibility controllers and fog, read
// and then updated without crashing or leaking; the fog record likewise.
#include "velto/kit/a3d/controllers/texture_animation.h"
#include "velto/kit/a3d/controllers/texture_controllers.h"
#include "velto/kit/a3d/controllers/visibility_controller.h"
#include "velto/kit/a3d/model/camera.h"
#include "velto/kit/a3d/model/fog.h"
#include "velto/kit/a3d/model/map.h"
#include "velto/kit/a3d/model/material.h"
#include "velto/kit/a3d/streams/factories.h"
#include "velto/kit/anim/anim_fixtures.h"
#include "velto/kit/anim/linear_controller.h"

#include <gtest/gtest.h>

using namespace velto::kit::a3d;
using namespace anim_fixtures;
using velto::g::MethodLinearController;

namespace {

// Binding the call to a namespace-scope constant through the comma operator registers the
// factories during static initialisation, before any test reads a stream.
const bool registered = (register_factories(), true);

template <class T>
boost::shared_ptr<T> make()
{
    return boost::shared_ptr<T>(new T);
}

// One stream per object: a caller owns each object it reads, as the scene reader does.
std::vector<std::string> sample_streams()
{
    Camera camera;
    camera.set_viewport({0, 0, 640, 480});
    camera.set_planes(1, 100);
    auto fov = make<MethodLinearController<Camera, float, &Camera::set_fov>>();
    fov->set_value(1);
    camera.add_controller(fov);

    Material material;
    material.add_controller(make<MethodLinearController<Material, RgbaF, &Material::set_diffuse_color>>());
    material.add_controller(make<MethodLinearController<Material, float, &Material::set_alpha>>());

    Map map;
    auto switcher = boost::shared_ptr<TextureSwitcher>(new TextureSwitcher);
    switcher->names() = {"a", "b"};
    switcher->add_key(0, 1);
    switcher->add_key(1, 3);
    switcher->set_frame_count(4);
    auto frames = make<TextureAnimationController>();
    frames->set_animation(switcher);
    auto sequence = boost::shared_ptr<TextureSequence>(new TextureSequence);
    sequence->set_frame_count(3);
    auto steps = make<TextureAnimationController>();
    steps->set_animation(sequence);
    auto slide = make<TextureTransformationController>();
    slide->track(TextureChannel::offset_u).insert({0.5f, 1.0f});
    auto jump = make<DiscreteTextureTransformationController>();
    jump->track(TextureChannel::rotation).insert({1.0f, 0.0f});
    map.add_controller(frames);
    map.add_controller(steps);
    map.add_controller(slide);
    map.add_controller(jump);
    map.add_controller(make<MapVideoTextureController>());
    // Adding `frames` a second time puts one controller on the map twice, so the stream must write
    // and restore a shared reference; the map then counts six controllers.
    map.add_controller(frames);

    auto fade = make<VisibilityController>();
    auto track = make<velto::g::LinearInterpolator<velto::g::LinearFloatKey>>();
    track->insert({1, 0});
    fade->set_track(track);
    Fog fog;
    fog.add_controller(fade);
    fog.add_controller(make<DiscreteVisibilityController>());
    fog.add_controller(make<MethodLinearController<Fog, float, &Fog::set_density>>());
    // Each object goes into its own stream, so damage to one stream never touches the others.
    return {stream_of({&camera}), stream_of({&material}), stream_of({&map}), stream_of({&fog})};
}

// Reads the object the stream still gives and exercises it.
void read_damaged(const std::string& bytes)
{
    read_damaged_object(bytes, [](velto::io::Object* object) {
        if (auto* controlled = dynamic_cast<velto::g::ControlledObj*>(object)) {
            // Times 0.5 and 2.5 fall inside and past the sample keys, so each controller runs both
            // interpolation and clamping on whatever it managed to read.
            controlled->update(0.5f);
            controlled->update(2.5f);
        }
        if (auto* map = dynamic_cast<Map*>(object)) {
            // Copying a damaged map exercises its copy constructor on half-read controllers.
            const Map copy(*map);
            (void)copy;
        }
    });
}

}  // namespace

TEST(A3dRobustness, SamplesReadBackWhole)
{
    // Expected controller counts in stream order: camera 1, material 2, map 6 including the
    // repeated one, fog 3.
    const std::size_t controllers[] = {1, 2, 6, 3};
    const std::vector<std::string> streams = sample_streams();
    for (std::size_t i = 0; i < streams.size(); ++i) {
        StreamReader r(streams[i]);
        std::unique_ptr<velto::io::Object> object(r.in.read_object());
        auto* controlled = dynamic_cast<velto::g::ControlledObj*>(object.get());
        ASSERT_NE(controlled, nullptr) << i;
        // An intact stream leaves the reader in a good state after a single object.
        EXPECT_TRUE(r.in);
        EXPECT_EQ(controlled->controllers().size(), controllers[i]) << i;
    }
}

TEST(A3dRobustness, TruncatedAndFlippedSceneStreams)
{
    // The only check is that every damaged copy is read and updated without crashing.
    for (const std::string& bytes : sample_streams())
        for_each_damaged_copy(bytes, read_damaged);
}

TEST(A3dRobustness, DamagedFogRecords)
{
    const std::string record = Bytes().i32(7).i32(0).u8(1).f32(0.5f).u32(0xFF808080).str();
    // The bound is inclusive, so both the empty prefix and the whole record are read.
    for (std::size_t n = 0; n <= record.size(); ++n) {
        RecordReader r(record.substr(0, n));
        Fog fog;
        fog.read_record(r.in);
        // Updating after a partial read must cope with any fields left at their defaults.
        fog.update(1);
    }
    // A huge controller count ends at the first failed read.
    RecordReader huge(Bytes().i32(0).i32(0x7FFFFFFF).u8(1).str());
    Fog fog;
    fog.read_record(huge.in);
    EXPECT_FALSE(huge.in);
    // The failed read leaves no half-built controllers behind on the fog.
    EXPECT_TRUE(fog.controllers().empty());
}
