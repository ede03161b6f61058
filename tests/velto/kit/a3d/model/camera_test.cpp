// Cameras, fog and the view matrices: projection values, the view of a camera, the records with
// their version gates, and degenerate cameras.
#include "velto/kit/a3d/model/camera.h"

#include "velto/kit/a3d/model/fog.h"
#include "velto/kit/a3d/render/view_matrices.h"
#include "velto/kit/a3d/streams/factories.h"
#include "velto/kit/anim/anim_fixtures.h"
#include "velto/kit/anim/linear_controller.h"
#include "velto/math/vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace velto::kit::a3d;
using namespace anim_fixtures;
using velto::math::Vector4;

namespace {

Vector4<float> times(const Vector3f& p, const Matrix4& m)
{
    // The point is made homogeneous, then multiplied as a row vector by the matrix.
    Vector4<float> v = velto::math::to_homogeneous(p);
    v.transform(m);
    return v;
}

Camera perspective_camera()
{
    Camera camera;
    // An 800 by 600 viewport with a 90 degree field of view, a near plane at 1 and a far plane at
    // 101.
    camera.set_viewport({0, 0, 800, 600});
    camera.set_fov(std::numbers::pi_v<float> / 2);
    camera.set_planes(1, 101);
    return camera;
}

}  // namespace

TEST(ViewMatrices, PerspectiveValues)
{
    const Matrix4 m = perspective(1, 101, std::numbers::pi_v<float> / 2, 2);
    // m00 is the cotangent of half the field of view, cot(pi/4) = 1, and m11 is 2 because the last
    // argument scales y.
    EXPECT_NEAR(m.m[0][0], 1.0f, 1e-6f);
    EXPECT_NEAR(m.m[1][1], 2.0f, 1e-6f);
    // m22 = far / (far - near) = 101 / 100, and m32 = -near * far / (far - near) = -1.01; m23 = 1
    // with m33 = 0 makes w the view depth.
    EXPECT_FLOAT_EQ(m.m[2][2], 1.01f);
    EXPECT_FLOAT_EQ(m.m[3][2], -1.01f);
    EXPECT_EQ(m.m[2][3], 1.0f);
    EXPECT_EQ(m.m[3][3], 0.0f);
    EXPECT_EQ(m.m[0][1], 0.0f);
    EXPECT_EQ(m.m[3][0], 0.0f);
    // The near plane maps to depth 0, the far plane to 1.
    for (auto [z, depth] : {std::pair{1.0f, 0.0f}, std::pair{101.0f, 1.0f}}) {
        const Vector4<float> clip = times({0, 0, z}, m);
        // At z = 1, 1.01 - 1.01 = 0; at z = 101, (101 * 1.01 - 1.01) / 101 = 1.
        EXPECT_NEAR(clip.z / clip.w, depth, 1e-6f) << z;
    }
}

TEST(ViewMatrices, OrthographicAndViewport)
{
    const Matrix4 o = orthographic_matrix(2, 12, 400, 100);
    // m00 = 2 / 400 and m11 = 2 / 100 come from the width and height; m22 = 1 / (12 - 2) and m32 =
    // -2 / 10 come from the near and far planes.
    EXPECT_EQ(o.m[0][0], 0.005f);
    EXPECT_EQ(o.m[1][1], 0.02f);
    EXPECT_FLOAT_EQ(o.m[2][2], 0.1f);
    EXPECT_FLOAT_EQ(o.m[3][2], -0.2f);
    EXPECT_EQ(o.m[3][3], 1.0f);

    const Matrix4 v = viewport_matrix(10, 20, 200, 100, 0, 1);
    const Vector4<float> corner = times({1, 1, 0.5f}, v);
    // (1, 1) lands at (210, 120), the origin plus the size, and depth 0.5 passes through
    // unchanged.
    EXPECT_EQ(corner.x, 210.0f);
    EXPECT_EQ(corner.y, 120.0f);
    EXPECT_EQ(corner.z, 0.5f);
}

