#include "petalines/ui/text_tooltips.h"

#include "velto/kit/gui/tooltips/text_tooltip.h"

namespace velto::petalines {

boost::shared_ptr<velto::kit::Tooltip> make_text_tooltip(const std::string& style, const std::wstring& text)
{
    return velto::kit::TextTooltip::create(style, text);
}

TextBalloon make_text_balloon(const std::string& style, const std::wstring& text, int wrap_width)
{
    // Made with a blank and given the text afterwards, so a text that happens to be a key of the
    // skin's texts still shows as it stands; an empty text would have the style's own text looked up,
    // which balloons have none of.
    const boost::shared_ptr<velto::kit::TextTooltip> balloon = velto::kit::TextTooltip::create(style, L" ");
    balloon->set_wrap_width(wrap_width);
    balloon->set_text(text);
    return {balloon, balloon->get_padding_left()};
}

}  // namespace velto::petalines
