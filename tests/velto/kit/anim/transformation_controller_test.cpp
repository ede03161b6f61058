// Transformation controllers: the matrix composed from pivot, scale, rotation and translation,
// rotation normalisation, the range of the tracks, copy and assignment, and the records.
#include "velto/kit/anim/transformation_controller.h"

#include "velto/kit/anim/anim_fixtures.h"
#include "velto/math/matrix_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace anim_fixtures;
using velto::RefPtr;
using velto::g::DiscreteTransformationController;
using velto::g::TransformationController;
using velto::math::Matrix4;
using Quat = velto::math::Quaternion<float>;
using Vec3 = velto::math::Vector3<float>;
using PositionTrack = TransformationController::VectorTrack;
using RotationTrack = TransformationController::RotationTrack;

namespace {

// Compares only the rows and elements listed, so a short row checks just its leading elements. A
// tolerance of 0 demands exact equality.
void expect_rows(const Matrix4& m, std::initializer_list<std::initializer_list<float>> rows, float tolerance = 1e-6f)
{
    int r = 0;
    for (const auto& row : rows) {
        int c = 0;
        for (float v : row) {
            EXPECT_NEAR(m.m[r][c], v, tolerance) << "element [" << r << "][" << c << "]";
            ++c;
        }
        ++r;
    }
}

// Translation sits in row 3, matching the row-vector layout the expected matrices use.
Matrix4 translation(float x, float y, float z)
{
    Matrix4 m;
    m.set_identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// Sets the three constants and an identity pivot, so no track is set and the pivot has no effect
// unless a test replaces it.
template <class Controller>
Controller placed(Vec3 position, Quat rotation, Vec3 scale)
{
    Controller c;
    c.set_position(position);
    c.set_rotation(rotation);
    c.set_scale(scale);
    Matrix4 pivot;
    pivot.set_identity();
    c.set_pivot(pivot);
    return c;
}

template <class Track>
RefPtr<Track> track(std::initializer_list<typename Track::key_type> keys, float first = 0, float last = 1)
{
    // The range is set separately from the keys, and update_range reads it from the track.
    RefPtr<Track> t(new Track);
    t->set_range(first, last);
    for (const auto& k : keys)
        t->insert(k);
    return t;
}

// The record of a default controller: tag 0xFF02, enabled, not finished, no target, loop mode,
// begin 0, open end, offset 0 and speed 1.
const std::string default_base = Bytes().u16(0xFF02).u8(1).u8(0).u32(0).i32(1).f32(0).u32(0x7F800000).f32(0).f32(1);

// The fixed tail of a transformation record: position, rotation as x, y, z, w, scale, then the 16
// pivot elements row by row.
Bytes values(Vec3 p, Quat r, Vec3 s, const Matrix4& pivot)
{
    Bytes b;
    b.f32(p.x).f32(p.y).f32(p.z).f32(r.x).f32(r.y).f32(r.z).f32(r.w).f32(s.x).f32(s.y).f32(s.z);
    for (const auto& row : pivot.m)
        for (float v : row)
            b.f32(v);
    return b;
}

}  // namespace

TEST(TransformationMatrix, ConstantsOnly)
{
    const auto c = placed<TransformationController>({1, 2, 3}, {0, 0, 0, 1}, {1, 1, 1});
    // With identity rotation and unit scale, the position lands in the last row.
    expect_rows(c.get_matrix(0), {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}, 0);

    // A zero quaternion still yields the identity matrix.
    const auto zero = placed<TransformationController>({0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1});
    EXPECT_TRUE(zero.get_matrix(0).is_identity());

    const auto wide = placed<TransformationController>({0, 0, 0}, {0, 0, 0, 1}, {2, 1, 1});
    // Scale 2 in x doubles only the first diagonal element.
    expect_rows(wide.get_matrix(0), {{2, 0, 0, 0}});
}

TEST(TransformationMatrix, PivotScaleRotationTranslationInThatOrder)
{
    // A quarter turn about z as the tracks store it.
    const float h = std::sqrt(0.5f);
    auto c = placed<TransformationController>({10, 0, 0}, {0, 0, h, h}, {2, 2, 2});
    c.set_pivot(translation(1, 0, 0));
    const Vec3 p = c.get_matrix(0).transform(Vec3(2, 0, 0));
    // (2,0,0) -> inverse pivot (1,0,0) -> scale (2,0,0) -> rotation (0,-2,0) -> (10,-2,0).
    EXPECT_NEAR(p.x, 10, 1e-5f);
    EXPECT_NEAR(p.y, -2, 1e-5f);
    EXPECT_NEAR(p.z, 0, 1e-5f);
    // The inverse pivot undoes the pivot's translation of 1 in x.
    expect_rows(c.inverse_pivot(), {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-1, 0, 0, 1}}, 0);
}

