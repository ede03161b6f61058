#include "petalines/ui/text_tooltips.h"

#include "velto/kit/gui/tooltips/text_tooltip.h"

namespace velto::petalines {

boost::shared_ptr<velto::kit::Tooltip> make_text_tooltip(const std::string& style, const std::wstring& text)
{
    return velto::kit::TextTooltip::create(style, text);
}

TextBalloon make_text_balloon(const std::string& style, const std::wstring& text, int wrap_width)
{
    // Made with no text and given it afterwards, so a text that happens to be a key of the skin's
    // texts still shows as it stands.
    const boost::shared_ptr<velto::kit::TextTooltip> balloon = velto::kit::TextTooltip::create(style, std::wstring());
    balloon->set_wrap_width(wrap_width);
    balloon->set_text(text);
    return {balloon, balloon->get_padding_left()};
}

}  // namespace velto::petalines
