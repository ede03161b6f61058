/*
 * Makes a check button by keeping two sets of four state images, unchecked and checked, and a
 * checked flag that selects which set the state hooks draw from. The BasicButton hooks update the
 * current image, and on_deselected flips the flag when a press ends while the pointer is over the
 * button. set_checked changes the value from code, and both paths call the check call-back.
 */
#include "velto/kit/gui/buttons/image_check_button.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "velto/kit/dev/property_manager_selecter.h"

namespace velto::kit {

namespace {

// The four state images of one checked value.
struct StateImages {
    MemoryImagePtr normal, active, selected, disabled;
};

}  // namespace

// current is the image that on_draw shows in enabled states; images() picks the set matching
// checked.
struct ImageCheckButton::_Impl_ {
    StateImages unchecked, checked_images;
    MemoryImagePtr current;
    bool checked = false;
    boost::function<void(bool)> on_check;

    const StateImages& images() const { return checked ? checked_images : unchecked; }
};

ImageCheckButton::ImageCheckButton(Control* parent, const std::string& skin_path)
    : BasicButton(parent, skin_path, lang_property_manager_id), impl_(std::make_unique<_Impl_>())
{
    // The unchecked set uses plain names and the checked set uses the "/checked-" prefix. For
    // example, skin_path "opt" reads "opt/normal" and "opt/checked-normal".
    for (auto [images, prefix] : {std::pair{&impl_->unchecked, "/"}, std::pair{&impl_->checked_images, "/checked-"}}) {
        images->normal = find_skin_memory_image(skin_path + prefix + "normal");
        images->active = find_skin_memory_image(skin_path + prefix + "active");
        images->selected = find_skin_memory_image(skin_path + prefix + "selected");
        images->disabled = find_skin_memory_image(skin_path + prefix + "disabled");
    }
    impl_->current = impl_->unchecked.normal;
}

ImageCheckButton::~ImageCheckButton() = default;

bool ImageCheckButton::get_user_flag() { return true; }

void ImageCheckButton::on_draw(Kit::Graphics* g)
{
    const MemoryImagePtr* image = &impl_->current;
    // A disabled look is shown only if an unchecked disabled image exists. When checked, the
    // checked disabled image is used if present, and the unchecked one otherwise.
    if (!is_enabled() && impl_->unchecked.disabled)
        image = impl_->checked && impl_->checked_images.disabled ? &impl_->checked_images.disabled
                                                                 : &impl_->unchecked.disabled;
    if (*image)
        g->DrawImage(image->get(), 0, 0);
}

void ImageCheckButton::on_selected()
{
    BasicButton::on_selected();
    impl_->current = impl_->images().selected;
}

void ImageCheckButton::on_deselected()
{
    BasicButton::on_deselected();
    // Ending a press away from the button only restores the normal look.
    if (!is_active()) {
        impl_->current = impl_->images().normal;
        return;
    }
    // Any deselection while active flips the value, whether it comes from releasing the press or
    // from deselect() or set_selected(false) in code. The active image of the new set is shown.
    impl_->checked = !impl_->checked;
    impl_->current = impl_->images().active;
    if (impl_->on_check)
        impl_->on_check(impl_->checked);
}

void ImageCheckButton::on_activated()
{
    BasicButton::on_activated();
    // Returning over the button while still pressed shows the pressed image again.
    impl_->current = is_selected() ? impl_->images().selected : impl_->images().active;
}

void ImageCheckButton::on_deactivated()
{
    BasicButton::on_deactivated();
    impl_->current = impl_->images().normal;
}

bool ImageCheckButton::is_checked() const { return impl_->checked; }

void ImageCheckButton::set_checked(bool checked)
{
    if (checked == impl_->checked)
        return;
    impl_->checked = checked;
    // The image follows the hover state only; a press in progress is not considered here.
    impl_->current = is_active() ? impl_->images().active : impl_->images().normal;
    if (impl_->on_check)
        impl_->on_check(checked);
}

void ImageCheckButton::set_on_check(const boost::function<void(bool)>& callback) { impl_->on_check = callback; }

void ImageCheckButton::set_normal_image(const MemoryImagePtr& image)
{
    impl_->unchecked.normal = image;
    // The normal image becomes current only when nothing is current yet, so a button built without
    // skin images starts showing it.
    if (!impl_->current)
        impl_->current = image;
}

void ImageCheckButton::set_active_image(const MemoryImagePtr& image) { impl_->unchecked.active = image; }
void ImageCheckButton::set_selected_image(const MemoryImagePtr& image) { impl_->unchecked.selected = image; }
void ImageCheckButton::set_disabled_image(const MemoryImagePtr& image) { impl_->unchecked.disabled = image; }
void ImageCheckButton::set_checked_normal_image(const MemoryImagePtr& image) { impl_->checked_images.normal = image; }
void ImageCheckButton::set_checked_active_image(const MemoryImagePtr& image) { impl_->checked_images.active = image; }
void ImageCheckButton::set_checked_selected_image(const MemoryImagePtr& image)
{
    impl_->checked_images.selected = image;
}
void ImageCheckButton::set_checked_disabled_image(const MemoryImagePtr& image)
{
    impl_->checked_images.disabled = image;
}
const MemoryImagePtr& ImageCheckButton::get_current_image() const { return impl_->current; }

}  // namespace velto::kit
