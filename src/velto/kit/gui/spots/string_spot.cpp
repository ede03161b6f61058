/*
 * Renders one line of wide text into a cached memory image and draws that image at the spot's
 * rect. Changes of text or font remeasure the text and drop the image; a change of colour only
 * drops it. The next on_draw then rebuilds the image at the measured size. Drawing cuts the image
 * to the spot's width, or draws it whole when rotated.
 */
#include "velto/kit/gui/spots/string_spot.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"

#include <algorithm>

namespace velto::kit {

namespace {
// Blank pixels on each side of the text inside the image; measure_ adds it twice to the width and
// on_draw starts the text at this x.
constexpr int text_margin = 10;
}

struct StringSpot::_Impl_ {
    std::wstring text;
    Kit::FontPtr font;
    Kit::Color color{0, 0, 0, 255};
    bool centered = false;
    float rotation = 0;
    std::unique_ptr<Kit::MemoryImage> image;
    int text_width = 0;
    int text_height = 0;
};

StringSpot::StringSpot() : impl_(std::make_unique<_Impl_>()) {}
StringSpot::~StringSpot() = default;

void StringSpot::set_text(const std::wstring& text)
{
    // An unchanged text keeps both the cached image and the measurements.
    if (text == impl_->text)
        return;
    impl_->text = text;
    // The new size is what the next on_draw creates the image with, so it must be measured here.
    measure_();
    impl_->image.reset();
}

void StringSpot::set_font(const Kit::FontPtr& font)
{
    if (font == impl_->font)
        return;
    impl_->font = font;
    measure_();
    impl_->image.reset();
}

void StringSpot::set_color(const Kit::Color& color)
{
    // Only a real colour change drops the image; the size does not depend on colour, so nothing is
    // remeasured.
    if (color != impl_->color)
        impl_->image.reset();
    impl_->color = color;
}

void StringSpot::set_centered() { impl_->centered = true; }
bool StringSpot::is_centered() const { return impl_->centered; }
void StringSpot::set_rotation(float rotation) { impl_->rotation = rotation; }
const std::wstring& StringSpot::get_text() const { return impl_->text; }
const Kit::FontPtr& StringSpot::get_font() const { return impl_->font; }
const Kit::Color& StringSpot::get_color() const { return impl_->color; }
math::Dimensions2<int> StringSpot::get_text_dimensions() const { return {impl_->text_width, impl_->text_height}; }

void StringSpot::measure_()
{
    // Example: a string 60 pixels wide measures 80 wide with the margins.
    impl_->text_width = impl_->text_height = 0;
    if (impl_->font && !impl_->text.empty()) {
        impl_->text_width = impl_->font->StringWidth(impl_->text) + 2 * text_margin;
        impl_->text_height = impl_->font->GetHeight();
    }
}

void StringSpot::on_draw(Kit::Graphics* g)
{
    _Impl_& d = *impl_;
    if (d.text.empty() || !d.font)
        return;
    // Built lazily; the baseline sits at the font's ascent, so the top of the text lands on the
    // image's first row.
    if (!d.image) {
        d.image = std::make_unique<Kit::MemoryImage>();
        d.image->Create(d.text_width, d.text_height);
        Kit::Graphics text_g(d.image.get());
        d.font->DrawString(&text_g, text_margin, d.font->GetAscent(), d.text, d.color, text_g.mClipRect);
    }
    const int image_width = d.image->GetWidth(), image_height = d.image->GetHeight();
    // The shown width is the smaller of the spot's and the image's widths. With a spot 50 wide and
    // an image 80 wide, columns 0 to 49 are drawn and the rest is cut off.
    const Kit::Rect source(0, 0, std::min(get_dimensions().width, image_width), image_height);
    // When centred, the middle of the shown part sits on the spot's left edge: left 100 and a
    // shown width of 80 give x 60.
    const int x = d.centered ? get_rect().left - source.mWidth / 2 : get_rect().left;
    const int y = get_rect().top;
    // A rotated draw takes the whole image, turning it about its centre, and does not apply the
    // cut to the spot's width.
    if (d.rotation != 0)
        g->DrawImageRotated(d.image.get(), x, y, d.rotation, image_width / 2, image_height / 2);
    else
        g->DrawImage(d.image.get(), x, y, source);
}

}  // namespace velto::kit
