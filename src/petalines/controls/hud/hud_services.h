#pragma once
// What the in-game controls ask of the application and the GUI layer, behind one narrow seam:
// playing a sound of the game, making the framed tooltips and balloons, the window's size, the
// application cursor and the system pointer. Each service has a default that goes to the running
// application; tests and the game screen may plug in their own.
#include "velto/kit/gui/control.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <optional>
#include <string>

namespace velto::petalines::hud {

using TooltipPtr = boost::shared_ptr<kit::Tooltip>;

// Plays "data/sounds" + key once, not looped, or hands the key to the sink when one is set.
using SoundSink = boost::function<void(const std::string& key)>;
void play_sound(const std::string& key);
void set_sound_sink(SoundSink sink);

// A framed tooltip of the style path around a wrapped text, or around a content control: the GUI
// layer's tooltips, unless makers of one's own are set (tests catch the texts that way).
using TextTooltipMaker = boost::function<TooltipPtr(const std::string& style, const std::wstring& text)>;
using ContentTooltipMaker =
    boost::function<TooltipPtr(const std::string& style, const boost::shared_ptr<kit::Control>& content)>;
void set_tooltip_makers(TextTooltipMaker text, ContentTooltipMaker content);
TooltipPtr make_text_tooltip(const std::string& style, const std::wstring& text);
TooltipPtr make_content_tooltip(const std::string& style, const boost::shared_ptr<kit::Control>& content);

// The application window's client size; 800 x 600 without an application.
math::Dimensions2<int> window_size();
// 0 the pointer, 1 the hand.
void set_cursor_kind(int kind);
int cursor_kind();

// The pointer where the widget manager last saw it, in the game's coordinates (those of
// window_size); empty when it is outside the game or there is no application.
using PointerReader = boost::function<std::optional<math::Point2<int>>()>;
std::optional<math::Point2<int>> pointer_position();
void set_pointer_reader(PointerReader reader);

}  // namespace velto::petalines::hud
