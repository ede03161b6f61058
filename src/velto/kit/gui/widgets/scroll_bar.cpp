/*
 * Draws and drives the skinned vertical scroll bar. The constructor sizes the bar from the skin,
 * puts ScrollBarButtons in place of the framework's arrows and loads the optional images. attach
 * ties the bar to a list, and the SBListener then forwards scroll positions to that list; detach_
 * undoes each of those links. The mouse and Update overrides choose among the three thumb images,
 * and drawing falls back to the framework where an image is missing.
 */
#include "velto/kit/gui/widgets/scroll_bar.h"

#include "kit/graphics/graphics.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/widgets/detail/skin_reading.h"
#include "velto/kit/gui/widgets/scroll_bar_button.h"

#include <boost/shared_ptr.hpp>

#include <exception>

namespace velto::kit {

// Private state: the attached list (null while detached), the thumb images with the one drawn now,
// the skin's thumb length (-1 when the skin gives none) and the listener that the framework
// reaches through mScrollListener.
struct ScrollBar::_Impl_ {
    Kit::ListWidget* list = nullptr;
    Kit::ImagePtr thumb_normal, thumb_active, thumb_selected, current_thumb;
    int thumb_size = -1;
    Kit::ImagePtr background;
    boost::shared_ptr<SBListener> scroll_listener{new SBListener};
};

void ScrollBar::SBListener::ScrollPositionChanged(int id, double position)
{
    if (list)
        list->ScrollPositionChanged(id, position);
}

ScrollBar::ScrollBar(const std::string& skin_path) : Kit::ScrollbarWidget(0, nullptr), impl_(std::make_unique<_Impl_>())
{
    // The framework keeps only a plain pointer; impl_ owns the listener, so it lives exactly as
    // long as the bar.
    mScrollListener = impl_->scroll_listener.get();
    Skin& skin = detail::current_skin();
    const math::Dimensions2<int> size = skin.dimensions(skin_path);
    Resize(0, 0, size.width, size.height);
    // Without a thumb entry the size stays -1 and GetThumbSize returns the framework's computed
    // length.
    if (skin.attribute_exists(skin_path + "/thumb", "dimensions"))
        impl_->thumb_size = skin.dimensions(skin_path + "/thumb").height;

    // The skinned arrows take the place of the framework's own, which are not used again.
    RemoveAllWidgets(true);
    mUpButton = new ScrollBarButton(this, ScrollBarButton::UP, skin_path + "/buttons/up");
    mDownButton = new ScrollBarButton(this, ScrollBarButton::DOWN, skin_path + "/buttons/down");
    mUpButton->SetDisabled(mDisabled);
    mDownButton->SetDisabled(mDisabled);

    // Missing images leave the framework's drawing; the thumb shows only a complete set.
    try {
        impl_->thumb_normal = skin.image(skin_path + "/thumb_normal");
        impl_->thumb_active = skin.image(skin_path + "/thumb_active");
        impl_->thumb_selected = skin.image(skin_path + "/thumb_selected");
        impl_->current_thumb = impl_->thumb_normal;
    } catch (const std::exception&) {
    }
    try {
        impl_->background = skin.image(skin_path + "/background");
    } catch (const std::exception&) {
    }
}

ScrollBar::~ScrollBar() { detach_(); }

Kit::ListWidget* ScrollBar::attached_list() const { return impl_->list; }

const Kit::ImagePtr& ScrollBar::current_thumb_image() const { return impl_->current_thumb; }

void ScrollBar::detach_()
{
    Kit::ListWidget* list = impl_->list;
    if (!list)
        return;
    list->RemoveWidget(this);
    // Another bar may have been attached to this list since; its pointer is left alone.
    if (list->mScrollbar == this)
        list->mScrollbar = nullptr;
    impl_->list = nullptr;
    impl_->scroll_listener->list = nullptr;
}

void ScrollBar::attach(Kit::ListWidget* list)
{
    detach_();
    if (!list)
        return;
    // The bar is right-aligned inside the list at its own height: a 200-pixel list and a 16-pixel
    // bar give x = 184.
    ResizeScrollbar(list->mWidth - mWidth, 0, mWidth, mHeight);
    SetMaxValue(list->GetLineCount());
    SetPageSize(list->mPageSize);
    list->mScrollbar = this;
    impl_->scroll_listener->list = list;
    impl_->list = list;
    list->AddWidget(this);
}

void ScrollBar::line_down()
{
    // A detached bar ignores the step.
    if (impl_->list)
        SetValue(mValue + 1);
}

void ScrollBar::line_up()
{
    if (impl_->list)
        SetValue(mValue - 1);
}

void ScrollBar::set_thumb_size(int size) { impl_->thumb_size = size; }

int ScrollBar::GetThumbSize()
{
    return impl_->thumb_size != -1 ? impl_->thumb_size : Kit::ScrollbarWidget::GetThumbSize();
}

void ScrollBar::show_thumb_(const Kit::ImagePtr& image)
{
    // Repaints only when the image changes, not on every mouse move.
    if (impl_->current_thumb == image)
        return;
    impl_->current_thumb = image;
    MarkDirtyFull(this);
}

bool ScrollBar::over_thumb_(int x, int y)
{
    // The stored size, not the computed one: without a skin thumb size nothing is over it.
    const int top = GetThumbPosition();
    return x >= 0 && x < mWidth && y >= top && y < top + impl_->thumb_size;
}

void ScrollBar::MouseMove(int x, int y)
{
    Kit::ScrollbarWidget::MouseMove(x, y);
    // The framework handles the move first; then the thumb shows active under the pointer and
    // normal elsewhere.
    show_thumb_(over_thumb_(x, y) ? impl_->thumb_active : impl_->thumb_normal);
}

// The widget manager reports the release relative to the bar's absolute position already.
void ScrollBar::MouseUp(int x, int y)
{
    Kit::ScrollbarWidget::MouseUp(x, y);
    show_thumb_(over_thumb_(x, y) ? impl_->thumb_active : impl_->thumb_normal);
}

void ScrollBar::MouseLeave()
{
    Kit::ScrollbarWidget::MouseLeave();
    show_thumb_(impl_->thumb_normal);
}

void ScrollBar::Update()
{
    Kit::ScrollbarWidget::Update();
    // Selected is shown only with a skin thumb size, while the framework marks the press as on the
    // thumb; MouseUp and MouseLeave switch it back.
    if (impl_->thumb_size != -1 && mPressedOnThumb)
        show_thumb_(impl_->thumb_selected);
}

void ScrollBar::Draw(Kit::Graphics* g)
{
    if (!impl_->background) {
        Kit::ScrollbarWidget::Draw(g);
        return;
    }
    // The thumb is drawn over the background at the framework's position with this class's length.
    g->DrawImage(impl_->background, 0, 0);
    DrawThumb(g, 0, GetThumbPosition(), mWidth, GetThumbSize());
}

void ScrollBar::DrawThumb(Kit::Graphics* g, int x, int y, int width, int height)
{
    // The image is drawn at its own size; width and height reach only the framework's drawing.
    if (impl_->current_thumb)
        g->DrawImage(impl_->current_thumb, x, y);
    else
        Kit::ScrollbarWidget::DrawThumb(g, x, y, width, height);
}

}  // namespace velto::kit
