#pragma once
// The fog of a 3D scene: while enabled, the renderer switches vertex fog on with its colour and
// density; controllers can animate both.
#include "kit/graphics/color.h"
#include "velto/kit/a3d/model/rgba_f.h"
#include "velto/kit/anim/controlled_obj.h"

#include <cstdint>

namespace velto::kit::a3d {

class Fog : public g::ControlledObj {
public:
    // The setters of the fog's colour and float controllers; the colour as for materials.
    void set_color(RgbaF colour) { colour_ = to_colour(colour); }
    void set_density(float density) { density_ = density; }
    void set_enabled(bool enabled) { enabled_ = enabled; }

    bool is_enabled() const { return enabled_; }
    float get_density() const { return density_; }
    const Kit::Color& get_colour() const { return colour_; }

    // The fog record of scene files: an int32 version (ignored), the controller list, the enabled
    // byte, the density and the colour packed 0xAARRGGBB.
    void read_record(io::IStream& in);

private:
    float density_ = 0.0f;
    Kit::Color colour_{0, 0, 0, 255};
    bool enabled_ = false;
};

}  // namespace velto::kit::a3d
