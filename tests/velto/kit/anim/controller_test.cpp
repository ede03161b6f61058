// Controllers: the local-time mapping of every wrap mode with speed and offset, and the
// controller record in its current and older forms.
#include "velto/kit/anim/anim_fixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace anim_fixtures;
using velto::g::Controller;

namespace {

// Serves as the end of an open range, which wrapping leaves open above begin.
constexpr float inf = std::numeric_limits<float>::infinity();

// Builds the controller part of a record: tag, enabled byte, finished byte, a zero target word,
// then mode, begin, end, offset and speed. Tag 0xFF02 is the current form.
Bytes controller_record(bool enabled, bool finished, std::int32_t mode, float begin, float end, float offset,
                        float speed, std::uint16_t tag = 0xFF02)
{
    Bytes b;
    b.u16(tag).u8(enabled);
    // The 0xFF01 form has no finished byte. OlderForms can therefore pass a true finished flag and
    // still expect it cleared.
    if (tag != 0xFF01)
        b.u8(finished);
    return b.u32(0).i32(mode).f32(begin).f32(end).f32(offset).f32(speed);
}

// A probe controller loaded from a controller record (and an empty name).
ProbeController loaded(const Bytes& record)
{
    ProbeController c;
    // The trailing zero word is the probe's name field, which is read after the controller fields.
    RecordReader r(Bytes(record).u32(0));
    c.load(r.in);
    EXPECT_TRUE(r.in);
    // Every byte must be consumed, so a record with a stray or missing field fails here rather
    // than in the case using it.
    EXPECT_TRUE(r.at_end());
    return c;
}

// One row: the wrap mode, the range, offset and speed, the time handed in, and the local time
// expected back.
struct LocalTimeCase {
    const char* what;
    std::int32_t mode;
    float begin, end, offset, speed;
    float t, expected;
};

// Speed and offset apply before wrapping. For example, t 3 with speed 2 and offset 1 gives 7,
// which clamp over [0, 10] keeps and loop over [0, 4] folds to 3. Loop folds by the range length:
// over [0, 2], 5 gives 1 and -0.5 gives 1.5. Ping-pong runs backwards on odd laps, so 2.5 gives
// 1.5. An empty, reversed or NaN range gives begin, and mode 7 mirrors like ping-pong.
const LocalTimeCase local_time_cases[] = {
    {"clamp below", Controller::clamp, 2, 5, 0, 1, 1, 2},
    {"clamp inside", Controller::clamp, 2, 5, 0, 1, 3, 3},
    {"clamp above", Controller::clamp, 2, 5, 0, 1, 7, 5},
    {"open range raises to begin", Controller::loop, 0, inf, 0, 1, -3, 0},
    {"open range passes", Controller::loop, 0, inf, 0, 1, 12.5f, 12.5f},
    {"open range in ping-pong", Controller::ping_pong, 1, inf, 0, 1, 40, 40},
    {"loop after", Controller::loop, 0, 2, 0, 1, 5, 1},
    {"loop before", Controller::loop, 0, 2, 0, 1, -0.5f, 1.5f},
    {"loop on the end", Controller::loop, 0, 2, 0, 1, 2, 0},
    {"ping-pong backwards", Controller::ping_pong, 0, 2, 0, 1, 2.5f, 1.5f},
    {"ping-pong backwards 2", Controller::ping_pong, 0, 2, 0, 1, 3, 1},
    {"ping-pong forwards again", Controller::ping_pong, 0, 2, 0, 1, 4.5f, 0.5f},
    {"ping-pong before begin", Controller::ping_pong, 0, 2, 0, 1, -0.5f, 0.5f},
    {"mode 7 mirrors", 7, 0, 2, 0, 1, 2.5f, 1.5f},
    {"empty range loops to begin", Controller::loop, 3, 3, 0, 1, 10, 3},
    {"empty range mirrors to begin", Controller::ping_pong, 3, 3, 0, 1, 10, 3},
    {"reversed range", Controller::ping_pong, 5, 1, 0, 1, 2, 5},
    {"NaN range", Controller::loop, 0, std::numeric_limits<float>::quiet_NaN(), 0, 1, 2, 0},
    {"speed and offset", Controller::clamp, 0, 10, 1, 2, 3, 7},
    {"speed and offset looped", Controller::loop, 0, 4, 1, 2, 3, 3},
    // Far beyond the int32 range the lap count truncates to an even number.
    {"huge time", Controller::ping_pong, 0, 2, 0, 1, 1e30f, 0},
};

}  // namespace

