// Scene matrices: the Matrix4 operations, the LU inverse (singular matrices included) and the
// small builders, each checked against the plain product of the matrices it stands for.
#include "velto/math/matrix_helpers.h"

#include "velto/math/vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

using velto::math::Matrix3;
using velto::math::Matrix4;
using Vec3 = velto::math::Vector3<float>;

namespace {

// Callers always pass four rows of four, so every element is written; a shorter list would leave
// the remaining elements as the default-constructed Matrix4 has them.
Matrix4 rows(std::initializer_list<std::initializer_list<float>> values)
{
    Matrix4 m;
    int r = 0;
    for (const auto& row : values) {
        int c = 0;
        for (float v : row)
            m.m[r][c++] = v;
        ++r;
    }
    return m;
}

Matrix4 identity()
{
    Matrix4 m;
    m.set_identity();
    return m;
}

// The offset sits in the bottom row because points are row vectors multiplied from the left: (x0,
// y0, z0, 1) times this matrix gives (x0 + x, y0 + y, z0 + z, 1).
Matrix4 translation(float x, float y, float z)
{
    return rows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}});
}

Matrix4 diag(float a, float b, float c, float d)
{
    return rows({{a, 0, 0, 0}, {0, b, 0, 0}, {0, 0, c, 0}, {0, 0, 0, d}});
}

// The plain product a times b, the reference that the builders, members and inverses are all
// compared against.
Matrix4 product(const Matrix4& a, const Matrix4& b)
{
    Matrix4 out;
    out.multiply(a, b);
    return out;
}

// The default tolerance is for results that pass through divisions or sines; callers pass 0 where
// every step stays exact in float, such as small integers and powers of two.
void expect_near(const Matrix4& actual, const Matrix4& expected, float tolerance = 1e-5f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "element [" << r << "][" << c << "]";
}

