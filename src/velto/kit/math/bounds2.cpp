/*
 * Grows a box point by point and tests points against it and boxes against each other.
 */
#include "velto/kit/math/bounds2.h"

#include <algorithm>
#include <cmath>

namespace velto::kit {

void Bounds2f::add(float x, float y)
{
    // Without this step the default zero limits would pull every box out to the origin.
    if (empty) {
        min_x = max_x = x;
        min_y = max_y = y;
        empty = false;
        return;
    }
    min_x = std::min(min_x, x);
    min_y = std::min(min_y, y);
    max_x = std::max(max_x, x);
    max_y = std::max(max_y, y);
}

// Half-open, so a box built from a single point contains nothing and points on the max edges fall
// outside.
bool Bounds2f::contains(float x, float y) const { return min_x <= x && x < max_x && min_y <= y && y < max_y; }

bool Bounds2f::intersects(const Bounds2f& other) const
{
    // Twice the distance of the centres against the sum of both sizes, per axis.
    const float dx = std::fabs((min_x + max_x) - (other.min_x + other.max_x));
    const float dy = std::fabs((min_y + max_y) - (other.min_y + other.max_y));
    // Strict: [0,2] and [2,4] give dx = |2 - 6| = 4 against sizes 2 + 2, so touching boxes fail.
    return dx < (max_x - min_x) + (other.max_x - other.min_x) && dy < (max_y - min_y) + (other.max_y - other.min_y);
}

}  // namespace velto::kit
