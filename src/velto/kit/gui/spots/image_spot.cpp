/*
 * Holds an image, colour, scale, mirror flag and centring flag for a spot and draws the image from
 * the spot's rectangle. Drawing reads the image size on each call. The spot's own size only limits
 * the drawn part at scale 1 and shifts the image when centred. A stored source rectangle is only
 * reported back by get_source_rect and plays no part in on_draw.
 */
#include "velto/kit/gui/spots/image_spot.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "velto/kit/gui/spots/detail/graphics_color_scope.h"

#include <algorithm>

namespace velto::kit {

struct ImageSpot::_Impl_ {
    boost::shared_ptr<Kit::MemoryImage> image;
    Kit::Rect source;
    // Tells get_source_rect whether source was set; clear_source_rect drops the flag but keeps the
    // old rectangle.
    bool has_source = false;
    bool centered = false;
    Kit::Color color{255, 255, 255, 255};
    float scale = 1.0f;
    bool mirror = false;
};

ImageSpot::ImageSpot() : impl_(std::make_unique<_Impl_>()) {}
ImageSpot::~ImageSpot() = default;

// Adds nothing to the base hook: the spot keeps its image whatever its new size.
void ImageSpot::on_dimensions_changed() { BasicSpot::on_dimensions_changed(); }

void ImageSpot::set_image(const boost::shared_ptr<Kit::MemoryImage>& image) { impl_->image = image; }
const boost::shared_ptr<Kit::MemoryImage>& ImageSpot::get_image() const { return impl_->image; }
math::Dimensions2<int> ImageSpot::get_image_dimensions() const
{
    if (!impl_->image)
        return {};
    return {impl_->image->GetWidth(), impl_->image->GetHeight()};
}
void ImageSpot::set_color(const Kit::Color& color) { impl_->color = color; }
const Kit::Color& ImageSpot::get_color() const { return impl_->color; }
void ImageSpot::set_scale(float scale) { impl_->scale = scale; }
float ImageSpot::get_scale() const { return impl_->scale; }
void ImageSpot::set_mirror(bool mirror) { impl_->mirror = mirror; }
bool ImageSpot::is_mirrored() const { return impl_->mirror; }
void ImageSpot::set_centered(bool centered) { impl_->centered = centered; }

void ImageSpot::set_source_rect(const Kit::Rect& rect)
{
    impl_->source = rect;
    impl_->has_source = true;
}

void ImageSpot::clear_source_rect() { impl_->has_source = false; }

Kit::Rect ImageSpot::get_source_rect() const
{
    if (impl_->has_source)
        return impl_->source;
    const math::Dimensions2<int> d = get_image_dimensions();
    return Kit::Rect(0, 0, d.width, d.height);
}

void ImageSpot::on_draw(Kit::Graphics* g)
{
    const _Impl_& d = *impl_;
    if (!d.image)
        return;
    const int image_width = d.image->GetWidth(), image_height = d.image->GetHeight();
    const math::Dimensions2<int> size = get_dimensions();
    int x = get_rect().left, y = get_rect().top;
    // Centring can move the image up or left when it is larger than the spot: a 40-wide image in a
    // 30-wide spot starts 5 pixels left of the rectangle.
    if (d.centered) {
        x += (size.width - image_width) / 2;
        y += (size.height - image_height) / 2;
    }
    // Colours the draws of both branches below; opaque white leaves the Graphics untouched.
    detail::GraphicsColorScope color_scope(g, d.color);
    if (d.scale == 1.0f) {
        // Draws from the image's top-left corner, cut to the smaller of spot and image, so a
        // bigger image is clipped at the spot's right and bottom edges.
        const Kit::Rect source(0, 0, std::min(size.width, image_width), std::min(size.height, image_height));
        g->DrawImageMirror(d.image.get(), x, y, source, d.mirror);
        return;
    }
    const float s = d.scale;
    // Keeps the scaled image centred where the unscaled one would be: scale 0.5 on a 100 x 60
    // image gives a 50 x 30 rectangle moved right by 25 and down by 15.
    const Kit::Rect dest(x + static_cast<int>((1 - s) * image_width * 0.5f + 0.5f),
                         y + static_cast<int>((1 - s) * image_height * 0.5f + 0.5f),
                         static_cast<int>(image_width * s + 0.5f), static_cast<int>(image_height * s + 0.5f));
    g->DrawImageMirror(d.image.get(), dest, Kit::Rect(0, 0, image_width, image_height), d.mirror);
}

}  // namespace velto::kit