bool all_finite(const Matrix4& m)
{
    for (const auto& row : m.m)
        for (float v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

Matrix4 inverse(const Matrix4& m)
{
    Matrix4 out;
    velto::math::matrix4_inverse(out, m);
    return out;
}

// A general matrix whose LU decomposition needs row exchanges (zero leading pivot).
const Matrix4 general = rows({{0, 2, 1, 0}, {3, 1, 0, 2}, {1, 0, 4, 1}, {2, 5, 1, 3}});

}  // namespace

TEST(MatrixInverse, KnownInverses)
{
    // Exact comparison holds because the reciprocals of 2, 4 and 8 are exact in float and a
    // translation inverts by negating its offset.
    expect_near(inverse(identity()), identity(), 0.0f);
    expect_near(inverse(translation(3, 4, 5)), translation(-3, -4, -5), 0.0f);
    expect_near(inverse(diag(2, 4, 8, 1)), diag(0.5f, 0.25f, 0.125f, 1), 0.0f);
}

TEST(MatrixInverse, GeneralMatrixTimesItsInverseIsTheIdentity)
{
    const Matrix4 inv = inverse(general);
    expect_near(product(general, inv), identity());
    expect_near(product(inv, general), identity());
    Matrix4 same = general;
    // Output and input are the same object here, and the result must still match the separate call
    // bit for bit.
    velto::math::matrix4_inverse(same, same);  // in place
    expect_near(same, inv, 0.0f);
}

TEST(MatrixInverse, SingularMatricesGiveUselessElementsWithoutAnError)
{
    // A zero pivot becomes 1e-20, so the elements come out huge or not finite.
    auto useless = [](const Matrix4& m) {
        // Given the 1e-20 pivot, a reciprocal such as 1 / 1e-20 = 1e20 passes the 1e15 bound, so a
        // singular input counts as useless even when all its elements stay finite.
        bool result = !all_finite(m);
        for (const auto& row : m.m)
            for (float v : row)
                result = result || std::fabs(v) > 1e15f;
        return result;
    };
    // A row of zeros: its scale factor is infinite.
    Matrix4 zero_row = general;
    for (float& v : zero_row.m[2])
        v = 0;
    EXPECT_TRUE(useless(inverse(zero_row)));
    // Two equal rows.
    EXPECT_TRUE(useless(inverse(rows({{1, 2, 3, 4}, {1, 2, 3, 4}, {0, 1, 0, 0}, {0, 0, 0, 1}}))));
    // All zeros.
    EXPECT_TRUE(useless(inverse(diag(0, 0, 0, 0))));
}

TEST(MatrixInverse, LuDecompositionRecordsPivotsAndParity)
{
    // A permutation matrix swapping rows 0 and 1: one exchange, odd parity.
    Matrix4 swap = rows({{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    int index[4];
    float parity = 0;
    // For the swap matrix, column 0 takes its pivot from row 1, so index[0] is 1; after that
    // exchange column 1's pivot already sits in row 1, and rows 2 and 3 stay, so parity flips once
    // to -1.
    velto::math::matrix4_lu_decompose(swap, index, parity);
    EXPECT_EQ(parity, -1.0f);
    EXPECT_EQ(index[0], 1);
    EXPECT_EQ(index[1], 1);
    EXPECT_EQ(index[2], 2);
    EXPECT_EQ(index[3], 3);

    // Solving general x = b through the decomposition.
    Matrix4 lu = general;
    velto::math::matrix4_lu_decompose(lu, index, parity);
    const float x[4] = {1, -2, 3, 0.5f};
    float b[4];
    // b is general times x with x as a column vector; back substitution overwrites b in place with
    // the solution, which should give x back.
    for (int r = 0; r < 4; ++r)
        b[r] = general.m[r][0] * x[0] + general.m[r][1] * x[1] + general.m[r][2] * x[2] + general.m[r][3] * x[3];
    velto::math::matrix4_lu_back_substitute(lu, index, b);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(b[i], x[i], 1e-5f);
}

TEST(MatrixHelpers, InPlaceProduct)
{
    Matrix4 a = general;
    velto::math::matrix4_multiply(a, identity());
    expect_near(a, general, 0.0f);

    Matrix4 t = translation(1, 0, 0);
    // The in-place form sets t to t times the scale; the origin (0, 0, 0, 1) is first moved to (1,
    // 0, 0) and then scaled to (2, 0, 0).
    velto::math::matrix4_multiply(t, diag(2, 2, 2, 1));
    const Vec3 origin = t.transform(Vec3(0, 0, 0));
    EXPECT_EQ(origin, Vec3(2, 0, 0));

    Matrix4 g = general;
    velto::math::matrix4_multiply(g, general);  // every element from the old values
    expect_near(g, product(general, general), 0.0f);
}

TEST(MatrixHelpers, BuildersEqualTheProductsTheyStandFor)
{
    Matrix4 scaled = general;
    // Scaling by columns is general times diag(2, 3, 4, 5): column j of every row is multiplied by
    // the j-th factor.
    velto::math::matrix4_scale_columns(scaled, 2, 3, 4, 5);
    expect_near(scaled, product(general, diag(2, 3, 4, 5)), 0.0f);

    const Matrix3 r = velto::math::matrix3_from_rotation_vector(Vec3(0.3f, -0.2f, 0.9f));
    Matrix4 r4 = identity();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r4.m[i][j] = r.m[i][j];
    Matrix4 rotated;
    // The rotation is embedded in the upper 3x3 of an identity and applied on the left; the
    // default tolerance is needed because the rotation's elements are not exact.
    velto::math::matrix4_rotate_upper(rotated, r, general);
    expect_near(rotated, product(r4, general));

    Matrix4 moved;
    velto::math::matrix4_pre_translate(moved, Vec3(1, -2, 3), general);
    // The translation on the left keeps rows 0 to 2 and adds 1, -2 and 3 times them to row 3: (2,
    // 5, 1, 3) + (0, 2, 1, 0) - (6, 2, 0, 4) + (3, 0, 12, 3) = (-1, 5, 14, 2), all integers, so
    // tolerance 0 holds.
    expect_near(moved, product(translation(1, -2, 3), general), 0.0f);
}

TEST(MatrixHelpers, RotationVector)
{
    const Matrix3 none = velto::math::matrix3_from_rotation_vector(Vec3(0, 0, 0));
    Matrix3 id;
    id.set_identity();
    // A zero vector must yield the exact identity, with no division by its zero length.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(none.m[i][j], id.m[i][j]);

    // A quarter turn about +z takes x to y (points multiply from the left).
    const float a = static_cast<float>(M_PI / 2);
    const Matrix3 quarter = velto::math::matrix3_from_rotation_vector(Vec3(0, 0, a));
    // Row 0 is the image of x: m[0][1] = 1 sends x to y, and m[1][0] = -1 sends y to -x.
    EXPECT_NEAR(quarter.m[0][0], 0, 1e-6f);
    EXPECT_NEAR(quarter.m[0][1], 1, 1e-6f);
    EXPECT_NEAR(quarter.m[1][0], -1, 1e-6f);

    // (0, 0, -a) is the rotation by -a about z.
    const Matrix3 back = velto::math::matrix3_from_rotation_vector(Vec3(0, 0, -0.7f));
    Matrix3 expected;
    expected.set_rotation(Vec3(0, 0, 1), -0.7f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(back.m[i][j], expected.m[i][j], 1e-6f);
}

// Each member multiplies the matrix on its right side: translate, scale and multiply3x3 all equal
// general times the matching matrix.
TEST(Matrix4, MembersActOnTheRight)
{
    Matrix4 m = general;
    m.translate(Vec3(1, 2, 3));
    expect_near(m, product(general, translation(1, 2, 3)), 0.0f);

    m = general;
    m.scale(2, 3, 4, 5);
    expect_near(m, product(general, diag(2, 3, 4, 5)), 0.0f);

    Matrix3 r;
    r.set_rotation(Vec3(0, 1, 0), 0.4f);
    Matrix4 r4;
    r4.set_rotation(Vec3(0, 1, 0), 0.4f);
    m = general;
    m.multiply3x3(r);
    expect_near(m, product(general, r4));

    Matrix4 zero_axis;
    // A zero axis gives the identity rather than a matrix of NaNs.
    zero_axis.set_rotation(Vec3(0, 0, 0), 1.0f);
    EXPECT_TRUE(zero_axis.is_identity());
    EXPECT_TRUE(identity().is_identity());
    EXPECT_FALSE(general.is_identity());
}

TEST(Matrix4, PointAndVectorTransforms)
{
    // With the scale applied first, (1, 1, 1) becomes (2, 3, 4) and then (3, 4, 5) after the
    // translation.
    const Matrix4 m = product(diag(2, 3, 4, 1), translation(1, 1, 1));
    Vec3 p(1, 1, 1);
    EXPECT_EQ(m.transform(p), Vec3(3, 4, 5));
    m.transform_in_place(p);
    EXPECT_EQ(p, Vec3(3, 4, 5));

    velto::math::Vector4<float> h = velto::math::to_homogeneous(Vec3(1, 1, 1));
    EXPECT_EQ(h, velto::math::Vector4<float>(1, 1, 1, 1));
    // The homogeneous transform keeps w as computed, 1 times 7, without dividing the other
    // components by it.
    h.transform(diag(1, 1, 1, 7));
    EXPECT_EQ(h, velto::math::Vector4<float>(1, 1, 1, 7));
}
