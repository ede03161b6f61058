/*
 * Builds a tooltip around one StaticText: the constructor picks the text, font and colour from the
 * skin, and layout sizes both the content and the tooltip. Each setter of the text, wrap width or
 * extra paddings runs layout again, so the tooltip's size follows. Select presses are claimed in
 * test_event and acted on in process_event only when a click callback is set and the press hits.
 */
#include "velto/kit/gui/tooltips/text_tooltip.h"

#include "kit/app/kit_app_base.h"
#include "velto/files/file.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/static_text.h"
#include "velto/kit/gui/spots/text_spot.h"

#include <boost/make_shared.hpp>

namespace velto::kit {

namespace {

// The application's width; the screen size outside an application.
int application_width() { return Kit::kit_app_instance ? Kit::kit_app_instance->mWidth : screen_size().first; }

}  // namespace

struct TextTooltip::_Impl_ {
    TextTooltip* owner;
    boost::shared_ptr<StaticText> content;
    // Added inside the skin's paddings on each side.
    int extra_left = 0, extra_top = 0, extra_right = 0, extra_bottom = 0;
    int wrap_width = 0;
    ClickCallback click;
};

TextTooltip::TextTooltip(const std::string& skin_path, const std::wstring& text)
    : TextTooltip(skin_path, boost::shared_ptr<Kit::Font>(), text)
{}

TextTooltip::TextTooltip(const std::string& skin_path, const boost::shared_ptr<Kit::Font>& font,
                         const std::wstring& text)
    : Tooltip(skin_path, common_property_manager_id), impl_(std::make_unique<_Impl_>())
{
    impl_->owner = this;
    impl_->content = boost::make_shared<StaticText>();
    impl_->content->set_position({get_padding_left(), get_padding_top()});
    Skin* s = skin();
    std::wstring shown = text;
    // An empty text shows the skin's text at the path plus "/text", or nothing without a skin. A
    // passed text is turned into a multibyte key: if the skin has a text under that key, that text
    // is shown; otherwise the passed text is shown as it is.
    if (text.empty()) {
        shown = s ? s->text(skin_path + "/text") : std::wstring();
    } else if (s) {
        std::string key;
        wide_to_multibyte(text.c_str(), key);
        if (s->text_exists(key))
            shown = s->text(key);
    }
    impl_->content->set_text(shown);
    // A passed font wins, then the skin's font at "/font"; with neither, the font stays null.
    impl_->content->set_font(font ? font : (s ? s->find_font(skin_path + "/font") : boost::shared_ptr<Kit::Font>()));
    // The colour comes only from the skin; without one, the content keeps its own colour.
    if (s)
        impl_->content->set_color(s->color(skin_path + "/text"));
    // Layout runs last, since wrapping measures with the text and font just set.
    layout();
}

TextTooltip::~TextTooltip() = default;

boost::shared_ptr<TextTooltip> TextTooltip::create(const std::string& skin_path, const std::wstring& text)
{
    return boost::make_shared<TextTooltip>(skin_path, text);
}

boost::shared_ptr<TextTooltip> TextTooltip::create(const std::string& skin_path,
                                                   const boost::shared_ptr<Kit::Font>& font, const std::wstring& text)
{
    return boost::make_shared<TextTooltip>(skin_path, font, text);
}

void TextTooltip::test_event(TestResult& result, const events::Event& event)
{
    // Claims every select press, hit or not, with or without a callback; process_event does the
    // filtering.
    if (dynamic_cast<const SelectPressEvent*>(&event))
        result.set(1);
}

void TextTooltip::process_event(ProcessResult& result, const events::Event& event)
{
    const auto* press = dynamic_cast<const SelectPressEvent*>(&event);
    // Presses that are already consumed, a missing callback and presses outside the tooltip are
    // all left alone.
    if (!press || press->is_consumed() || !impl_->click || !hit_test(press->get_position()))
        return;
    result.set(1);
    impl_->click();
}

void TextTooltip::layout()
{
    _Impl_& m = *impl_;
    // Example: an application 1200 wide wraps at 400.
    const int wrap = m.wrap_width != 0 ? m.wrap_width : application_width() / 3;
    // The height starts at 0; fit_text then gives the content the size of its laid-out text at
    // this width.
    m.content->set_dimensions({wrap, 0});
    m.content->fit_text();
    Tooltip::set_target(m.content);
    // The content sits inside the paddings plus the extra paddings.
    m.content->set_position({get_padding_left() + m.extra_left, get_padding_top() + m.extra_top});
    const math::Dimensions2<int> size = m.content->get_dimensions();
    // Example: content 200 by 40, paddings of 5 on every side and an extra left of 3 give 213 by
    // 50.
    set_dimensions({size.width + get_padding_left() + m.extra_left + get_padding_right() + m.extra_right,
                    size.height + get_padding_top() + m.extra_top + get_padding_bottom() + m.extra_bottom});
}

void TextTooltip::set_text(const std::wstring& text)
{
    // Unlike the constructor, this does no skin text lookup: the text goes to the content as
    // given.
    impl_->content->set_text(text);
    layout();
}

std::wstring TextTooltip::get_text() const { return impl_->content->spot().get_text(); }

void TextTooltip::set_wrap_width(int width)
{
    impl_->wrap_width = width;
    layout();
}

void TextTooltip::set_extra_padding(int left, int top, int right, int bottom)
{
    impl_->extra_left = left;
    impl_->extra_top = top;
    impl_->extra_right = right;
    impl_->extra_bottom = bottom;
    layout();
}

// Layout does not run again; the callback is used from the next press.
void TextTooltip::set_on_click(const ClickCallback& callback) { impl_->click = callback; }

}  // namespace velto::kit
