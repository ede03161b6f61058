#pragma once
// A spot showing an image: at scale 1 clipped to the spot from its top-left corner, at any other
// scale whole and scaled about its own centre; optionally centred in the spot, colourised and
// mirrored. The image's size is not copied into the spot; hosts do that.
#include "kit/graphics/color.h"
#include "kit/graphics/rect.h"
#include "velto/kit/gui/spots/basic_spot.h"

#include <boost/shared_ptr.hpp>

#include <memory>

namespace Kit {
class MemoryImage;
}

namespace velto::kit {

class ImageSpot : public BasicSpot {
public:
    ImageSpot();
    ~ImageSpot() override;

    void on_draw(Kit::Graphics* g) override;
    void on_dimensions_changed() override;

    void set_image(const boost::shared_ptr<Kit::MemoryImage>& image);
    const boost::shared_ptr<Kit::MemoryImage>& get_image() const;
    // (0, 0) without an image.
    math::Dimensions2<int> get_image_dimensions() const;
    void set_color(const Kit::Color& color);
    const Kit::Color& get_color() const;
    void set_scale(float scale);
    float get_scale() const;
    void set_mirror(bool mirror);
    bool is_mirrored() const;
    void set_centered(bool centered);
    // Stored and reported only; drawing does not use it.
    void set_source_rect(const Kit::Rect& rect);
    void clear_source_rect();
    // The stored rectangle, else the whole image.
    Kit::Rect get_source_rect() const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
