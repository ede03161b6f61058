// Key tracks: linear, discrete and spherical lookups, the key-insertion rule, and the linear and
// discrete records (current, older and untagged forms, damaged counts).
#include "velto/kit/anim/interpolator.h"

#include "velto/kit/anim/anim_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace anim_fixtures;
using velto::g::DiscreteInterpolator;
using velto::g::DiscreteKey;
using velto::g::LinearInterpolator;
using velto::g::LinearKey;
using Quat = velto::math::Quaternion<float>;
using Vec3 = velto::math::Vector3<float>;
using FloatTrack = LinearInterpolator<LinearKey<float>>;

namespace {

// Inserts the keys one at a time, so the tracks face the same ordering and duplicate-time rules as
// any caller. Each key is written as {value, time}.
template <class Track>
Track track_of(std::initializer_list<typename Track::key_type> keys)
{
    Track t;
    for (const auto& k : keys)
        t.insert(k);
    return t;
}

}  // namespace

TEST(LinearTrack, LookupTable)
{
    const auto two = track_of<FloatTrack>({{10, 0}, {20, 2}});
    // Pairs of time and expected value. The halfway time 1 gives 15, and times outside [0, 2] take
    // the nearest end key's value.
    const std::pair<float, float> cases[] = {{-1, 10}, {0, 10}, {1, 15}, {2, 20}, {5, 20}};
    for (auto [t, v] : cases)
        EXPECT_EQ(two.get(t), v) << "t " << t;

    // Keys are kept sorted by time, so index 2 holds the key at time 3. Time 2 falls halfway
    // between 10 and 30.
    const auto three = track_of<FloatTrack>({{30, 3}, {0, 0}, {10, 1}});  // inserted out of order
    EXPECT_EQ(three.get(2), 20);
    EXPECT_EQ(three.get(1), 10) << "a key's time gives exactly its value";
    EXPECT_EQ(three.key_at(2).value, 30);
}

TEST(LinearTrack, VectorsBlendPerComponent)
{
    const auto track = track_of<LinearInterpolator<LinearKey<Vec3>>>({{{0, 10, -4}, 0}, {{4, 20, 4}, 4}});
    // Time 1 is a quarter of [0, 4], so each component moves a quarter of its way: 0 to 4 gives 1,
    // 10 to 20 gives 12.5, and -4 to 4 gives -2.
    EXPECT_EQ(track.get(1), Vec3(1, 12.5f, -2));
}

TEST(LinearTrack, SpanGivesTheNeighbouringKeys)
{
    const auto track = track_of<LinearInterpolator<LinearKey<int>>>({{0, 0}, {1, 2}});
    // Before the first key, both ends of the span are that key.
    const auto before = track.span(-1);
    EXPECT_EQ(before.from, before.to);
    EXPECT_EQ(before.from->value, 0);
    const auto inside = track.span(0.5f);
    EXPECT_EQ(inside.from->value, 0);
    EXPECT_EQ(inside.to->value, 1);
    // 0.5 is a quarter of the way from time 0 to time 2.
    EXPECT_EQ(inside.fraction, 0.25f);
    const auto after = track.span(3);
    EXPECT_EQ(after.from->value, 1);
    EXPECT_EQ(after.from, after.to);
    // An empty track gives a span with no key.
    EXPECT_EQ(LinearInterpolator<LinearKey<int>>().span(0).from, nullptr);
}

TEST(DiscreteTrack, HoldsTheLastKeyReached)
{
    const auto track = track_of<DiscreteInterpolator<DiscreteKey<float>>>({{0, 0}, {10, 1}, {30, 3}});
    // A discrete track gives the value of the last key whose time is at or before t. So 2.9 gives
    // 10, exactly 3 gives 30, and times before the first key give the first value.
    const std::pair<float, float> cases[] = {{-5, 0}, {0, 0}, {2.9f, 10}, {3, 30}, {100, 30}};
    for (auto [t, v] : cases)
        EXPECT_EQ(track.get(t), v) << "t " << t;
    const float just_before = std::nextafter(1.0f, 0.0f);
    // The float just below 1 still gives the key at 0, so the switch happens exactly at the key's
    // time.
    EXPECT_EQ(track.get(just_before), 0);
    EXPECT_EQ(track.get(1), 10);
}

