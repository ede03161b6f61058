// Texture animations and the controllers of maps: frame tables of sequences and switchers, their
// records, texture matrices, ranges, frame changes on a map and the video controller.
#include "velto/kit/a3d/controllers/texture_animation.h"
#include "velto/kit/a3d/controllers/texture_controllers.h"
#include "velto/kit/a3d/controllers/visibility_controller.h"
#include "velto/kit/a3d/model/map.h"
#include "velto/kit/a3d/streams/factories.h"
#include "velto/kit/anim/anim_fixtures.h"
#include "velto/math/vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace velto::kit::a3d;
using namespace anim_fixtures;
using velto::g::Controller;

namespace {

TextureSequence sequence(std::int32_t frames, float duration, float start)
{
    TextureSequence s;
    // Each of `frames` frames lasts `duration`, and the first begins at `start`, so the helper
    // with (10, 0.1, 2) gives a sequence that runs from time 2 to time 3.
    s.set_frame_count(frames);
    s.set_frame_duration(duration);
    s.set_start(start);
    return s;
}

// A switcher of (0 -> 2) and (1 -> 7) over five frames.
TextureSwitcher switcher()
{
    TextureSwitcher s;
    // clear() leaves only the two keys added below in the frame track.
    s.clear();
    s.add_key(0, 2);
    // The value 7 is past the last of the five frames; the frame table below expects frame 4
    // there, the last index.
    s.add_key(1, 7);
    s.set_frame_count(5);
    // Start and end are set apart from the key times 0 and 1, and the tests read them back
    // unchanged.
    s.set_start(0.5f);
    s.set_end(4);
    return s;
}

// (u, v) through a texture matrix, as the renderer applies it to (u, v, 1, 1).
std::pair<float, float> map_uv(const velto::math::Matrix4& m, float u, float v)
{
    // The third component is 1, so row 2 of the matrix acts as the texture translation; the tests
    // check m[2][0] and m[2][1] for that reason.
    velto::math::Vector4<float> p(u, v, 1, 1);
    p.transform(m);
    return {p.x, p.y};
}

}  // namespace

TEST(TextureSequence, FrameTable)
{
    const TextureSequence ten = sequence(10, 0.1f, 2.0f);
    // 2.35 is 0.35 past the start, three and a half frame durations, so frame 3; 2.99 gives 9, the
    // last frame. The other rows pin the results for times before the start, past the end, huge
    // and NaN.
    const std::pair<float, int> table[] = {
        {2.0f, 0}, {2.35f, 3}, {1.75f, 2}, {5.0f, 9}, {2.99f, 9}, {-100.0f, 9}, {1e30f, 0}, {NAN, 0},
    };
    for (auto [t, frame] : table)
        EXPECT_EQ(ten.frame_at(t), frame) << t;
    // The end is start + 10 * 0.1 = 3; a float sum of 0.1f steps is inexact, so FLOAT_EQ is used.
    EXPECT_FLOAT_EQ(ten.end_time(), 3.0f);
    EXPECT_EQ(ten.start_time(), 2.0f);
    for (float t : {-5.0f, 0.0f, 7.0f})
        EXPECT_EQ(sequence(1, 0.1f, 0).frame_at(t), 0);
}

TEST(TextureSequence, RecordRoundTrip)
{
    const TextureSequence s = sequence(12, 0.05f, 1.5f);
    const std::string record = record_of(s);
    // The record is an int32 version 0, then the frame duration, the start and the frame count, in
    // that order.
    EXPECT_EQ(record, Bytes().i32(0).f32(0.05f).f32(1.5f).i32(12).str());
    TextureSequence back;
    RecordReader r(record);
    back.load(r.in);
    EXPECT_EQ(back.frame_count(), 12);
    // Equal end times show that the duration and the start came back as well as the count.
    EXPECT_EQ(back.end_time(), s.end_time());
}

