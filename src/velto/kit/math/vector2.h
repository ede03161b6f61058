#pragma once
// Small 2D vector functions that the particle effects call every frame.
namespace velto::kit {

struct Vector2f {
    float x = 0.0f;
    float y = 0.0f;

    // Turns the vector by the angle (radians, counter-clockwise for y up).
    void rotate(float angle);
};

// An approximation of 1 / sqrt(x) (one Newton step from the bit-level first guess), within a
// few thousandths of the exact value relative to it.
float inv_sqrt_fast(float x);

// Without w: the direction of v, atan2(v.y, v.x). With w: the angle between the two vectors,
// 0 .. pi, from their directions scaled to unit length by inv_sqrt_fast.
float vector_angle(const Vector2f& v, const Vector2f* w = nullptr);

}  // namespace velto::kit
