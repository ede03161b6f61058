// Damaged controller streams: every truncation and every flipped byte of a stream holding a
// controlled object with value and probe controllers, tracks and a transformation, read without
// crashing or leaking.
#include "velto/kit/anim/anim_fixtures.h"
#include "velto/kit/anim/linear_controller.h"
#include "velto/kit/anim/transformation_controller.h"

#include <gtest/gtest.h>

using namespace anim_fixtures;
using velto::RefPtr;
using velto::g::LinearKey;

namespace {

// A controlled object whose save writes the base part and then the placement, so load must read
// them back in that order; value is what DialController sets.
struct Dial : velto::g::ControlledObj {
    float value = 0;
    velto::g::TransformationController placement;
    void set_value(float v) { value = v; }
    void save(velto::io::OStream& out) const override
    {
        ControlledObj::save(out);
        placement.save(out);
    }
    void load(velto::io::IStream& in) override
    {
        ControlledObj::load(in);
        placement.load(in);
    }
};
using DialController = velto::g::MethodLinearController<Dial, float, &Dial::set_value>;
// The registered names let read_object rebuild the dial and its controller from the stream.
const velto::Factory<Dial> dial_factory("class velto::test::Dial");
const velto::Factory<DialController> dial_controller_factory("class velto::test::DialController");

// The float track holds value 0 at time 0 and value 1 at time 2, so at time 1 the dial reads 0.5;
// the same controller is added twice, giving three controllers, and path serves as both position
// and scale track.
std::string sample_stream()
{
    using FloatTrack = velto::g::LinearInterpolator<LinearKey<float>>;
    using VectorTrack = velto::g::TransformationController::VectorTrack;
    using RotationTrack = velto::g::TransformationController::RotationTrack;
    Dial dial;
    RefPtr<FloatTrack> level(new FloatTrack);
    level->set_range(0, 2);
    level->insert({0, 0});
    level->insert({1, 2});
    auto controller = boost::shared_ptr<DialController>(new DialController);
    controller->set_interpolator(level);
    dial.add_controller(controller);
    dial.add_controller(boost::shared_ptr<ProbeController>(new ProbeController("probe")));
    dial.add_controller(controller);
    RefPtr<VectorTrack> path(new VectorTrack);
    path->insert({{0, 0, 0}, 0});
    path->insert({{1, 2, 3}, 1});
    RefPtr<RotationTrack> turn(new RotationTrack);
    turn->insert({{0, 0, 0, 1}, 0});
    turn->insert({{0, 0, 1, 0}, 1});
    dial.placement.set_position_track(path);
    dial.placement.set_rotation_track(turn);
    dial.placement.set_scale_track(path);
    return stream_of({&dial});
}

// Reads the stream with or without exceptions and exercises what came out.
void read_damaged(const std::string& bytes)
{
    // Whatever dial survives is updated mid-track and copied, so its damaged controllers and
    // tracks are exercised too.
    read_damaged_object(bytes, [](velto::io::Object* object) {
        if (auto* dial = dynamic_cast<Dial*>(object)) {
            dial->update(0.5f);
            dial->placement.update(0.5f);
            const Dial copy(*dial);
            (void)copy;
        }
    });
}

}  // namespace

TEST(AnimRobustness, SampleReadsBackWhole)
{
    const std::string bytes = sample_stream();
    StreamReader r(bytes);
    std::unique_ptr<velto::io::Object> object(r.in.read_object());
    auto* dial = dynamic_cast<Dial*>(object.get());
    ASSERT_NE(dial, nullptr);
    EXPECT_TRUE(r.in);
    EXPECT_EQ(dial->controllers().size(), 3u);
    dial->update(1);
    EXPECT_EQ(dial->value, 0.5f);
    EXPECT_TRUE(dial->placement.position_track());
}

TEST(AnimRobustness, EveryTruncationAndFlippedByte) { for_each_damaged_copy(sample_stream(), read_damaged); }
