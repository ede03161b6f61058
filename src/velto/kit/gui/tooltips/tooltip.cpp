/*
 * Shows a content control inside a frame cut from one skin image into nine parts, with corners
 * kept at their image size and edges and centre stretched. The private state holds borders and
 * paddings; property updaters only store new values and raise flags. A draw runs update_frame_
 * before draw_frame_: update_frame_ rebuilds the image parts after a border edit and re-runs the
 * virtual layout after a padding, content or flip change. draw_frame_ then maps each part onto the
 * tooltip's current size, mirrored when flipped, as two textured triangles.
 */
#include "velto/kit/gui/tooltips/tooltip.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/image.h"
#include "kit/raster/triangle_vertex.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "properties/property.h"
#include "velto/kit/dev/kit_property_holder.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/time/profile.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <utility>

namespace velto::kit {

namespace {

// Adds one half and truncates toward zero, which rounds half up for non-negative values: 2.5 gives
// 3 and 2.49 gives 2.
int rounded(float value) { return static_cast<int>(value + 0.5f); }

// A rectangle of floats: x, y, width, height.
struct Box {
    float x = 0, y = 0, w = 0, h = 0;
};

// Indices into the image parts and into the drawing boxes; part_count, which is nine, sizes both
// arrays.
enum Part { left, top, right, bottom, left_top, right_top, left_bottom, right_bottom, center, part_count };

// Wraps a setter in the shared updater type that a property holder calls when the value is edited.
template <class T>
properties::PropertyValueUpdaterPtr updater(boost::function<void(T)> setter)
{
    return boost::make_shared<properties::PropertyValueUpdater<T>>(std::move(setter));
}

}  // namespace

struct Tooltip::_Impl_ {
    _Impl_(Tooltip& owner, const std::string& skin_path, const std::string& manager_id);

    // The nine rectangles of the frame image for the current borders.
    void build_parts();

    // Only records the value; the parts are rebuilt at the next draw because border_changed is
    // set.
    void set_border(float& side, float value)
    {
        side = value;
        border_changed = true;
    }
    // Swapping moves the content to the other side; toggling the flag means two flips restore both
    // the paddings and the mirroring.
    void flip(int& padding, int& opposite_padding, bool& flipped)
    {
        std::swap(padding, opposite_padding);
        flipped = !flipped;
        layout_dirty = true;
    }
    // A live edit lands on the side where that padding currently lies.
    void set_padding(int& side, int& mirrored_side, bool flipped, int value)
    {
        (flipped ? mirrored_side : side) = value;
        // Makes the next update_frame_ re-run layout, so the content moves to the new padding.
        padding_changed = true;
    }

