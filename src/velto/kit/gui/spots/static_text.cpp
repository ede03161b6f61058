/*
 * Shows a block of text through a text spot and can reveal it step by step, like typing.
 * start_typing resets the count. update_typing adds characters_per_step for each whole interval
 * that has passed and keeps the rest as a fraction. apply_typing_ hands the count and the fraction
 * to the spot. set_text restarts the reveal while typing is on, and finish_typing shows every
 * character at once.
 */
#include "velto/kit/gui/spots/static_text.h"

#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/detail/skin_font.h"
#include "velto/kit/gui/spots/text_spot.h"

#include <cstdint>

namespace velto::kit {

struct StaticText::_Impl_ {
    TextSpot spot;
    bool typing = false;
    std::int32_t characters_per_step = 0;
    // Shown characters; this can pass the text length, since steps keep adding past the end.
    std::int32_t revealed = 0;
    // Set to characters_per_step by each restart and changed nowhere else; it is the count handed
    // to set_fade.
    std::int32_t partial_step = 0;
    // Elapsed time over the interval: the progress into the next step, from 0 up to 1.
    float fraction = 0;
    float elapsed = 0;
    float interval = 0;
};

StaticText::StaticText() : impl_(std::make_unique<_Impl_>()) {}

StaticText::StaticText(Control* parent)
    : BasicStatic(parent, std::string(), lang_property_manager_id), impl_(std::make_unique<_Impl_>())
{}

StaticText::StaticText(Control* parent, const std::string& skin_path)
    : BasicStatic(parent, skin_path, lang_property_manager_id), impl_(std::make_unique<_Impl_>())
{
    if (!skin_path.empty())
        load_(skin_path);
}

StaticText::StaticText(const std::string& skin_path)
    : BasicStatic(skin_path, lang_property_manager_id), impl_(std::make_unique<_Impl_>())
{
    if (!skin_path.empty())
        load_(skin_path);
}

StaticText::~StaticText() = default;

void StaticText::load_(const std::string& path)
{
    Skin* s = skin();
    if (!s)
        return;
    // The skin's size goes to the spot first and then to the control.
    const math::Dimensions2<int> d = s->dimensions(path);
    impl_->spot.set_dimensions(d);
    set_dimensions(d);
    impl_->spot.set_text(s->text(path));
    // With the optional fallback the font may be empty and is passed on anyway, clearing any
    // earlier font.
    impl_->spot.set_font(detail::skin_font(*s, path + "/font", true));
    impl_->spot.set_color(s->color(path));
}

void StaticText::on_draw(Kit::Graphics* g) { impl_->spot.draw(g); }
// The spot follows the requested size before it is applied; the reference is left unchanged.
void StaticText::on_dimensions_changing(math::Dimensions2<int>& d) { impl_->spot.set_dimensions(d); }

void StaticText::set_text(const std::wstring& text)
{
    impl_->spot.set_text(text);
    if (impl_->typing)
        restart_typing_();
}

void StaticText::set_font(const Kit::FontPtr& font) { impl_->spot.set_font(font); }
void StaticText::set_color(const Kit::Color& color) { impl_->spot.set_color(color); }
TextSpot& StaticText::spot() { return impl_->spot; }

void StaticText::fit_text()
{
    // The spot starts at the control's size, fit_to_text changes it, and the control then takes
    // the spot's result.
    impl_->spot.set_dimensions(get_dimensions());
    impl_->spot.fit_to_text();
    set_dimensions(impl_->spot.get_dimensions());
}

void StaticText::start_typing(int characters_per_step, float interval)
{
    // A negative interval would never let the reveal's catch-up loop end: it counts as off too.
    impl_->typing = interval > 0;
    impl_->characters_per_step = characters_per_step;
    impl_->interval = interval;
    if (impl_->typing)
        restart_typing_();
}

void StaticText::update_typing(float seconds)
{
    _Impl_& d = *impl_;
    if (!d.typing)
        return;
    d.elapsed += seconds;
    // The strict comparison keeps a step pending at exactly one interval. Interval 0.1 with 0.25 s
    // elapsed adds two steps and leaves 0.05, a fraction of 0.5.
    while (d.elapsed > d.interval) {
        d.elapsed -= d.interval;
        d.revealed += d.characters_per_step;
    }
    d.fraction = d.elapsed / d.interval;
    apply_typing_();
}

bool StaticText::is_typing_done() const
{
    // Compares with the text's character count, so an overshooting count also counts as done.
    return impl_->revealed >= static_cast<std::int32_t>(impl_->spot.get_text().size());
}

void StaticText::finish_typing()
{
    // typing stays on, so later update_typing calls keep adding past the end.
    impl_->revealed = static_cast<std::int32_t>(impl_->spot.get_text().size());
    apply_typing_();
}

bool StaticText::is_typing() const { return impl_->typing; }
int StaticText::get_revealed_count() const { return impl_->revealed; }
float StaticText::get_typing_fraction() const { return impl_->fraction; }

void StaticText::restart_typing_()
{
    // Clears the clock and the count; set_text calls this only while typing is on.
    impl_->elapsed = impl_->fraction = 0;
    impl_->revealed = 0;
    impl_->partial_step = impl_->characters_per_step;
    apply_typing_();
}

void StaticText::apply_typing_()
{
    impl_->spot.set_visible_count(impl_->revealed);
    impl_->spot.set_fade(impl_->partial_step, impl_->fraction);
}

}  // namespace velto::kit
