#include "petalines/ui/text_tooltips.h"

namespace velto::petalines {

namespace {

TextTooltipMakers& makers()
{
    static TextTooltipMakers installed;
    return installed;
}

}  // namespace

void set_text_tooltip_makers(const TextTooltipMakers& new_makers) { makers() = new_makers; }

boost::shared_ptr<velto::kit::Tooltip> make_text_tooltip(const std::string& style, const std::wstring& text)
{
    if (!makers().tooltip)
        return {};
    return makers().tooltip(style, text);
}

TextBalloon make_text_balloon(const std::string& style, const std::wstring& text, int wrap_width)
{
    if (!makers().balloon)
        return {};
    return makers().balloon(style, text, wrap_width);
}

}  // namespace velto::petalines