TEST(Tracks, KeyOfAnExistingTimeIsNotInserted)
{
    FloatTrack track;
    // insert reports whether the key went in.
    EXPECT_TRUE(track.insert({1, 5}));
    // Time 5 is already taken, so this key is rejected and the first value at that time stays.
    EXPECT_FALSE(track.insert({2, 5}));
    // A key with a NaN time is rejected as well.
    EXPECT_FALSE(track.insert({3, std::nanf("")}));
    EXPECT_TRUE(track.insert({4, 6}));
    EXPECT_EQ(track.size(), 2u);
    // Past the last key the track gives that key's value, which is still 1.
    EXPECT_EQ(track.get(5), 1);
}

TEST(Tracks, EmptyTracksAnswerNeutralValues)
{
    EXPECT_EQ(FloatTrack().get(1), 0);
    // A quaternion track without keys gives the identity rotation.
    EXPECT_EQ((LinearInterpolator<LinearKey<Quat>>().get(1)), Quat(0, 0, 0, 1));
    EXPECT_EQ((DiscreteInterpolator<DiscreteKey<std::string>>().get(1)), "");
}

TEST(Slerp, OppositeQuaternionsTakeTheShortArc)
{
    // q and -q are the same rotation. Taking the short arc, the blend stays on the first key until
    // the last key's own time.
    const auto track = track_of<LinearInterpolator<LinearKey<Quat>>>({{{0, 0, 0, 1}, 0}, {{0, 0, 0, -1}, 1}});
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f})
        EXPECT_EQ(track.get(t), Quat(0, 0, 0, 1)) << "t " << t;
    EXPECT_EQ(track.get(1), Quat(0, 0, 0, -1)) << "the last key itself";
}

TEST(Slerp, QuarterTurnHalfway)
{
    const float h = std::sqrt(0.5f);
    const auto track = track_of<LinearInterpolator<LinearKey<Quat>>>({{{0, 0, 0, 1}, 0}, {{0, 0, h, h}, 1}});
    const Quat mid = track.get(0.5f);
    // Half of a quarter turn about z: (0, 0, sin(pi/8), cos(pi/8)), already of unit length.
    EXPECT_NEAR(mid.z, std::sin(M_PI / 8), 1e-6);
    EXPECT_NEAR(mid.w, std::cos(M_PI / 8), 1e-6);
}

TEST(Slerp, NearlyEqualRotationsBlendLinearly)
{
    // Unit quaternions whose dot product is 0.995.
    const float s = std::sqrt(1 - 0.995f * 0.995f);
    const Quat q0(0, 0, 0, 1), q1(s, 0, 0, 0.995f);
    ASSERT_NEAR(q0.dot(q1), 0.995f, 1e-7f);
    const auto track = track_of<LinearInterpolator<LinearKey<Quat>>>({{q0, 0}, {q1, 1}});
    const Quat q = track.get(0.25f);
    EXPECT_FLOAT_EQ(q.x, 0.25f * s);
    // Nearly equal keys are blended component by component: x goes a quarter of the way from 0 to
    // s, and w from 1 to 0.995. Nothing is renormalised afterwards.
    EXPECT_FLOAT_EQ(q.w, 0.75f + 0.25f * 0.995f);
}

TEST(TrackRecord, LinearRecordBytes)
{
    auto track = track_of<FloatTrack>({{20, 2}, {10, 0}});
    track.set_range(0, 2);
    // Tag -255, the first and last time, the key count, then each key as value and time in time
    // order, even though the keys were inserted the other way round.
    const Bytes expected = Bytes().i32(-255).f32(0).f32(2).u32(2).f32(10).f32(0).f32(20).f32(2);
    const std::string bytes = record_of(track);
    // The tag is stored as a little-endian int32.
    EXPECT_EQ(hex(bytes.substr(0, 4)), hex(std::string("\x01\xFF\xFF\xFF", 4)));
    EXPECT_EQ(hex(bytes), hex(expected));

    FloatTrack back;
    // A key the record does not contain shows whether loading clears the track first.
    back.insert({99, 7});
    RecordReader r(bytes);
    back.load(r.in);
    EXPECT_TRUE(r.at_end());
    EXPECT_EQ(back.first_time(), 0);
    EXPECT_EQ(back.last_time(), 2);
    EXPECT_EQ(back.size(), 2u) << "the current form clears the keys first";
    EXPECT_EQ(back.get(1), 15);
}