TEST(TextureSwitcher, FrameTable)
{
    const TextureSwitcher s = switcher();
    // The frame holds 2 until the key at time 1, at 0.5 as well; from time 1 on it is 4, the key's
    // 7 held to the last of five frames.
    const std::pair<float, int> table[] = {{-1.0f, 2}, {0.0f, 2}, {0.5f, 2}, {1.0f, 4}, {9.0f, 4}};
    for (auto [t, frame] : table)
        EXPECT_EQ(s.frame_at(t), frame) << t;
    EXPECT_EQ(s.start_time(), 0.5f);
    EXPECT_EQ(s.end_time(), 4.0f);
    // The track's own times stay those of the keys, 0 and 1, apart from the 0.5..4 range.
    EXPECT_EQ(s.frame_track().first_time(), 0.0f);
    EXPECT_EQ(s.frame_track().last_time(), 1.0f);

    TextureSwitcher empty;
    empty.set_frame_count(3);
    EXPECT_EQ(empty.frame_at(0.5f), 0);
    // With no keys the frame is 0 and the end is 1.0e12.
    EXPECT_EQ(empty.end_time(), 1.0e12f);

    // Keys but no frames: frame 0, not -1.
    TextureSwitcher none = switcher();
    none.set_frame_count(0);
    EXPECT_EQ(none.frame_at(0.5f), 0);

    // A key at a time already keyed is dropped.
    TextureSwitcher twice = switcher();
    twice.add_key(1, 0);
    // The duplicate key at time 1 is dropped, so the frame there is still 4 and not 0.
    EXPECT_EQ(twice.frame_at(1), 4);
}

TEST(TextureSwitcher, RecordRoundTripVersionZeroAndCountEscape)
{
    TextureSwitcher s = switcher();
    s.names() = {"a", "bc"};
    const std::string record = record_of(s);
    TextureSwitcher back;
    {
        RecordReader r(record);
        back.load(r.in);
        EXPECT_TRUE(r.in);
        // at_end shows that load took exactly the record's bytes, names included.
        EXPECT_TRUE(r.at_end());
    }
    EXPECT_EQ(back.names(), s.names());
    EXPECT_EQ(back.frame_count(), 5);
    EXPECT_EQ(back.start_time(), 0.5f);
    EXPECT_EQ(back.end_time(), 4.0f);
    EXPECT_EQ(back.frame_at(1.5f), 4);

    // Version 0 ends after the frame count: start 0, end from the record. The names count is
    // written with the -2 escape.
    const std::string track = record_of(s.frame_track());
    // The old record is a version byte 0, the end 6, the -2 escape and then a names count of 1,
    // the name "x", the frame track and the frame count 5.
    const std::string old = Bytes().u8(0).f32(6).i32(-2).i32(1).counted("x").raw(track).i32(5).str();
    TextureSwitcher older;
    // The start is set to 9 first, so the check below shows that version 0 resets it to 0 and does
    // not leave it alone.
    older.set_start(9);
    RecordReader r(old);
    older.load(r.in);
    EXPECT_TRUE(r.in);
    EXPECT_TRUE(r.at_end());
    EXPECT_EQ(older.start_time(), 0.0f);
    EXPECT_EQ(older.end_time(), 6.0f);
    EXPECT_EQ(older.names(), std::vector<std::string>{"x"});
    EXPECT_EQ(older.frame_at(0), 2);
}

