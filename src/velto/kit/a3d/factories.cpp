/*
 * Fills the factory table with the interpolator classes this library defines, each row pairing a
 * type with its full class name string. The table is filled only once, whether register_factories
 * is first reached during static initialisation or by an earlier explicit call.
 */
#include "velto/kit/a3d/factories.h"

#include <string>

#include "velto/kit/a3d/rgba_f.h"
#include "velto/kit/anim/interpolator.h"
#include "velto/math/quaternion.h"
#include "velto/math/vector3.h"

namespace velto::kit::a3d {

namespace {

using g::DiscreteFloatKey;
using g::DiscreteInterpolator;
using g::DiscreteKey;
using g::LinearFloatKey;
using g::LinearInterpolator;
using g::LinearKey;
using Vector3f = math::Vector3<float>;
using Quaternionf = math::Quaternion<float>;

// Rows of the table this library holds so far, in table order; the scene classes (materials,
// maps, meshes, cameras, fog, texture and visibility controllers) and the value controllers bound
// to their setters join them with those classes.
void register_rows()
{
    // Each name string spells every template argument in full, including the struct or class
    // keyword and the space before a closing bracket.
    current_factory<LinearInterpolator<LinearKey<float>>,
                    "class velto::g::LinearInterpolator<struct velto::g::LinearKey<float> >">();
    current_factory<LinearInterpolator<LinearKey<Vector3f>>,
                    "class velto::g::LinearInterpolator<struct velto::g::LinearKey<class velto::math::Vector3<float> > >">();
    current_factory<LinearInterpolator<LinearKey<Quaternionf>>,
                    "class velto::g::LinearInterpolator<struct velto::g::LinearKey<class velto::math::Quaternion<float> > >">();
    current_factory<DiscreteInterpolator<DiscreteKey<Vector3f>>,
                    "class velto::g::DiscreteInterpolator<struct velto::g::DiscreteKey<class velto::math::Vector3<float> > >">();
    current_factory<DiscreteInterpolator<DiscreteKey<Quaternionf>>,
                    "class velto::g::DiscreteInterpolator<struct velto::g::DiscreteKey<class velto::math::Quaternion<float> > >">();
    // LinearFloatKey is its own key type, separate from LinearKey<float> above, so it takes its
    // own row.
    current_factory<LinearInterpolator<LinearFloatKey>, "class velto::g::LinearInterpolator<struct velto::g::LinearFloatKey>">();
    current_factory<DiscreteInterpolator<DiscreteKey<std::string>>,
                    "class velto::g::DiscreteInterpolator<struct velto::g::DiscreteKey<class std::basic_string<char,struct "
                    "std::char_traits<char>,class std::allocator<char> > > >">();
    current_factory<DiscreteInterpolator<DiscreteFloatKey>,
                    "class velto::g::DiscreteInterpolator<struct velto::g::DiscreteFloatKey>">();
    current_factory<LinearInterpolator<LinearKey<RgbaF>>,
                    "class velto::g::LinearInterpolator<struct velto::g::LinearKey<struct velto::kit::a3d::RgbaF> >">();
    // A second spelling, with RgbaF under velto::g, is tied to the same interpolator type as the
    // row above.
    alias_factory<LinearInterpolator<LinearKey<RgbaF>>,
                  "class velto::g::LinearInterpolator<struct velto::g::LinearKey<struct velto::g::RgbaF> >">();
}

// Initialising this namespace-scope flag calls register_factories when the library's statics are
// set up, so the table is filled without any caller asking.
const bool registered_at_start = (register_factories(), true);

}  // namespace

void register_factories()
{
    // A function-local static is initialised once, so repeated calls, or a call from another
    // static initialiser that runs before this file's flag, run register_rows just one time.
    static const bool once = (register_rows(), true);
    (void)once;
}

}  // namespace velto::kit::a3d
