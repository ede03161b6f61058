#pragma once
// The text inside a text tooltip: one word-wrapped text in a font and a colour, sized to its text
// by fit_text.
#include "kit/graphics/color.h"
#include "velto/kit/gui/control.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kit {
class Font;
}

namespace velto::kit::detail {

class TooltipText : public Control {
public:
    TooltipText() = default;

    void on_draw(Kit::Graphics* g) override;

    void set_text(const std::wstring& text) { text_ = text; }
    const std::wstring& get_text() const { return text_; }
    void set_font(const boost::shared_ptr<Kit::Font>& font) { font_ = font; }
    const boost::shared_ptr<Kit::Font>& get_font() const { return font_; }
    void set_color(const Kit::Color& colour) { colour_ = colour; }
    const Kit::Color& get_color() const { return colour_; }
    // Lays the text out at the current width and takes the text's size; without a font the text
    // lays out as empty.
    void fit_text();

private:
    std::wstring text_;
    boost::shared_ptr<Kit::Font> font_;
    Kit::Color colour_;
};

}  // namespace velto::kit::detail