TEST(TextureTransformation, MatricesForAnOffsetAndAQuarterTurn)
{
    TextureTransformationController shift;
    for (auto channel : {TextureChannel::scale_u, TextureChannel::scale_v})
        shift.set_constant(channel, 1);
    shift.set_constant(TextureChannel::offset_u, 0.25f);
    const velto::math::Matrix4 m = shift.get_matrix(0);
    // The offset 0.25 shows up negated in row 2, so u = 0.5 maps to 0.5 - 0.25 = 0.25.
    EXPECT_EQ(m.m[2][0], -0.25f);
    EXPECT_EQ(m.m[2][1], 0.0f);
    EXPECT_EQ(m.m[2][2], 1.0f);
    EXPECT_EQ(m.m[2][3], 0.0f);
    EXPECT_EQ(map_uv(m, 0.5f, 0.5f), std::make_pair(0.25f, 0.5f));

    TextureTransformationController turn;
    for (auto channel : {TextureChannel::scale_u, TextureChannel::scale_v})
        turn.set_constant(channel, 1);
    turn.set_constant(TextureChannel::rotation, std::numbers::pi_v<float> / 2);
    const velto::math::Matrix4 r = turn.get_matrix(0);
    EXPECT_NEAR(r.m[2][0], 0.0f, 1e-6f);
    // Row 2 becomes (0, 1): it moves the rotated centre back, since (0.5, 0.5) turns to (0.5,
    // -0.5) and adding (0, 1) gives (0.5, 0.5) again.
    EXPECT_NEAR(r.m[2][1], 1.0f, 1e-6f);
    EXPECT_EQ(r.m[2][2], 1.0f);
    // The rotation block maps (1, 0) to (0, -1).
    EXPECT_NEAR(r.m[0][0], 0.0f, 1e-6f);
    EXPECT_NEAR(r.m[0][1], -1.0f, 1e-6f);
    EXPECT_NEAR(r.m[1][0], 1.0f, 1e-6f);
    EXPECT_NEAR(r.m[1][1], 0.0f, 1e-6f);
    // The texture centre stays in place.
    const auto centre = map_uv(r, 0.5f, 0.5f);
    EXPECT_NEAR(centre.first, 0.5f, 1e-6f);
    EXPECT_NEAR(centre.second, 0.5f, 1e-6f);

    // Scale about the centre, with tracks taking over from their constants.
    DiscreteTextureTransformationController zoom;
    zoom.set_constant(TextureChannel::scale_v, 1);
    // The key is value 2 at time 0, so scale_u is 2 from the track, while scale_v keeps its
    // constant 1.
    zoom.track(TextureChannel::scale_u).insert({2.0f, 0.0f});
    const auto corner = map_uv(zoom.get_matrix(5), 1.0f, 1.0f);
    // At time 5, past the only key, the discrete track holds 2: u = 0.5 + 2 * (1 - 0.5) = 1.5, and
    // v stays 1.
    EXPECT_EQ(corner, std::make_pair(1.5f, 1.0f));
}

TEST(TextureTransformation, UpdateSetsTheMapsMatrixAtLocalTime)
{
    Map map;
    auto slide = boost::shared_ptr<TextureTransformationController>(new TextureTransformationController);
    for (auto channel : {TextureChannel::scale_u, TextureChannel::scale_v})
        slide->set_constant(channel, 1);
    slide->track(TextureChannel::offset_v).insert({0.0f, 0.0f});
    // The keys are value 0 at time 0 and value 1 at time 2; at time 1 the linear track gives 0.5,
    // which the matrix holds as -0.5.
    slide->track(TextureChannel::offset_v).insert({1.0f, 2.0f});
    slide->set_mode(Controller::clamp);
    slide->set_end(2);
    map.add_controller(slide);
    map.update(1.0f);
    EXPECT_EQ(map.get_texture_matrix().m[2][1], -0.5f);
    map.update(7.0f);
    // Time 7 is past the end 2, and in clamp mode it is read at 2, where the value is 1.
    EXPECT_EQ(map.get_texture_matrix().m[2][1], -1.0f) << "clamped to the end";
    // The controller keeps the last matrix it made, the same one the map took.
    EXPECT_EQ(slide->matrix().m[2][1], -1.0f);
}

TEST(TextureTransformation, RangesFromRecords)
{
    TextureTransformationController none;
    {
        RecordReader r(record_of(none));
        none.load(r.in);
        EXPECT_TRUE(r.at_end());
    }
    // With no keyed tracks, loading gives begin 100000 and end 0, a range that covers no time.
    EXPECT_EQ(none.begin(), 100000.0f);
    EXPECT_EQ(none.end(), 0.0f);

    TextureTransformationController one;
    one.track(TextureChannel::rotation).insert({1.0f, 2.0f});
    // The key is value 1 at time 2, but the range comes from set_range, so begin and end are 1 and
    // 3 and not the key's time.
    one.track(TextureChannel::rotation).set_range(1, 3);
    one.track(TextureChannel::offset_u).set_range(-5, 50);  // no keys: not counted
    one.set_constant(TextureChannel::offset_u, 0.75f);
    TextureTransformationController back;
    RecordReader r(record_of(one));
    back.load(r.in);
    EXPECT_TRUE(r.at_end());
    EXPECT_EQ(back.begin(), 1.0f);
    EXPECT_EQ(back.end(), 3.0f);
    EXPECT_EQ(back.first_time(), 1.0f);
    EXPECT_EQ(back.constant(TextureChannel::offset_u), 0.75f);
    EXPECT_EQ(back.track(TextureChannel::rotation).size(), 1u);

    // The discrete twin counts every track, keyed or not.
    DiscreteTextureTransformationController all;
    // A track with a range and no keys, which the linear controller above leaves out of its range.
    all.track(TextureChannel::offset_u).set_range(-5, 50);
    DiscreteTextureTransformationController discrete;
    RecordReader d(record_of(all));
    discrete.load(d.in);
    EXPECT_TRUE(d.at_end());
    EXPECT_EQ(discrete.begin(), -5.0f);
    EXPECT_EQ(discrete.end(), 50.0f);
}

