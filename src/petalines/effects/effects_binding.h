#pragma once
// The flying effects and star bursts are written over a binding `Fx` to the animation spots and
// positions paths of the GUI layer, which gives:
//   Fx::Spot             an animation spot: `play`, `is_playing`, `calculate` (dt),
//                        `set_float_position` (x, y), `get_animation_dimensions` (width, height)
//                        and `draw` (Graphics*)
//   Fx::Path             a positions path, copied by value: `position` (i), `size`, `push_back`,
//                        `translate` (offset), `rotate` (angle, centre), `scale` (sx, sy, centre),
//                        and a free `is_inside` (path, origin, size) found beside it
//   Fx::PathController   moves along a path it points to: `set_reversed` (starts the run),
//                        `update` (dt), `get_position` (x, y floats), `set_speed`, `get_speed`,
//                        `is_finished`, `get_progress`
//   load_spot (key)      a new spot loaded from the skin key, not yet playing
//   load_path (key)      the path of the skin image of the key
//   window_size ()       the application window's width and height
// The game's binding is effects::SkinFx (skin_effects.h); the tests bind the controllers to
// stand-ins as well.
#include "kit/util/random.h"

#include <cmath>
#include <numbers>

namespace velto::petalines::effects {

// A uniform number 0 .. 1 from the one random sequence.
inline float uniform() { return static_cast<float>(Kit::Rand()) / 32767.0f; }

// A random angle 0 .. 2 pi (pi in single precision).
inline float random_turn() { return uniform() * 2.0f * std::numbers::pi_v<float>; }

// Rounded half up by truncation, as every drawn coordinate is.
inline int round_half_up(float value) { return static_cast<int>(value + 0.5f); }

}  // namespace velto::petalines::effects
