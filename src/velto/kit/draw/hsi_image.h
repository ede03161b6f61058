#pragma once
// Hue, saturation and intensity: the colour model of the GUI layer's colour-shifted image copies.
#include <boost/shared_ptr.hpp>

namespace Kit {
class MemoryImage;
}

namespace velto::kit {

// Red, green, blue in 0..255 to hue (0..1), saturation (0..1) and intensity (0..255). Black and
// greys have hue and saturation 0.
void rgb_to_hsi(double red, double green, double blue, double& hue, double& saturation, double& intensity);
// The inverse; channels are not clamped. The hue is reduced into its third of the circle in place.
void hsi_to_rgb(double& hue, double saturation, double intensity, double& red, double& green, double& blue);

// A copy of the image with hue, saturation and intensity shifted. Fully transparent pixels are
// copied unchanged and black stays black.
boost::shared_ptr<Kit::MemoryImage> make_hsi_adjusted_image(Kit::MemoryImage* source, float hueShift,
                                                            float saturationShift, float intensityShift);

}  // namespace velto::kit
