#pragma once
// How the game's controls get their text tooltips and hint balloons: through makers that the
// application installs from the GUI layer's text tooltips, so the controls need nothing of the
// tooltip classes but their name. Without an installed maker a control has no tooltip and no
// balloon is shown.
//
//   set_text_tooltip_makers({make_tooltip, make_balloon});       // once, at start-up
//   control.set_tooltip(make_text_tooltip("root/tooltips/tooltip", text));
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace velto::kit {
class Control;
class Tooltip;
}  // namespace velto::kit

namespace velto::petalines {

// A framed text shown as a control of its own, with the frame's left padding that placements
// take into account.
struct TextBalloon {
    boost::shared_ptr<velto::kit::Control> control;
    int padding_left = 0;
};

struct TextTooltipMakers {
    // A text tooltip of the frame style with the text.
    boost::function<boost::shared_ptr<velto::kit::Tooltip>(const std::string& style, const std::wstring& text)> tooltip;
    // A text tooltip of the frame style, wrapped at the width, with the text, laid out.
    boost::function<TextBalloon(const std::string& style, const std::wstring& text, int wrap_width)> balloon;
};

void set_text_tooltip_makers(const TextTooltipMakers& makers);
// Empty without a maker.
boost::shared_ptr<velto::kit::Tooltip> make_text_tooltip(const std::string& style, const std::wstring& text);
TextBalloon make_text_balloon(const std::string& style, const std::wstring& text, int wrap_width);

}  // namespace velto::petalines