TEST(TransformationMatrix, TrackRotationIsNormalisedTheConstantIsNot)
{
    auto c = placed<TransformationController>({0, 0, 0}, {2, 0, 0, 0}, {1, 1, 1});
    // The constant rotation (2, 0, 0, 0) enters the matrix unnormalised: 1 - 2 * 2 * 2 gives -7 on
    // the y and z diagonal.
    expect_rows(c.get_matrix(0), {{1, 0, 0, 0}, {0, -7, 0, 0}, {0, 0, -7, 0}});
    c.set_rotation_track(track<RotationTrack>({{{2, 0, 0, 0}, 0}}));
    // From a track, the same quaternion is normalised to (1, 0, 0, 0), a half turn about x, which
    // gives -1.
    expect_rows(c.get_matrix(0), {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}});
}

TEST(TransformationMatrix, TracksOverrideConstants)
{
    auto c = placed<TransformationController>({9, 9, 9}, {0, 0, 0, 1}, {1, 1, 1});
    c.set_position_track(track<PositionTrack>({{{0, 0, 0}, 0}, {{4, 0, 0}, 2}}));
    c.set_scale_track(track<PositionTrack>({{{1, 1, 1}, 0}, {{3, 3, 3}, 2}}));
    // Time 1 is halfway through both tracks, giving position (2, 0, 0) and scale 2.
    expect_rows(c.get_matrix(1), {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {2, 0, 0, 1}});
    c.set_position_track(track<PositionTrack>({}));
    // A track with no keys falls back to the constant position, while the scale track still
    // applies.
    expect_rows(c.get_matrix(1), {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {9, 9, 9, 1}}, 0);
}

TEST(TransformationMatrix, UpdateUsesTheLocalTimeWhenEnabled)
{
    auto c = placed<TransformationController>({0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1});
    c.set_position_track(track<PositionTrack>({{{0, 0, 0}, 0}, {{2, 0, 0}, 2}}, 0, 2));
    c.update_range();
    c.update(3);  // loop over [0, 2]: local time 1
    // The stored matrix follows local time 1, which gives x = 1.
    EXPECT_EQ(c.matrix().m[3][0], 1);
    // Time 3 passes the last key at 2, so x stays at 2.
    EXPECT_EQ(c.get_matrix(3).m[3][0], 2) << "get_matrix takes the time as it is";
}

TEST(TransformationMatrix, DiscreteAppliesThePivotLast)
{
    Matrix4 pivot = translation(0, 0, 5);
    auto linear = placed<TransformationController>({1, 2, 3}, {0, 0, 0, 1}, {1, 1, 1});
    auto discrete = placed<DiscreteTransformationController>({1, 2, 3}, {0, 0, 0, 1}, {1, 1, 1});
    linear.set_pivot(pivot);
    discrete.set_pivot(pivot);
    Matrix4 expected = linear.get_matrix(0);
    // The expected matrix is the linear matrix with the pivot applied after it.
    expected.multiply(expected, pivot);
    // The pivot's translation (0, 0, 5) cancels the inverse pivot already inside the linear
    // matrix, so only the position remains.
    expect_rows(discrete.get_matrix(0), {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}});
    const Matrix4 d = discrete.get_matrix(0);
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(d.m[r][col], expected.m[r][col]);

    // Discrete tracks hold their keys.
    discrete.set_position_track(track<DiscreteTransformationController::VectorTrack>({{{0, 0, 0}, 0}, {{4, 0, 0}, 2}}));
    // Until time 2, the discrete position holds the key at 0.
    EXPECT_EQ(discrete.get_matrix(1.9f).m[3][0], 0);
}

