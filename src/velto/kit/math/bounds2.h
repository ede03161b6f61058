#pragma once
// An axis-aligned box that grows by points and tests points and other boxes.
namespace velto::kit {

struct Bounds2f {
    float min_x = 0.0f;
    float min_y = 0.0f;
    float max_x = 0.0f;
    float max_y = 0.0f;
    bool empty = true;

    // The first point sets all four limits; later points widen them.
    void add(float x, float y);
    // min <= p < max on both axes.
    bool contains(float x, float y) const;
    // The boxes overlap with a positive area; boxes that only touch do not intersect.
    bool intersects(const Bounds2f& other) const;
};

}  // namespace velto::kit