TEST(ViewMatrices, LookAtDirectionReplacesAParallelUpVector)
{
    // Looking up the z axis with z up: (0, 1, 0) is used as up.
    const Matrix4 m = look_at_direction({0, 0, 0}, {0, 0, 1}, {0, 0, 1});
    const Matrix4 expected = look_at_direction({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m.m[r][c], expected.m[r][c]) << r << c;
    EXPECT_EQ(perpendicular({0, 0, 1}), (Vector3f{0, 1, 0}));
    EXPECT_EQ(perpendicular({0, 0, 0}), (Vector3f{0, 0, 0}));
    // The perpendicular of (3, 0, 0) is the unit vector (0, -1, 0), and a zero vector gives zero.
    EXPECT_EQ(perpendicular({3, 0, 0}), (Vector3f{0, -1, 0}));

    // A zero up vector is kept: the x and y axes are not numbers.
    const Matrix4 broken = look_at_direction({0, 0, 0}, {0, 0, 1}, {0, 0, 0});
    // The zero up vector is not replaced, so the axes built from it are NaN.
    EXPECT_TRUE(std::isnan(broken.m[0][0]));
    EXPECT_TRUE(std::isnan(broken.m[0][1]));
}

TEST(Camera, ViewOfACameraAtTheOriginLooksDownMinusY)
{
    Camera camera = perspective_camera();
    // update builds the view and projection from the transformation, viewport and planes.
    camera.update(0);
    ASSERT_TRUE(camera.has_finite_matrices());
    const Vector4<float> ahead = times({0, -5, 0}, camera.get_view());
    EXPECT_NEAR(ahead.x, 0, 1e-6f);
    EXPECT_NEAR(ahead.y, 0, 1e-6f);
    // A point 5 units along -Y ends up at view depth 5, straight ahead.
    EXPECT_NEAR(ahead.z, 5, 1e-6f);
    // World +Z is the camera's up.
    EXPECT_NEAR(times({0, -5, 2}, camera.get_view()).y, 2, 1e-6f);

    // A moved camera: the eye at (0, 10, 0) sees the same point 15 units away.
    camera.get_transformation().set_position({0, 10, 0});
    camera.update(0);
    // From the eye at y = 10 to the point at y = -5 is 15 units.
    EXPECT_NEAR(times({0, -5, 0}, camera.get_view()).z, 15, 1e-5f);

    // Aspect 800 / 600: the projection scales y by c * 4/3.
    EXPECT_NEAR(camera.get_projection().m[1][1], 4.0f / 3.0f, 1e-6f);
}

TEST(Camera, FieldOfViewControllerAndScaledTwin)
{
    Camera camera = perspective_camera();
    camera.set_fov(1.0f);
    EXPECT_EQ(camera.get_fov(), 1.0f);
    EXPECT_EQ(camera.get_fov_scaled(), 0.67f);

    using FovController = velto::g::MethodLinearController<Camera, float, &Camera::set_fov>;
    auto controller = boost::shared_ptr<FovController>(new FovController);
    controller->set_value(std::numbers::pi_v<float> / 3);
    camera.add_controller(controller);
    camera.update(0);
    EXPECT_EQ(camera.get_fov(), std::numbers::pi_v<float> / 3);
    // The projection's m00 is cot(pi / 6) = sqrt(3), so the projection was rebuilt after the
    // controller set the field of view.
    EXPECT_NEAR(camera.get_projection().m[0][0], std::sqrt(3.0f), 1e-5f) << "the new field of view is used at once";
}

TEST(Camera, DegenerateCamerasHaveNoFiniteMatrices)
{
    Camera flat = perspective_camera();
    // A zero-height viewport and equal near and far planes each leave a zero divisor, and
    // has_finite_matrices reports false for both.
    flat.set_viewport({0, 0, 800, 0});
    flat.update(0);
    EXPECT_FALSE(flat.has_finite_matrices());

    Camera thin = perspective_camera();
    thin.set_planes(5, 5);
    thin.update(0);
    EXPECT_FALSE(thin.has_finite_matrices());

    Camera ortho = perspective_camera();
    ortho.set_orthographic(true);
    ortho.update(0);
    EXPECT_TRUE(ortho.has_finite_matrices());
    // The orthographic scale is 2 over the viewport width of 800.
    EXPECT_EQ(ortho.get_projection().m[0][0], 2.0f / 800.0f);
}

TEST(Camera, RecordRoundTripAndVersionZero)
{
    Camera camera = perspective_camera();
    camera.set_orthographic(true);
    camera.get_transformation().set_position({1, 2, 3});
    const std::string record = record_of(camera);

    Camera back;
    RecordReader r(record);
    back.load(r.in);
    EXPECT_TRUE(r.in);
    EXPECT_TRUE(r.at_end());
    EXPECT_TRUE(back.is_orthographic());
    EXPECT_EQ(back.get_viewport().right, 800.0f);
    EXPECT_EQ(back.get_viewport().bottom, 600.0f);
    EXPECT_EQ(back.get_fov_scaled(), camera.get_fov_scaled());
    EXPECT_EQ(back.get_near(), 1.0f);
    EXPECT_EQ(back.get_far(), 101.0f);
    EXPECT_EQ(back.get_transformation().position(), (Vector3f{1, 2, 3}));
    // The record starts with a single version byte, not an int32.
    EXPECT_EQ(static_cast<std::uint8_t>(record[0]), 1) << "version byte";

    // Version 0 stores no orthographic byte: the byte after the far plane is not read.
    std::string old = record;
    old[0] = 0;
    Camera older;
    RecordReader o(old);
    older.load(o.in);
    EXPECT_TRUE(o.in);
    EXPECT_FALSE(older.is_orthographic());
    // Loading version 0 stops before the orthographic byte, which stays unread as the last byte.
    EXPECT_EQ(o.in.bytes_remaining(), 1);
}

TEST(Camera, TravelsInStreamsWithItsControllers)
{
    Camera camera = perspective_camera();
    using FovController = velto::g::MethodLinearController<Camera, float, &Camera::set_fov>;
    auto controller = boost::shared_ptr<FovController>(new FovController);
    controller->set_value(0.5f);
    camera.add_controller(controller);
    StreamReader r(stream_of({&camera}));
    std::unique_ptr<velto::io::Object> object(r.in.read_object());
    auto* back = dynamic_cast<Camera*>(object.get());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->controllers().size(), 1u);
    // The controller came back through the stream, and update applies its field of view of 0.5.
    back->update(0);
    EXPECT_EQ(back->get_fov(), 0.5f);
}

TEST(Fog, RecordGivesEnabledDensityAndColour)
{
    const std::string record = Bytes()
                                   .i32(3)  // version, ignored
                                   .i32(0)  // no controllers
                                   .u8(1)   // enabled
                                   .f32(0.25f)
                                   .u32(0x80FF0000)
                                   .str();
    Fog fog;
    // A fog starts out disabled, so enabled after reading comes from the record's byte.
    EXPECT_FALSE(fog.is_enabled());
    RecordReader r(record);
    fog.read_record(r.in);
    EXPECT_TRUE(r.in);
    EXPECT_TRUE(r.at_end());
    EXPECT_TRUE(fog.is_enabled());
    EXPECT_EQ(fog.get_density(), 0.25f);
    // 0x80FF0000 reads as red 255 and alpha 128, so the top byte holds alpha and the next one red.
    EXPECT_EQ(fog.get_colour(), Kit::Color(255, 0, 0, 128));
}