TEST(TransformationRange, CommonRangeOfTheTracks)
{
    TransformationController c;
    c.update_range();
    // With no tracks, begin is 100000 and end is 0.
    EXPECT_EQ(c.begin(), 100000);
    EXPECT_EQ(c.end(), 0);
    c.set_position_track(track<PositionTrack>({}, 0, 2));
    c.set_rotation_track(track<RotationTrack>({}, 1, 5));
    c.update_range();
    // begin is the earliest first time among the tracks and end the latest last time.
    EXPECT_EQ(c.begin(), 0);
    EXPECT_EQ(c.end(), 5);
    EXPECT_EQ(c.first_time(), 0);
    EXPECT_EQ(c.last_time(), 5);
}

TEST(TransformationCopy, CopyRecomputesTheInverseAssignmentCopiesAsItIs)
{
    velto::g::ControlledObj owner;
    auto a = placed<TransformationController>({1, 0, 0}, {0, 0, 0, 1}, {1, 1, 1});
    a.set_pivot(translation(0, 3, 0));
    a.set_position_track(track<PositionTrack>({{{1, 1, 1}, 0}}));
    a.set_target(&owner);

    // Copying drops the target, shares the track and computes the inverse pivot from the pivot.
    const TransformationController copy(a);
    EXPECT_EQ(copy.target(), nullptr);
    EXPECT_EQ(copy.position_track().get(), a.position_track().get());
    EXPECT_EQ(a.position_track().refs()->strong, 2);
    EXPECT_EQ(copy.inverse_pivot().m[3][1], -3);

    TransformationController assigned;
    assigned = a;
    // Assignment copies the target as well. Assigning a default later releases the track reference
    // it took.
    EXPECT_EQ(assigned.target(), &owner);
    EXPECT_EQ(assigned.inverse_pivot().m[3][1], -3);
    EXPECT_EQ(a.position_track().refs()->strong, 3);
    assigned = TransformationController();
    EXPECT_EQ(a.position_track().refs()->strong, 2) << "the old track reference is released";
}

TEST(TransformationRecord, CurrentRecordBytes)
{
    const auto c = placed<TransformationController>({1, 2, 3}, {0, 0, 0, 1}, {4, 5, 6});
    Matrix4 pivot;
    pivot.set_identity();
    // The linear record follows the controller fields with tag -254, six references (all null
    // here) and the fixed tail.
    const Bytes expected = Bytes()
                               .raw(default_base)
                               .i32(-254)
                               .ref(0)
                               .ref(0)
                               .ref(0)
                               .ref(0)
                               .ref(0)
                               .ref(0)
                               .raw(values({1, 2, 3}, {0, 0, 0, 1}, {4, 5, 6}, pivot));
    EXPECT_EQ(hex(record_of(c)), hex(expected));

    const auto d = placed<DiscreteTransformationController>({1, 2, 3}, {0, 0, 0, 1}, {4, 5, 6});
    // The discrete record writes 0 where the linear one writes -254.
    const Bytes expected_discrete = Bytes()
                                        .raw(default_base)
                                        .i32(0)
                                        .ref(0)
                                        .ref(0)
                                        .ref(0)
                                        .ref(0)
                                        .ref(0)
                                        .ref(0)
                                        .raw(values({1, 2, 3}, {0, 0, 0, 1}, {4, 5, 6}, pivot));
    EXPECT_EQ(hex(record_of(d)), hex(expected_discrete));
}

