// Value controllers: the track or constant handed to a setter at the local time, the range taken
// from the track, shared tracks, and the record.
#include "velto/kit/anim/linear_controller.h"

#include "velto/kit/a3d/model/rgba_f.h"
#include "velto/kit/anim/anim_fixtures.h"

#include <gtest/gtest.h>

using namespace anim_fixtures;
using velto::RefPtr;
using velto::g::Controller;
using velto::g::LinearKey;
using velto::kit::a3d::RgbaF;
using FloatTrack = velto::g::LinearInterpolator<LinearKey<float>>;
using ColourTrack = velto::g::LinearInterpolator<LinearKey<RgbaF>>;

namespace {

// A scene object with two animatable values.
struct Lamp : velto::g::ControlledObj {
    // Starts at -1, so a setter that was never called shows.
    float level = -1;
    RgbaF colour;
    // Counts calls to either setter.
    int calls = 0;
    void set_level(float v)
    {
        level = v;
        ++calls;
    }
    void set_colour(RgbaF c)
    {
        colour = c;
        ++calls;
    }
};

using LevelController = velto::g::MethodLinearController<Lamp, float, &Lamp::set_level>;
using ColourController = velto::g::MethodLinearController<Lamp, RgbaF, &Lamp::set_colour>;
// Registers LevelController with the factory under this name, which creating one from a list
// record or cloning one needs.
const velto::Factory<LevelController> level_factory("class velto::test::LevelController");

// The range is set separately from the keys. The keys run from value 0 at time 0 to value 1 at
// time 2.
RefPtr<FloatTrack> ramp(float first, float last)
{
    RefPtr<FloatTrack> track(new FloatTrack);
    track->set_range(first, last);
    track->insert({0, 0});
    track->insert({1, 2});
    return track;
}

// A level controller as a reader leaves it: the record of one with the track, loaded.
LevelController read_back(const LevelController& source)
{
    // Loading a written record gives the controller its begin and end from the track's range.
    LevelController c;
    RecordReader r(record_of(source));
    c.load(r.in);
    EXPECT_TRUE(r.in);
    EXPECT_TRUE(r.at_end());
    return c;
}

}  // namespace

TEST(ValueController, TrackRangeAndWrapModes)
{
    LevelController source;
    source.set_interpolator(ramp(0, 2));
    LevelController c = read_back(source);
    EXPECT_EQ(c.begin(), 0);
    EXPECT_EQ(c.end(), 2);
    Lamp lamp;
    // The lamp's list gets a copy of c, and the update walk sets that copy's target to the lamp.
    lamp.add_controller(boost::shared_ptr<Controller>(new LevelController(c)));
    lamp.update(2.5f);
    // Looping over [0, 2], 2.5 folds to 0.5, a quarter of the way from value 0 to value 1.
    EXPECT_EQ(lamp.level, 0.25f) << "loop";

    c.set_mode(Controller::clamp);
    // c is in no list, so nothing else sets its target.
    c.set_target(&lamp);
    c.update(2.5f);
    // Clamp keeps 2.5 at 2, the time of the last key.
    EXPECT_EQ(lamp.level, 1) << "clamp";
}

TEST(ValueController, RangeFromTheTrack)
{
    LevelController c;
    c.set_interpolator(ramp(-3, -1));
    // begin follows the track's first time even when it is negative.
    c.update_range();
    EXPECT_EQ(c.begin(), -3);
    EXPECT_EQ(c.end(), 0) << "a last time not above 0 leaves the end at 0";
    c.set_interpolator({});
    c.update_range();
    // With no track, begin becomes the largest finite float and end is 0.
    EXPECT_EQ(c.begin(), 3.4028235e38f);
    EXPECT_EQ(c.end(), 0);
}

TEST(ValueController, ConstantWithoutATrackOrWithAnEmptyOne)
{
    Lamp lamp;
    LevelController c;
    // set_value gives a constant, used while no track provides a value.
    c.set_value(0.75f);
    c.update_range();
    c.set_target(&lamp);
    for (float t : {0.0f, 5.0f, -2.0f}) {
        lamp.level = -1;
        // Local time does not matter for a constant; every t gives 0.75.
        c.update(t);
        EXPECT_EQ(lamp.level, 0.75f) << t;
    }
    c.set_interpolator(RefPtr<FloatTrack>(new FloatTrack));
    c.update(1);
    EXPECT_EQ(lamp.level, 0.75f) << "a track without keys gives the constant";
}