TEST(ControllerLocalTime, Table)
{
    for (const LocalTimeCase& c : local_time_cases) {
        // Each case builds a fresh enabled, unfinished controller from a record, so no time from
        // an earlier row carries over.
        ProbeController controller = loaded(controller_record(true, false, c.mode, c.begin, c.end, c.offset, c.speed));
        EXPECT_FLOAT_EQ(controller.get_local_time(c.t), c.expected) << c.what;
        // get_local_time also stores its result, which time() then returns.
        EXPECT_FLOAT_EQ(controller.time(), c.expected) << c.what << ": kept as the last time";
    }
}

TEST(ControllerLocalTime, SettersChangeTheRange)
{
    ProbeController c;
    // A fresh controller loops from begin 0 with an open end, so a negative time is raised to 0.
    EXPECT_EQ(c.mode(), Controller::loop);
    EXPECT_EQ(c.get_local_time(-3), 0);
    c.set_mode(Controller::clamp);
    c.set_begin(2);
    c.set_end(5);
    EXPECT_EQ(c.get_local_time(9), 5);
    c.set_mode(Controller::loop);
    // Looping over [2, 5], 6 lies 4 past begin; 4 mod 3 is 1, which gives 2 + 1 = 3.
    EXPECT_EQ(c.get_local_time(6), 3);
}

TEST(ControllerLocalTime, DisabledControllerKeepsItsLastTime)
{
    ProbeController c;
    // An enabled default controller passes 3 through and keeps it as the last time.
    EXPECT_EQ(c.get_local_time(3), 3);
    // A record turns it off; the local time is not part of the record.
    RecordReader r(controller_record(false, false, Controller::loop, 0, inf, 0, 1).u32(0));
    c.load(r.in);
    EXPECT_FALSE(c.enabled());
    // A disabled controller ignores the new time and returns the kept one.
    EXPECT_EQ(c.get_local_time(10), 3);
    EXPECT_EQ(c.time(), 3);
}

TEST(ControllerRecord, DefaultRecordBytes)
{
    const ProbeController c;
    const std::string expected = Bytes()
                                     .raw(std::string("\x02\xFF\x01\x00", 4))  // tag, enabled, finished
                                     .u32(0)                                   // no target
                                     .u32(1)                                   // loop
                                     .f32(0)
                                     .u32(0x7F800000)  // open end
                                     .f32(0)
                                     .u32(0x3F800000)  // speed 1
                                     .u32(0);          // the probe's empty name
    // The raw bytes pin the tag's byte order: 0xFF02 is stored low byte first.
    EXPECT_EQ(hex(record_of(c)), hex(expected));
}

TEST(ControllerRecord, RoundTripKeepsEveryStoredField)
{
    // Every stored field differs from the defaults, so the round trip shows that each one is both
    // written and read.
    const ProbeController source = loaded(controller_record(false, true, 2, 1.5f, 4, 0.25f, 3));
    ProbeController copy;
    RecordReader r(record_of(source));
    copy.load(r.in);
    EXPECT_TRUE(r.at_end());
    EXPECT_FALSE(copy.enabled());
    EXPECT_TRUE(copy.finished());
    EXPECT_EQ(copy.mode(), 2);
    EXPECT_EQ(copy.begin(), 1.5f);
    EXPECT_EQ(copy.end(), 4);
    EXPECT_EQ(copy.offset(), 0.25f);
    EXPECT_EQ(copy.speed(), 3);
}