TEST(TextureAnimationController, StepsItsMapThroughFrames)
{
    Map map;
    for (const char* name : {"f0", "f1", "f2"})
        map.add_frame(name);
    auto controller = boost::shared_ptr<TextureAnimationController>(new TextureAnimationController);
    controller->set_animation(boost::shared_ptr<TextureAnimation>(new TextureSequence(sequence(5, 1, 0))));
    controller->set_mode(Controller::clamp);
    controller->set_end(5);
    map.add_controller(controller);
    map.update(1.5f);
    EXPECT_EQ(map.get_frame_index(), 1) << "no images: the index alone";
    map.update(4.5f);
    // Frame 4 is past the map's three frames, and the index is kept as it is.
    EXPECT_EQ(map.get_frame_index(), 4);
}

TEST(TextureAnimationController, RecordTakesTheAnimationsRange)
{
    TextureAnimationController controller;
    controller.set_animation(boost::shared_ptr<TextureAnimation>(new TextureSequence(sequence(10, 0.1f, 2))));
    StreamReader r(stream_of({&controller}));
    std::unique_ptr<velto::io::Object> object(r.in.read_object());
    auto* back = dynamic_cast<TextureAnimationController*>(object.get());
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->get_animation());
    // The controller's range is the animation's own: it begins at the start 2 and ends at 2 + 10 *
    // 0.1 = 3.
    EXPECT_EQ(back->begin(), 2.0f);
    EXPECT_FLOAT_EQ(back->end(), 3.0f);

    // Without an animation it reads and updates without effect.
    TextureAnimationController empty;
    StreamReader e(stream_of({&empty}));
    std::unique_ptr<velto::io::Object> read(e.in.read_object());
    auto* bare = dynamic_cast<TextureAnimationController*>(read.get());
    ASSERT_NE(bare, nullptr);
    Map map;
    // The object leaves the unique_ptr for the shared_ptr, so the map alone owns it from here on.
    map.add_controller(boost::shared_ptr<Controller>(static_cast<TextureAnimationController*>(read.release())));
    map.update(1);
    EXPECT_EQ(map.get_frame_index(), 0);
}

TEST(VisibilityController, NullTrackRangeAndRecord)
{
    VisibilityController bare;
    VisibilityController back;
    {
        RecordReader r(record_of(bare));
        back.load(r.in);
        EXPECT_TRUE(r.in);
        EXPECT_TRUE(r.at_end());
    }
    EXPECT_FALSE(back.get_track());
    // With no track, the loaded range is 100000 to 0, the same as a transformation without tracks.
    EXPECT_EQ(back.begin(), 100000.0f);
    EXPECT_EQ(back.end(), 0.0f);

    using Track = velto::g::LinearInterpolator<velto::g::LinearFloatKey>;
    VisibilityController fade;
    boost::shared_ptr<Track> track(new Track);
    // The range 0.5..2 is set on the track; the key is value 0.5 at time 1, and the range read
    // back is the one set here.
    track->set_range(0.5f, 2);
    track->insert({1, 0.5f});
    fade.set_track(track);
    StreamReader s(stream_of({&fade}));
    std::unique_ptr<velto::io::Object> object(s.in.read_object());
    auto* read = dynamic_cast<VisibilityController*>(object.get());
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->get_track());
    EXPECT_EQ(read->begin(), 0.5f);
    EXPECT_EQ(read->end(), 2.0f);
}
