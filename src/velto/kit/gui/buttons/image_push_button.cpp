/*
 * Makes a button out of four state images that the state hooks swap into a current image, which
 * on_draw stretches over the control's rectangle. The images come from the skin at construction or
 * from setters. find_skin_memory_image fetches a skin image as a memory image, and the check
 * button uses it too.
 */
#include "velto/kit/gui/buttons/image_push_button.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "velto/kit/gui/skin/skin.h"

namespace velto::kit {

MemoryImagePtr find_skin_memory_image(const std::string& id)
{
    Skin* s = skin();
    // A missing skin, a missing image, or an image that is not a memory image all give an empty
    // pointer.
    return s ? boost::dynamic_pointer_cast<Kit::MemoryImage>(s->find_image(id)) : MemoryImagePtr();
}

struct ImagePushButton::_Impl_ {
    MemoryImagePtr normal, active, selected, disabled, current;
};

ImagePushButton::ImagePushButton(Control* parent, const std::string& skin_path, const std::string& property_manager_id)
    : BasicButton(parent, skin_path, property_manager_id), impl_(std::make_unique<_Impl_>())
{
    // An empty path loads nothing, so the images must come from the setters.
    if (!skin_path.empty()) {
        impl_->normal = find_skin_memory_image(skin_path + "/normal");
        impl_->active = find_skin_memory_image(skin_path + "/active");
        impl_->selected = find_skin_memory_image(skin_path + "/selected");
        impl_->disabled = find_skin_memory_image(skin_path + "/disabled");
    }
    impl_->current = impl_->normal;
}

ImagePushButton::ImagePushButton() : impl_(std::make_unique<_Impl_>()) {}
ImagePushButton::~ImagePushButton() = default;

bool ImagePushButton::get_user_flag() { return true; }

void ImagePushButton::on_draw(Kit::Graphics* g)
{
    // When disabled, the disabled image wins if there is one; otherwise the state image is drawn.
    const MemoryImagePtr& image = !is_enabled() && impl_->disabled ? impl_->disabled : impl_->current;
    if (!image)
        return;
    const math::Dimensions2<int> d = get_dimensions();
    // The image is scaled to the control's current size rather than drawn at its own size.
    g->DrawImage(image.get(), 0, 0, d.width, d.height);
}

void ImagePushButton::on_selected()
{
    BasicButton::on_selected();
    impl_->current = impl_->selected;
    // mark_dirty follows each image switch so that the new state is drawn.
    mark_dirty();
}

void ImagePushButton::on_deselected()
{
    BasicButton::on_deselected();
    // On release, the look goes back to hover if the pointer is still over the button, or to
    // normal if not.
    impl_->current = is_active() ? impl_->active : impl_->normal;
    mark_dirty();
}

void ImagePushButton::on_activated()
{
    BasicButton::on_activated();
    impl_->current = is_selected() ? impl_->selected : impl_->active;
    mark_dirty();
}

void ImagePushButton::on_deactivated()
{
    BasicButton::on_deactivated();
    impl_->current = impl_->normal;
    mark_dirty();
}

void ImagePushButton::set_normal_image(const MemoryImagePtr& image)
{
    // The normal image becomes current whatever the state, so a hovered or pressed button shows it
    // until the next hook.
    impl_->normal = image;
    impl_->current = image;
}

void ImagePushButton::set_active_image(const MemoryImagePtr& image) { impl_->active = image; }
void ImagePushButton::set_selected_image(const MemoryImagePtr& image) { impl_->selected = image; }
void ImagePushButton::set_disabled_image(const MemoryImagePtr& image) { impl_->disabled = image; }
const MemoryImagePtr& ImagePushButton::get_normal_image() const { return impl_->normal; }
const MemoryImagePtr& ImagePushButton::get_active_image() const { return impl_->active; }
const MemoryImagePtr& ImagePushButton::get_selected_image() const { return impl_->selected; }
const MemoryImagePtr& ImagePushButton::get_disabled_image() const { return impl_->disabled; }
const MemoryImagePtr& ImagePushButton::get_current_image() const { return impl_->current; }

}  // namespace velto::kit
