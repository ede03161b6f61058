/*
 * Fills a string spot with text, font and colour from the skin or from setters and draws it. When
 * the control's size is about to change, the spot is sized from its measured text instead. Apart
 * from the size applied at load, the control's size never reaches the spot.
 */
#include "velto/kit/gui/spots/static_string.h"

#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/detail/skin_font.h"
#include "velto/kit/gui/spots/string_spot.h"

namespace velto::kit {

struct StaticString::_Impl_ {
    StringSpot spot;
};

StaticString::StaticString() : impl_(std::make_unique<_Impl_>()) {}

StaticString::StaticString(Control* parent)
    : BasicStatic(parent, std::string(), lang_property_manager_id), impl_(std::make_unique<_Impl_>())
{}

StaticString::StaticString(Control* parent, const std::string& skin_path)
    : BasicStatic(parent, skin_path, lang_property_manager_id), impl_(std::make_unique<_Impl_>())
{
    if (!skin_path.empty())
        load_(skin_path);
}

StaticString::StaticString(const std::string& skin_path)
    : BasicStatic(skin_path, lang_property_manager_id), impl_(std::make_unique<_Impl_>())
{
    if (!skin_path.empty())
        load_(skin_path);
}

StaticString::~StaticString() = default;

void StaticString::load_(const std::string& path)
{
    // The spot takes the control's size before the skin check, so this happens even without a
    // skin.
    impl_->spot.set_dimensions(get_dimensions());
    Skin* s = skin();
    if (!s)
        return;
    impl_->spot.set_text(s->text(path));
    // set_font is skipped on an empty result, so the spot keeps any font it had before.
    if (Kit::FontPtr font = detail::skin_font(*s, path + "/font", false))
        impl_->spot.set_font(font);
    impl_->spot.set_color(s->color(path));
}

bool StaticString::get_user_flag() { return true; }
void StaticString::on_draw(Kit::Graphics* g) { impl_->spot.draw(g); }

// The requested size is neither read nor altered; the spot is sized to its text instead.
void StaticString::on_dimensions_changing(math::Dimensions2<int>&)
{
    impl_->spot.set_dimensions(impl_->spot.get_text_dimensions());
}

// Empty: a finished resize leaves the spot at its text size.
void StaticString::on_dimensions_changed() {}

void StaticString::set_text(const std::wstring& text) { impl_->spot.set_text(text); }
void StaticString::set_font(const Kit::FontPtr& font) { impl_->spot.set_font(font); }
void StaticString::set_color(const Kit::Color& color) { impl_->spot.set_color(color); }
const std::wstring& StaticString::get_text() const { return impl_->spot.get_text(); }
const Kit::FontPtr& StaticString::get_font() const { return impl_->spot.get_font(); }
math::Dimensions2<int> StaticString::get_text_dimensions() const { return impl_->spot.get_text_dimensions(); }

void StaticString::center_text()
{
    impl_->spot.set_centered();
    // x becomes half the control's width, 75 for a 150-wide control, and y stays. The width is
    // read only here, so a later resize does not re-centre the text.
    impl_->spot.set_position({get_dimensions().width / 2, impl_->spot.get_position().y});
}

}  // namespace velto::kit
