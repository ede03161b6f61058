#pragma once
// A spot showing one line of text. The text is rendered once per change of text, font or colour
// into a cached image with a margin of 10 pixels on either side, and that image is drawn, cut to
// the spot's width (never stretched), optionally centred on the spot's left edge or rotated.
#include "kit/graphics/color.h"
#include "kit/text/font.h"
#include "velto/kit/gui/spots/basic_spot.h"

#include <memory>
#include <string>

namespace velto::kit {

class StringSpot : public BasicSpot {
public:
    StringSpot();
    ~StringSpot() override;

    void on_draw(Kit::Graphics* g) override;

    void set_text(const std::wstring& text);
    void set_font(const Kit::FontPtr& font);
    void set_color(const Kit::Color& color);
    // There is no way back to uncentred.
    void set_centered();
    bool is_centered() const;
    // In the unit of Graphics::DrawImageRotated; the cached image stays.
    void set_rotation(float rotation);

    const std::wstring& get_text() const;
    const Kit::FontPtr& get_font() const;
    const Kit::Color& get_color() const;
    // The text's width plus the two margins, and the font's height; (0, 0) without text or font.
    math::Dimensions2<int> get_text_dimensions() const;

private:
    void measure_();

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
