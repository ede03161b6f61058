#pragma once
// The game's text tooltips and hint balloons: the GUI layer's text tooltips in the game's frame
// styles.
//
//   control.set_tooltip(make_text_tooltip("root/tooltips/tooltip", text));
//   const TextBalloon hint = make_text_balloon("root/tooltips/baloon", text, 300);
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

// A text tooltip of the frame style with the text, or with the skin text the text names.
boost::shared_ptr<velto::kit::Tooltip> make_text_tooltip(const std::string& style, const std::wstring& text);
// A text tooltip of the frame style, wrapped at the width, showing the text as it stands; laid out.
TextBalloon make_text_balloon(const std::string& style, const std::wstring& text, int wrap_width);

}  // namespace velto::petalines
