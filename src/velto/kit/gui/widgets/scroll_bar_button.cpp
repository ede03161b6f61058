/*
 * Draws one arrow of the skinned scroll bar and steps the bar's value. The constructor hooks its
 * own BL listener into the framework button and adds the button to the owning bar. The mouse
 * overrides swap the shown image through show_. A press reaches BL::ButtonPressed, which moves the
 * owner's value by one.
 */
#include "velto/kit/gui/widgets/scroll_bar_button.h"

#include "kit/graphics/graphics.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/widgets/detail/skin_reading.h"
#include "velto/kit/gui/widgets/scroll_bar.h"

#include <exception>

namespace velto::kit {

// owner may be null; type is one of the arrow types and decides the step direction.
struct ScrollBarButton::_Impl_ {
    _Impl_(ScrollBar* owner_, int type_, ScrollBarButton* button) : owner(owner_), type(type_), listener(button) {}

    ScrollBar* owner;
    Kit::ImagePtr normal, active, selected, current;
    int type;
    BL listener;
};

ScrollBarButton::ScrollBarButton(ScrollBar* owner, int type, const std::string& skin_path)
    : Kit::ScrollbuttonWidget(type, nullptr, type), impl_(std::make_unique<_Impl_>(owner, type, this))
{
    // The listener lives in impl_, so it is destroyed together with the button.
    mButtonListener = &impl_->listener;
    // Missing images leave the framework's drawing; only a complete set is shown.
    try {
        Skin& skin = detail::current_skin();
        impl_->normal = skin.image(skin_path + "/normal");
        impl_->active = skin.image(skin_path + "/active");
        impl_->selected = skin.image(skin_path + "/selected");
        impl_->current = impl_->normal;
    } catch (const std::exception&) {
    }
    // Without an owner the button belongs to no bar, and its presses do nothing.
    if (owner)
        owner->AddWidget(this);
}

const Kit::ImagePtr& ScrollBarButton::current_image() const { return impl_->current; }

void ScrollBarButton::show_(const Kit::ImagePtr& image)
{
    // Unlike the bar's thumb, this repaints on every call; an image left empty by a failed load
    // makes Draw fall back to the framework.
    impl_->current = image;
    MarkDirtyFull(this);
}

void ScrollBarButton::Draw(Kit::Graphics* g)
{
    if (impl_->current)
        g->DrawImage(impl_->current, 0, 0);
    else
        Kit::ScrollbuttonWidget::Draw(g);
}

void ScrollBarButton::MouseEnter()
{
    Kit::ScrollbuttonWidget::MouseEnter();
    show_(impl_->active);
}

void ScrollBarButton::MouseLeave()
{
    Kit::ScrollbuttonWidget::MouseLeave();
    show_(impl_->normal);
}

void ScrollBarButton::MouseDown(int x, int y, int clickCode)
{
    show_(impl_->selected);
    Kit::ScrollbuttonWidget::MouseDown(x, y, clickCode);
}

void ScrollBarButton::MouseUp(int x, int y)
{
    Kit::ScrollbuttonWidget::MouseUp(x, y);
    show_(impl_->active);
}

// UP and LEFT step back by one, DOWN and RIGHT forward by one, so a value of 5 becomes 4 on UP;
// nothing happens unless the owner is attached to a list.
void ScrollBarButton::BL::ButtonPressed(int)
{
    ScrollBar* owner = button_->impl_->owner;
    if (!owner || !owner->attached_list())
        return;
    const int type = button_->impl_->type;
    owner->SetValue(owner->mValue + (type == UP || type == LEFT ? -1 : 1));
}

}  // namespace velto::kit
