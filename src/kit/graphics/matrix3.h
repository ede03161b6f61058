#pragma once
// A 3x3 float matrix, row-major (m[row][column]), acting on column vectors: (x, y) maps to
// (m00 x + m01 y + m02, m10 x + m11 y + m12). The building operations pre-multiply, so a
// transform built by calling A then B applies A to a point first.
namespace Kit {

struct FPoint {
    float mX = 0, mY = 0;
};

struct Vector3 {
    float mX = 0, mY = 0, mZ = 0;
};

class Matrix3 {
public:
    Matrix3() { LoadIdentity(); }
    void LoadIdentity();
    // this x other, accumulated in single precision in k order.
    Matrix3 operator*(const Matrix3& other) const;
    void Translate(float tx, float ty);
    // Turns counter-clockwise on a screen whose y grows downwards: (1, 0) goes to (0, -1) at pi/2.
    void Rotate(float angle);
    void Scale(float sx, float sy);
    // The point (x, y) transformed; the third row is not used.
    FPoint TransformPoint(float x, float y) const;
    // The full product with the column vector (x, y, z).
    Vector3 TransformVector(float x, float y, float z) const;

    float m[3][3];
};

}  // namespace Kit