    // Frame edge sizes in image pixels; build_parts uses them to cut the image, and draw_frame_
    // uses the same values as edge sizes on the tooltip.
    float border_left = 0, border_top = 0, border_right = 0, border_bottom = 0;
    // Current paddings per side, already swapped by any flips.
    int padding_left = 0, padding_top = 0, padding_right = 0, padding_bottom = 0;
    boost::shared_ptr<Kit::Image> frame_image;
    boost::shared_ptr<Control> content;
    std::string skin_path;
    bool flipped_horizontally = false, flipped_vertically = false;
    // Source rectangles in frame_image pixels; meaningful only while has_frame is true.
    Box parts[part_count];
    bool has_frame = false;
    bool fixed_position = false;
    Placement placement;
    // All three start true so the first draw builds the parts and lays out.
    bool layout_dirty = true, border_changed = true, padding_changed = true;
    KitPropertyHolder border_holder;
    KitPropertyHolder padding_holder;
};

// Registers the four border and four padding properties; each padding's default is computed from
// the border fields as they stand once the border properties have been registered.
Tooltip::_Impl_::_Impl_(Tooltip&, const std::string& path, const std::string& manager_id)
    : skin_path(path), border_holder(path + "/border", manager_id), padding_holder(path + "/padding", manager_id)
{
    using F = boost::function<void(float)>;
    using I = boost::function<void(int)>;
    border_holder.float_value("left", 0.0f, updater<float>(F([this](float v) { set_border(border_left, v); })));
    border_holder.float_value("top", 0.0f, updater<float>(F([this](float v) { set_border(border_top, v); })));
    border_holder.float_value("right", 0.0f, updater<float>(F([this](float v) { set_border(border_right, v); })));
    border_holder.float_value("bottom", 0.0f, updater<float>(F([this](float v) { set_border(border_bottom, v); })));
    // Each padding updater passes its own side and the mirrored side; after a horizontal flip the
    // left property's value lives in padding_right, so an edit of "left" writes padding_right.
    padding_holder.int_value("left", rounded(border_left), updater<int>(I([this](int v) {
                                 set_padding(padding_left, padding_right, flipped_horizontally, v);
                             })));
    padding_holder.int_value("top", rounded(border_top), updater<int>(I([this](int v) {
                                 set_padding(padding_top, padding_bottom, flipped_vertically, v);
                             })));
    padding_holder.int_value("right", rounded(border_right), updater<int>(I([this](int v) {
                                 set_padding(padding_right, padding_left, flipped_horizontally, v);
                             })));
    padding_holder.int_value("bottom", rounded(border_bottom), updater<int>(I([this](int v) {
                                 set_padding(padding_bottom, padding_top, flipped_vertically, v);
                             })));
    // Without a common skin or an image at the skin path, frame_image stays null and the tooltip
    // is drawn without a frame.
    if (Skin* common = common_skin())
        if (Kit::ImagePtr image = common->find_image(skin_path)) {
            // Its own image object over the skin image's pixels.
            frame_image = boost::make_shared<Kit::Image>();
            // The region spans the whole skin image, so part coordinates are image pixel
            // coordinates.
            frame_image->SetParentRegion(image, 0, 0, image->GetWidth(), image->GetHeight());
        }
    // Also sets has_frame, which update_frame_ and on_draw test before drawing.
    build_parts();
}

// With no frame image, only has_frame is cleared and the dirty flags stay as they are.
void Tooltip::_Impl_::build_parts()
{
    has_frame = frame_image != nullptr;
    if (!has_frame)
        return;
    const auto w = static_cast<float>(frame_image->GetWidth()), h = static_cast<float>(frame_image->GetHeight());
    const float bl = border_left, bt = border_top, br = border_right, bb = border_bottom;
    // Example: a 32 by 32 image with every border 8 gives left {0, 8, 8, 16}, right_top {24, 0, 8,
    // 8} and centre {8, 8, 16, 16}; borders summing to more than the image give non-positive
    // sizes, which draw_frame_ skips.
    parts[left] = {0, bt, bl, h - bt - bb};
    parts[top] = {bl, 0, w - bl - br, bt};
    parts[right] = {w - br, bt, br, h - bt - bb};
    parts[bottom] = {bl, h - bb, w - bl - br, bb};
    parts[center] = {bl, bt, w - bl - br, h - bt - bb};
    parts[left_top] = {0, 0, bl, bt};
    parts[right_top] = {w - br, 0, br, bt};
    parts[left_bottom] = {0, h - bb, bl, bb};
    parts[right_bottom] = {w - br, h - bb, br, bb};
    layout_dirty = true;
    // Cleared here so a rebuild happens once per border edit, not on every draw.
    border_changed = false;
}

Tooltip::Tooltip(const std::string& skin_path, const std::string& property_manager_id)
    : Control(skin_path, property_manager_id), impl_(std::make_unique<_Impl_>(*this, skin_path, property_manager_id))
{
    // Redrawing the tooltip redraws what lies beneath it.
    get_widget()->mHasAlpha = true;
}

// Delegates so the frame and properties exist before set_target lays out around the content.
Tooltip::Tooltip(const std::string& skin_path, const boost::shared_ptr<Control>& content,
                 const std::string& property_manager_id)
    : Tooltip(skin_path, property_manager_id)
{
    set_target(content);
}

// hide asks the widget manager to remove its root widget whenever this widget has a manager.
Tooltip::~Tooltip() { hide(); }

// Does nothing here; a derived tooltip overrides it.
void Tooltip::on_hiding() {}

void Tooltip::set_target(const boost::shared_ptr<Control>& content)
{
    // The old content is detached only if it is a different control and still a child of this
    // tooltip.
    if (impl_->content && impl_->content != content && impl_->content->get_parent() == this)
        impl_->content->detach();
    // A control that is already a child is not added twice; null content just clears the target,
    // and layout then returns early.
    if (content && content->get_parent() != this)
        add_child(content.get());
    impl_->content = content;
    // The frame's own layout: a derived layout calls this.
    Tooltip::layout();
}

const boost::shared_ptr<Control>& Tooltip::get_target() const { return impl_->content; }

// Example: content 100 by 20, paddings 6, 4, 6, 4 and every border 8 give a size of max(112, 16)
// by max(28, 16), that is 112 by 28.
void Tooltip::layout()
{
    const _Impl_& m = *impl_;
    if (!m.content)
        return;
    m.content->set_position({m.padding_left, m.padding_top});
    const math::Dimensions2<int> content = m.content->get_dimensions();
    set_dimensions(
        {std::max(content.width + m.padding_left + m.padding_right, rounded(m.border_left + m.border_right)),
         std::max(content.height + m.padding_top + m.padding_bottom, rounded(m.border_top + m.border_bottom))});
    impl_->layout_dirty = true;
    // Makes the next update_frame_ call layout again, and it is update_frame_ that clears this
    // flag afterwards.
    impl_->padding_changed = true;
}

// Without content the flip still swaps paddings and mirrors the frame, but the size is left as it
// is.
void Tooltip::flip_horizontal()
{
    impl_->flip(impl_->padding_left, impl_->padding_right, impl_->flipped_horizontally);
    if (impl_->content)
        layout();
}

void Tooltip::flip_vertical()
{
    impl_->flip(impl_->padding_top, impl_->padding_bottom, impl_->flipped_vertically);
    if (impl_->content)
        layout();
}

bool Tooltip::is_flipped_horizontal() const { return impl_->flipped_horizontally; }
bool Tooltip::is_flipped_vertical() const { return impl_->flipped_vertically; }
int Tooltip::get_padding_left() const { return impl_->padding_left; }
int Tooltip::get_padding_top() const { return impl_->padding_top; }
int Tooltip::get_padding_right() const { return impl_->padding_right; }
int Tooltip::get_padding_bottom() const { return impl_->padding_bottom; }
float Tooltip::get_border_left() const { return impl_->border_left; }
float Tooltip::get_border_top() const { return impl_->border_top; }
float Tooltip::get_border_right() const { return impl_->border_right; }
float Tooltip::get_border_bottom() const { return impl_->border_bottom; }
bool Tooltip::has_frame() const { return impl_->has_frame; }

// Unlike layout, this has no border minimum; with no content it is just the padding sums.
math::Dimensions2<int> Tooltip::get_padded_content_size() const
{
    const _Impl_& m = *impl_;
    const math::Dimensions2<int> content = m.content ? m.content->get_dimensions() : math::Dimensions2<int>{0, 0};
    return {content.width + m.padding_left + m.padding_right, content.height + m.padding_top + m.padding_bottom};
}

void Tooltip::set_fixed_position(const math::Point2<int>& position)
{
    set_position(position);
    impl_->fixed_position = true;
}

bool Tooltip::has_fixed_position() const { return impl_->fixed_position; }

void Tooltip::set_placement(Placement placement) { impl_->placement = std::move(placement); }

// Without a placement, the fixed position flag is left as it is; a placement that returns no place
// clears the flag but keeps the current position.
void Tooltip::apply_placement()
{
    if (!impl_->placement)
        return;
    if (const std::optional<math::Point2<int>> place = impl_->placement(*this))
        set_fixed_position(*place);
    else
        impl_->fixed_position = false;
}

void Tooltip::set_offset(const math::Point2<int>& offset) { offset_ = offset; }
const math::Point2<int>& Tooltip::get_offset() const { return offset_; }

// Example: size 120 by 40, point (300, 200) and distance 10 give position (190, 160), so the
// bottom edge lies at y 200 and the right edge 10 pixels right of the point; flipped horizontally
// x is 290, and flipped vertically y is 200.
void Tooltip::place_at(const math::Point2<int>& point, int distance)
{
    const math::Dimensions2<int> size = get_dimensions();
    const int dx = impl_->flipped_horizontally ? -distance : distance - size.width;
    const int dy = impl_->flipped_vertically ? 0 : -size.height;
    set_position({point.x + dx, point.y + dy});
}

// Compares widget pointers, so false also when the tooltip has no manager.
bool Tooltip::is_shown() const
{
    Kit::WidgetManager* manager = get_widget()->mWidgetManager;
    return manager && manager->mPopupCommandWidget == static_cast<Kit::Widget*>(get_widget());
}

// Does nothing while the widget has no manager.
void Tooltip::hide()
{
    if (Kit::WidgetManager* manager = get_widget()->mWidgetManager)
        manager->RemoveRootWidget();
}

void Tooltip::mark_padding_changed_() { impl_->padding_changed = true; }

// Parts are rebuilt first so has_frame is current before the early return; without a frame,
// content tracking and layout are skipped.
void Tooltip::update_frame_()
{
    _Impl_& m = *impl_;
    if (m.border_changed)
        m.build_parts();
    if (!m.has_frame)
        return;
    if (m.content) {
        const math::Point2<int> position = m.content->get_position();
        const math::Dimensions2<int> size = m.content->get_dimensions();
        // The last position and size live in the tooltip, so a content that moves or resizes
        // itself triggers a re-layout.
        if (position != last_content_position_ || size != last_content_size_) {
            last_content_position_ = position;
            last_content_size_ = size;
            m.layout_dirty = true;
            m.padding_changed = true;
        }
        if (m.padding_changed) {
            // The derived layout, so a text tooltip keeps its extra paddings.
            layout();
            m.padding_changed = false;
        }
    }
    m.layout_dirty = false;
}

// Corner boxes keep their image size in the corners; edges and centre stretch between the borders
// over the tooltip's current size.
void Tooltip::draw_frame_(Kit::Graphics& g)
{
    const _Impl_& m = *impl_;
    const math::Dimensions2<int> size = get_dimensions();
    const auto w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    const float bl = m.border_left, bt = m.border_top, br = m.border_right, bb = m.border_bottom;
    const Box* p = m.parts;
    // Where each part lies on the tooltip.
    Box boxes[part_count];
    boxes[left_top] = {0, 0, p[left_top].w, p[left_top].h};
    boxes[right_top] = {w - p[right_top].w, 0, p[right_top].w, p[right_top].h};
    boxes[left_bottom] = {0, h - p[left_bottom].h, p[left_bottom].w, p[left_bottom].h};
    boxes[right_bottom] = {w - p[right_top].w, h - p[left_bottom].h, p[right_bottom].w, p[right_bottom].h};
    boxes[left] = {0, bt, bl, h - bt - bb};
    boxes[top] = {bl, 0, w - bl - br, bt};
    boxes[right] = {w - br, bt, br, h - bt - bb};
    boxes[bottom] = {bl, h - bb, w - bl - br, bb};
    boxes[center] = {bl, bt, w - bl - br, h - bt - bb};

    // frame_image is non-null here because on_draw only calls this while has_frame is true.
    const auto image_w = static_cast<float>(m.frame_image->GetWidth());
    const auto image_h = static_cast<float>(m.frame_image->GetHeight());
    // The frame mirrored about the tooltip's centre.
    auto fx = [&](float x) { return m.flipped_horizontally ? w - x : x; };
    auto fy = [&](float y) { return m.flipped_vertically ? h - y : y; };
    for (int i = 0; i < part_count; ++i) {
        const Box& b = boxes[i];
        const Box& src = p[i];
        // Skips parts that are empty on the tooltip or in the image, including those with borders
        // of zero or borders too large.
        if (b.w <= 0 || b.h <= 0 || src.w <= 0 || src.h <= 0)
            continue;
        const float x0 = fx(b.x) - 0.5f, x1 = fx(b.x + b.w) - 0.5f;
        const float y0 = fy(b.y) - 0.5f, y1 = fy(b.y + b.h) - 0.5f;
        // Texture coordinates as fractions of the image: a source x of 8 in a 32-pixel-wide image
        // gives 0.25.
        const float u0 = src.x / image_w, u1 = (src.x + src.w) / image_w;
        const float v0 = src.y / image_h, v1 = (src.y + src.h) / image_h;
        auto vertex = [](float x, float y, float u, float v) {
            return Kit::TriangleVertex{x, y, 0.0f, 1.0f, u, v, 0.0f, 0.0f, 0xFFFFFFFFu};
        };
        // Two triangles sharing the diagonal from (x1, y0) to (x0, y1) cover the box.
        const Kit::TriangleVertex quad[6] = {vertex(x0, y0, u0, v0), vertex(x1, y0, u1, v0), vertex(x0, y1, u0, v1),
                                             vertex(x1, y1, u1, v1), vertex(x0, y1, u0, v1), vertex(x1, y0, u1, v0)};
        g.DrawTrianglesTex(m.frame_image.get(), quad, 2);
    }
}

// Updating before drawing makes a border or padding edit take effect on the same draw.
void Tooltip::on_draw(Kit::Graphics* g)
{
    ProfileScope scope("Tooltip::on_draw");
    update_frame_();
    if (impl_->has_frame)
        draw_frame_(*g);
}

}  // namespace velto::kit
