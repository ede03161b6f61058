/*
 * Gives the scene code an in-place product, a general inverse and a few matrix builders over
 * Matrix4 and Matrix3. matrix4_inverse copies its input, runs matrix4_lu_decompose on the copy,
 * and then calls matrix4_lu_back_substitute once per unit column to produce each column of the
 * inverse. The other builders either call Matrix4 members or compute into a temporary, so the
 * output may be the same matrix as an input.
 */
#include "velto/math/matrix_helpers.h"

#include <cmath>
#include <utility>

namespace velto::math {

// Passing a as both operands is safe because multiply computes into a temporary first.
void matrix4_multiply(Matrix4& a, const Matrix4& b) { a.multiply(a, b); }

void matrix4_lu_decompose(Matrix4& a, int index[4], float& parity)
{
    auto& m = a.m;
    float scale[4];
    parity = 1.0f;
    // Each row's factor is one over its largest magnitude, so the pivot search compares entries
    // relative to their own row.
    for (int i = 0; i < 4; ++i) {
        float largest = 0.0f;
        for (float v : m[i])
            largest = std::fmax(largest, std::fabs(v));
        scale[i] = 1.0f / largest;  // an all-zero row gives an infinite factor
    }
    // Crout's order: for column j, first the U entries of rows above j, then the sums for rows j
    // to 3, from which the pivot is chosen.
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < j; ++i) {
            float sum = m[i][j];
            for (int k = 0; k < i; ++k)
                sum -= m[i][k] * m[k][j];
            m[i][j] = sum;
        }
        float best = 0.0f;
        int pivot = j;
        for (int i = j; i < 4; ++i) {
            float sum = m[i][j];
            for (int k = 0; k < j; ++k)
                sum -= m[i][k] * m[k][j];
            m[i][j] = sum;
            const float weight = scale[i] * std::fabs(sum);
            if (weight >= best) {  // the later row wins a tie
                best = weight;
                pivot = i;
            }
        }
        if (pivot != j) {
            // Whole rows are swapped, including L multipliers already stored, and the displaced
            // row's factor moves with it; scale[j] is not read again.
            std::swap(m[pivot], m[j]);
            parity = -parity;
            scale[pivot] = scale[j];
        }
        index[j] = pivot;
        if (m[j][j] == 0.0f)
            m[j][j] = 1.0e-20f;
        if (j != 3)
            for (int i = j + 1; i < 4; ++i)
                m[i][j] /= m[j][j];
    }
}

void matrix4_lu_back_substitute(const Matrix4& lu, const int index[4], float b[4])
{
    const auto& m = lu.m;
    int first = -1;  // first non-zero element of the permuted right-hand side
    for (int i = 0; i < 4; ++i) {
        const int row = index[i];
        float sum = b[row];
        // The permutation recorded in index is undone step by step while b is walked forward.
        b[row] = b[i];
        // Until the first non-zero entry is reached no subtraction is needed; for a unit column
        // e_c, the rows before it cost nothing.
        if (first >= 0)
            for (int j = first; j < i; ++j)
                sum -= m[i][j] * b[j];
        else if (sum != 0.0f)
            first = i;
        b[i] = sum;
    }
    for (int i = 3; i >= 0; --i) {
        float sum = b[i];
        for (int j = i + 1; j < 4; ++j)
            sum -= m[i][j] * b[j];
        // Back substitution against U, dividing by each diagonal entry.
        b[i] = sum / m[i][i];
    }
}

Matrix4& matrix4_inverse(Matrix4& out, const Matrix4& in)
{
    Matrix4 lu;
    lu.assign(in);
    int index[4];
    float parity;
    matrix4_lu_decompose(lu, index, parity);
    // Column c of the inverse solves A x = e_c.
    for (int c = 0; c < 4; ++c) {
        float column[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        column[c] = 1.0f;
        matrix4_lu_back_substitute(lu, index, column);
        for (int r = 0; r < 4; ++r)
            out.m[r][c] = column[r];
    }
    return out;
}

Matrix3 matrix3_from_rotation_vector(const Vector3<float>& v)
{
    Matrix3 r;
    // The length of v is the angle: v = (0, 0, pi/2) gives a quarter turn about z.
    const float angle = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (angle == 0.0f)
        r.set_identity();
    else
        r.set_rotation({v.x / angle, v.y / angle, v.z / angle}, angle);
    return r;
}

void matrix4_scale_columns(Matrix4& a, float s0, float s1, float s2, float s3) { a.scale(s0, s1, s2, s3); }

Matrix4& matrix4_rotate_upper(Matrix4& out, const Matrix3& r, const Matrix4& m)
{
    Matrix4 result;
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 4; ++c)
            result.m[i][c] = r.m[i][0] * m.m[0][c] + r.m[i][1] * m.m[1][c] + r.m[i][2] * m.m[2][c];
    for (int c = 0; c < 4; ++c)
        result.m[3][c] = m.m[3][c];
    out.assign(result);
    return out;
}

Matrix4& matrix4_pre_translate(Matrix4& out, const Vector3<float>& v, const Matrix4& m)
{
    Matrix4 result;
    result.assign(m);
    for (int c = 0; c < 4; ++c)
        result.m[3][c] = v.x * m.m[0][c] + v.y * m.m[1][c] + v.z * m.m[2][c] + m.m[3][c];
    out.assign(result);
    return out;
}

}  // namespace velto::math