TEST(TransformationRecord, RoundTripWithSharedTracks)
{
    auto c = placed<TransformationController>({1, 2, 3}, {0, 0, 0, 1}, {4, 5, 6});
    // One track serves both position and scale, with range [0.5, 4].
    auto shared = track<PositionTrack>({{{1, 1, 1}, 0}, {{3, 3, 3}, 4}}, 0.5f, 4);
    c.set_position_track(shared);
    c.set_scale_track(shared);
    c.set_pivot(translation(7, 0, 0));

    TransformationController back;
    RecordReader r(record_of(c));
    back.load(r.in);
    EXPECT_TRUE(r.at_end());
    ASSERT_TRUE(back.position_track());
    // The shared track comes back as one object.
    EXPECT_EQ(back.position_track().get(), back.scale_track().get());
    EXPECT_FALSE(back.rotation_track());
    EXPECT_EQ(back.position(), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(back.inverse_pivot().m[3][0], -7);
    // The range comes back from the track's own range.
    EXPECT_EQ(back.begin(), 0.5f);
    EXPECT_EQ(back.end(), 4);
    const Matrix4 m = back.get_matrix(2);
    // Position and scale both come from the track at time 2.
    const Matrix4 expected = c.get_matrix(2);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(m.m[i][j], expected.m[i][j]);
}

TEST(TransformationRecord, OlderForms)
{
    const Matrix4 pivot = translation(0, 2, 0);
    const Bytes tail = values({1, 2, 3}, {0, 0, 0, 1}, {1, 1, 1}, pivot);
    // -255: three more (discrete) track references follow and are dropped.
    {
        auto dropped = track<DiscreteTransformationController::VectorTrack>({{{5, 5, 5}, 0}});
        // The -255 form is written with the stream functions directly: a position track, a null
        // rotation track and a null vector track, then three discrete track references.
        std::stringbuf buffer(std::ios_base::out | std::ios_base::binary);
        velto::io::OStream out(&buffer);
        out.write_bytes(default_base.data(), default_base.size());
        velto::io::write_pod32(out, std::int32_t{-255});
        const RefPtr<PositionTrack> none;
        velto::io::write_ref_ptr(out, track<PositionTrack>({{{4, 4, 4}, 0}}));
        velto::io::write_ref_ptr(out, RefPtr<RotationTrack>());
        velto::io::write_ref_ptr(out, none);
        // The same discrete track appears three times; the reader consumes these references and
        // drops them.
        velto::io::write_ref_ptr(out, dropped);
        velto::io::write_ref_ptr(out, dropped);
        velto::io::write_ref_ptr(out, dropped);
        out.write_bytes(tail.str().data(), tail.str().size());

        TransformationController c;
        RecordReader r(buffer.str());
        c.load(r.in);
        EXPECT_TRUE(r.in);
        EXPECT_TRUE(r.at_end());
        ASSERT_TRUE(c.position_track());
        // The first reference becomes the position track.
        EXPECT_EQ(c.position_track()->get(0), Vec3(4, 4, 4));
        // The pivot in the tail translates 2 in y, so the inverse has -2.
        EXPECT_EQ(c.inverse_pivot().m[3][1], -2);
    }
    // -256 and no tag at all: the oldest references are bare ids (0 for none).
    for (bool tagged : {true, false}) {
        Bytes record;
        record.raw(default_base);
        if (tagged)
            record.i32(-256);
        // Six zero words stand for six absent references.
        record.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).raw(tail);
        TransformationController c;
        RecordReader r(record);
        c.load(r.in);
        EXPECT_TRUE(r.in) << tagged;
        EXPECT_TRUE(r.at_end()) << tagged;
        EXPECT_EQ(c.position(), Vec3(1, 2, 3)) << tagged;
        // begin is 100000 rather than the 0 in the controller fields, the value update_range gives
        // when there are no tracks.
        EXPECT_EQ(c.begin(), 100000) << tagged;
    }
}

TEST(TransformationRecord, DiscreteRecordTakesAnyWordAsItsTag)
{
    const Bytes tail = values({1, 2, 3}, {0, 0, 0, 1}, {1, 1, 1}, translation(0, 0, 0));
    DiscreteTransformationController c;
    // The discrete controller reads -254, the linear tag, and still parses the rest.
    RecordReader r(Bytes().raw(default_base).i32(-254).ref(0).ref(0).ref(0).ref(0).ref(0).ref(0).raw(tail));
    c.load(r.in);
    EXPECT_TRUE(r.at_end());
    EXPECT_EQ(c.position(), Vec3(1, 2, 3));
}
