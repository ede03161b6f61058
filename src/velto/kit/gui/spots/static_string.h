#pragma once
// A static showing one line of text through a string spot at its top-left corner. The spot keeps
// the measured size of its text whatever size the control is given.
#include "kit/graphics/color.h"
#include "kit/text/font.h"
#include "velto/kit/gui/spots/basic_static.h"

#include <memory>
#include <string>

namespace velto::kit {

class StaticString : public BasicStatic {
public:
    StaticString();
    explicit StaticString(Control* parent);
    // Text, font (the "id" of path + "/font", else the resource of that id) and colour from the
    // skin; a font that cannot be found leaves the text undrawn.
    StaticString(Control* parent, const std::string& skin_path);
    explicit StaticString(const std::string& skin_path);
    ~StaticString() override;

    bool get_user_flag() override;
    void on_draw(Kit::Graphics* g) override;
    void on_dimensions_changing(math::Dimensions2<int>& dimensions) override;
    void on_dimensions_changed() override;

    void set_text(const std::wstring& text);
    void set_font(const Kit::FontPtr& font);
    void set_color(const Kit::Color& color);
    const std::wstring& get_text() const;
    const Kit::FontPtr& get_font() const;
    math::Dimensions2<int> get_text_dimensions() const;
    // Centres the text on the middle of the control's width.
    void center_text();

private:
    void load_(const std::string& path);

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