TEST(ValueController, DisabledControllerCallsNoSetter)
{
    LevelController source;
    source.set_interpolator(ramp(0, 2));
    LevelController c;
    RecordReader r(record_of(source));
    c.load(r.in);
    // Turn it off with a controller record of its own.
    RecordReader off(Bytes().u16(0xFF02).u8(0).u8(0).u32(0).i32(1).f32(0).f32(2).f32(0).f32(1));
    // The qualified call reads only the Controller part of the record, so the track stays while
    // enabled is set to 0.
    c.Controller::load(off.in);
    ASSERT_FALSE(c.enabled());
    Lamp lamp;
    c.set_target(&lamp);
    c.update(1);
    EXPECT_EQ(lamp.calls, 0);
}

TEST(ValueController, ColourAppliesAllFourComponents)
{
    RefPtr<ColourTrack> track(new ColourTrack);
    // Keys run from all zeros at time 0 to (1, 0.5, 0.25, 1) at time 1. Halfway, each component is
    // half its end value.
    track->set_range(0, 1);
    track->insert({{0, 0, 0, 0}, 0});
    track->insert({{1, 0.5f, 0.25f, 1}, 1});
    ColourController c;
    c.set_interpolator(track);
    c.update_range();
    Lamp lamp;
    c.set_target(&lamp);
    c.update(0.5f);
    EXPECT_EQ(lamp.colour, RgbaF(0.5f, 0.25f, 0.125f, 0.5f));
}

TEST(ValueController, CopiesShareOneTrack)
{
    LevelController a;
    a.set_interpolator(ramp(0, 2));
    // refs()->strong counts the owners of the track, which is just a at first.
    EXPECT_EQ(a.interpolator().refs()->strong, 1);
    const LevelController b(a);
    const LevelController c(a);
    EXPECT_EQ(b.interpolator().get(), a.interpolator().get());
    // Each copy adds an owner of the same track instead of cloning it.
    EXPECT_EQ(a.interpolator().refs()->strong, 3);
}

TEST(ValueController, RecordWithoutATrack)
{
    LevelController c;
    c.set_value(0.5f);
    const std::string base = Bytes().u16(0xFF02).u8(1).u8(0).u32(0).i32(1).f32(0).u32(0x7F800000).f32(0).f32(1);
    // After the controller fields come a zero byte, a null reference for the track, another null
    // reference, and the constant as a float.
    const Bytes expected = Bytes().raw(base).u8(0).ref(0).ref(0).f32(0.5f);
    EXPECT_EQ(hex(record_of(c)), hex(expected));
}

TEST(ValueController, RecordWithATrack)
{
    LevelController c;
    c.set_interpolator(ramp(0, 2));
    c.set_value(3);
    const std::string track = record_of(*c.interpolator());
    const std::string base = Bytes().u16(0xFF02).u8(1).u8(0).u32(0).i32(1).f32(0).u32(0x7F800000).f32(0).f32(1);
    // The track is written as a referenced object with its class name, its data length and its own
    // record. A second referenced object follows, then the constant 3.
    const Bytes expected = Bytes()
                               .raw(base)
                               .u8(0)
                               .ref(2)
                               .u32(0)
                               .counted("class velto::g::LinearInterpolator<struct velto::g::LinearKey<float> >")
                               .u32(static_cast<std::uint32_t>(track.size()))
                               .raw(track)
                               .ref(3)
                               .u32(0)
                               .counted("long")
                               .u32(4)
                               .u32(0)
                               .f32(3);
    EXPECT_EQ(hex(record_of(c)), hex(expected));
}

TEST(ValueController, ControllersSharingATrackReadBackSharing)
{
    Lamp lamp;
    auto first = boost::shared_ptr<LevelController>(new LevelController);
    first->set_interpolator(ramp(0, 2));
    lamp.add_controller(first);
    // The second controller is a copy of the first, so both hold the same track.
    lamp.add_controller(boost::shared_ptr<LevelController>(new LevelController(*first)));
    const std::string bytes = record_of(lamp);

    Lamp back;
    {
        RecordReader r(bytes);
        // The lamp's record carries both controllers, and the shared track must read back as one
        // object.
        back.load(r.in);
        EXPECT_TRUE(r.at_end());
    }
    ASSERT_EQ(back.controllers().size(), 2u);
    const auto& a = static_cast<const LevelController&>(*back.controllers().front());
    const auto& b = static_cast<const LevelController&>(*back.controllers().back());
    EXPECT_EQ(a.interpolator().get(), b.interpolator().get());
    // Only the two controllers own the track once the reader has gone.
    EXPECT_EQ(a.interpolator().refs()->strong, 2);
    back.update(1);
    // Both controllers set the level from the same ramp at time 1, halfway from 0 to 1.
    EXPECT_EQ(back.level, 0.5f);
}