TEST(ControllerRecord, OlderForms)
{
    // Start from a finished controller with a range of its own.
    ProbeController c = loaded(controller_record(true, true, Controller::clamp, 1, 2, 3, 4));
    // Starting finished makes it visible when the 0xFF01 form clears the flag.
    ASSERT_TRUE(c.finished());

    // 0xFF01: byte flag, no finished byte; finished is cleared.
    {
        RecordReader r(controller_record(true, true, Controller::ping_pong, 5, 6, 7, 8, 0xFF01).u32(0));
        c.load(r.in);
        EXPECT_TRUE(r.at_end());
        EXPECT_FALSE(c.finished());
        EXPECT_EQ(c.mode(), Controller::ping_pong);
        EXPECT_EQ(c.begin(), 5);
        EXPECT_EQ(c.speed(), 8);
    }
    // 0xFF00: an int32 enabled flag and the target; everything else stays.
    {
        // The record holds the tag, an int32 enabled of 0, a zero target word and the probe's
        // empty name. Mode and range are not in this form, so the values from the 0xFF01 load
        // remain.
        RecordReader r(Bytes().u16(0xFF00).u32(0).u32(0).u32(0));
        c.load(r.in);
        EXPECT_TRUE(r.at_end());
        EXPECT_FALSE(c.enabled());
        EXPECT_EQ(c.mode(), Controller::ping_pong);
        EXPECT_EQ(c.end(), 6);
    }
    // No tag: the first two bytes (below 0xFF00) are read again as the 0xFF00 form.
    {
        // The word 7 is read as the int32 enabled flag, which is true because it is nonzero,
        // followed by the target and the name. Offset 7 is left over from the 0xFF01 load above.
        RecordReader r(Bytes().u32(7).u32(0).u32(0));
        c.load(r.in);
        EXPECT_TRUE(r.in);
        EXPECT_TRUE(r.at_end());
        EXPECT_TRUE(c.enabled());
        EXPECT_EQ(c.offset(), 7);
    }
    // Newer tags read like 0xFF02.
    for (std::uint16_t tag : {0xFF03, 0xFFFF}) {
        RecordReader r(controller_record(true, true, 1, 9, 10, 11, 12, tag).u32(0));
        c.load(r.in);
        EXPECT_TRUE(r.at_end()) << tag;
        EXPECT_TRUE(c.finished()) << tag;
        EXPECT_EQ(c.begin(), 9) << tag;
    }
}

// The target field holds a full object reference: a marker, a zero word, the class name, the data
// size and the data. The controller reads it but keeps no target. The Leaf count shows the object
// is released once the reader and controller leave scope.
TEST(ControllerRecord, StoredTargetIsReadAndDropped)
{
    using stream_fixtures::leaf_name;
    const int alive = stream_fixtures::Leaf::alive;
    const std::string leaf_data = Bytes().u32(4).counted("t");
    const Bytes record = Bytes()
                             .u16(0xFF02)
                             .u8(1)
                             .u8(0)
                             .ref(2)
                             .u32(0)
                             .counted(leaf_name)
                             .u32(static_cast<std::uint32_t>(leaf_data.size()))
                             .raw(leaf_data)
                             .i32(0)
                             .f32(0)
                             .f32(1)
                             .f32(0)
                             .f32(1)
                             .u32(0);
    {
        ProbeController c;
        RecordReader r(record);
        c.load(r.in);
        EXPECT_TRUE(r.in);
        EXPECT_TRUE(r.at_end());
        EXPECT_EQ(c.target(), nullptr);
        // Mode 0 is clamp, which shows the fields after the embedded object are read at the right
        // position.
        EXPECT_EQ(c.mode(), Controller::clamp);
    }
    EXPECT_EQ(stream_fixtures::Leaf::alive, alive) << "the stream lets the dropped object go";
}

TEST(ControllerRecord, CopyLeavesTheTargetBehind)
{
    velto::g::ControlledObj owner;
    ProbeController c = loaded(controller_record(true, false, 2, 1, 3, 0, 1));
    c.set_target(&owner);
    // Copy construction keeps mode and range but not the target.
    const ProbeController copy(c);
    EXPECT_EQ(copy.target(), nullptr);
    EXPECT_EQ(copy.mode(), 2);
    EXPECT_EQ(copy.end(), 3);
}