TEST(TrackRecord, NewTrackRangeDefaults)
{
    const FloatTrack track;
    // A new track starts with the largest finite float as its first time and the smallest positive
    // normal float as its last.
    EXPECT_EQ(track.first_time(), 3.4028235e38f);
    EXPECT_EQ(track.last_time(), 1.17549435e-38f);
}

TEST(TrackRecord, OlderLinearFormsKeepKeysAlreadyThere)
{
    // The shared body: range [0, 4] and one key with value 40 at time 4.
    const Bytes body = Bytes().f32(0).f32(4).u32(1).f32(40).f32(4);
    // -256: the same layout without clearing.
    {
        auto track = track_of<FloatTrack>({{0, 0}});
        RecordReader r(Bytes().i32(-256).raw(body));
        track.load(r.in);
        EXPECT_TRUE(r.at_end());
        EXPECT_EQ(track.size(), 2u);
        // The old key, value 0 at time 0, is kept, so time 2 lies halfway to 40.
        EXPECT_EQ(track.get(2), 20);
        EXPECT_EQ(track.last_time(), 4);
    }
    // No tag: the first four bytes are the first time.
    {
        auto track = track_of<FloatTrack>({{0, 0}});
        // No tag word comes first, so the leading float 0.5 is taken as the first time.
        RecordReader r(Bytes().f32(0.5f).f32(4).u32(1).f32(40).f32(4));
        track.load(r.in);
        EXPECT_TRUE(r.in);
        EXPECT_TRUE(r.at_end());
        EXPECT_EQ(track.first_time(), 0.5f);
        EXPECT_EQ(track.size(), 2u);
    }
}

TEST(TrackRecord, DiscreteRecordWithStringKeys)
{
    using Names = DiscreteInterpolator<DiscreteKey<std::string>>;
    auto track = track_of<Names>({{"cam2", 3}, {"cam1", 0}});
    track.set_range(0, 3);
    // The discrete form starts with a single zero byte. String keys are counted strings, each
    // followed by its time.
    const Bytes expected = Bytes().u8(0).f32(0).f32(3).u32(2).counted("cam1").f32(0).counted("cam2").f32(3);
    EXPECT_EQ(hex(record_of(track)), hex(expected));

    Names back;
    back.insert({"old", 1});
    RecordReader r(expected);
    back.load(r.in);
    EXPECT_TRUE(r.at_end());
    EXPECT_EQ(back.size(), 2u);
    EXPECT_EQ(back.key_at(1).value, "cam2");
    // 2.9 is before the key at 3, so cam1 is still held.
    EXPECT_EQ(back.get(2.9f), "cam1");
    EXPECT_EQ(back.get(3), "cam2");
}

TEST(TrackRecord, CountBeyondTheDataKeepsTheKeysRead)
{
    for (std::uint32_t count : {3u, 0xFFFFFFFFu}) {
        FloatTrack track;
        // Two whole keys, 1 at time 0 and 2 at time 1, follow the count. Loading stops where the
        // data ends, fails the stream and keeps those two keys.
        RecordReader r(Bytes().i32(-255).f32(0).f32(2).u32(count).f32(1).f32(0).f32(2).f32(1));
        track.load(r.in);
        EXPECT_FALSE(r.in) << count;
        EXPECT_EQ(track.size(), 2u) << count;
        // 0.5 is halfway between the values 1 and 2.
        EXPECT_EQ(track.get(0.5f), 1.5f) << count;
    }
    // A string key whose length runs past the end.
    DiscreteInterpolator<DiscreteKey<std::string>> names;
    // The second key's length word promises 1000 bytes, but only two follow.
    RecordReader r(Bytes().u8(0).f32(0).f32(1).u32(2).counted("a").f32(0).u32(1000).raw("bc"));
    names.load(r.in);
    EXPECT_FALSE(r.in);
    EXPECT_EQ(names.size(), 1u);
}
