/*
 * Loads an image from the skin by path, or takes one from a setter, and draws it through its image
 * spot, keeping the spot at the control's size. The constructors that take a path load at once;
 * set_image_path reloads only when the path is new. Scale and mirror go straight to the spot.
 */
#include "velto/kit/gui/spots/static_image.h"

#include "kit/graphics/memory_image.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"

namespace velto::kit {

struct StaticImage::_Impl_ {
    std::string image_path;
    ImageSpot spot;
};

StaticImage::StaticImage() : impl_(std::make_unique<_Impl_>()) {}

// No path, so nothing is loaded until set_image_path or set_image.
StaticImage::StaticImage(Control* parent)
    : BasicStatic(parent, std::string(), lang_property_manager_id), impl_(std::make_unique<_Impl_>())
{}

StaticImage::StaticImage(Control* parent, const std::string& skin_path, const std::string& property_manager_id)
    : BasicStatic(parent, skin_path, property_manager_id), impl_(std::make_unique<_Impl_>())
{
    impl_->image_path = skin_path;
    load_();
}

StaticImage::StaticImage(const std::string& skin_path, const std::string& property_manager_id)
    : BasicStatic(skin_path, property_manager_id), impl_(std::make_unique<_Impl_>())
{
    impl_->image_path = skin_path;
    load_();
}

StaticImage::~StaticImage() = default;

void StaticImage::load_()
{
    // An empty path leaves whatever image the spot already holds.
    if (impl_->image_path.empty())
        return;
    Kit::ImagePtr image;
    // Without a skin the spot gets an empty image, which clears any earlier one.
    if (Skin* s = skin()) {
        image = s->background_image(impl_->image_path);
        // The background image of the path is tried first, then the image resource with the same
        // id.
        if (!image)
            image = s->find_image(impl_->image_path);
    }
    // A skin image that is not a MemoryImage becomes an empty pointer after the cast, so nothing
    // is drawn.
    impl_->spot.set_image(boost::dynamic_pointer_cast<Kit::MemoryImage>(image));
    // The spot takes the control's size, not the image's; unlike set_image, this does not resize
    // the control.
    impl_->spot.set_dimensions(get_dimensions());
}

bool StaticImage::get_user_flag() { return true; }
void StaticImage::on_draw(Kit::Graphics* g) { impl_->spot.draw(g); }

void StaticImage::on_dimensions_changed()
{
    BasicStatic::on_dimensions_changed();
    // Keeps the spot at the control's size after every resize, so at scale 1 the image is clipped
    // to the control.
    impl_->spot.set_dimensions(get_dimensions());
}

void StaticImage::set_image_path(const std::string& path)
{
    if (path == impl_->image_path)
        return;
    impl_->image_path = path;
    load_();
}

const std::string& StaticImage::get_image_path() const { return impl_->image_path; }

void StaticImage::set_image(const boost::shared_ptr<Kit::MemoryImage>& image)
{
    impl_->spot.set_image(image);
    // The image path is left as it was, so a later set_image_path with that same path is ignored
    // and does not reload.
    if (image)
        set_dimensions({image->GetWidth(), image->GetHeight()});
}

const boost::shared_ptr<Kit::MemoryImage>& StaticImage::get_image() const { return impl_->spot.get_image(); }
math::Dimensions2<int> StaticImage::get_image_dimensions() const { return impl_->spot.get_image_dimensions(); }
void StaticImage::set_scale(float scale) { impl_->spot.set_scale(scale); }
float StaticImage::get_scale() const { return impl_->spot.get_scale(); }
void StaticImage::set_mirror(bool mirror) { impl_->spot.set_mirror(mirror); }
bool StaticImage::is_mirrored() const { return impl_->spot.is_mirrored(); }

}  // namespace velto::kit
