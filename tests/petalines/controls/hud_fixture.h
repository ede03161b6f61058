#pragma once
// Helpers of the in-game control tests: the sounds the controls play and the tooltip texts they
// make, caught for the length of a test, and pointer events as the input processor sends them.
#include "petalines/controls/hud/hud_services.h"
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/input/input.h"

#include <optional>
#include <string>
#include <vector>

namespace hud_fixture {

struct Caught {
    std::vector<std::string> sounds;
    std::vector<std::wstring> tooltip_texts;
    int content_tooltips = 0;
    std::optional<velto::math::Point2<int>> pointer;

    Caught()
    {
        namespace hud = velto::petalines::hud;
        hud::set_sound_sink([this](const std::string& key) { sounds.push_back(key); });
        hud::set_tooltip_makers(
            [this](const std::string&, const std::wstring& text) {
                tooltip_texts.push_back(text);
                return hud::TooltipPtr();
            },
            [this](const std::string&, const boost::shared_ptr<velto::kit::Control>&) {
                ++content_tooltips;
                return hud::TooltipPtr();
            });
        hud::set_pointer_reader([this] { return pointer; });
    }
    ~Caught()
    {
        namespace hud = velto::petalines::hud;
        hud::set_sound_sink({});
        hud::set_tooltip_makers({}, {});
        hud::set_pointer_reader({});
        hud::set_cursor_kind(0);
    }
    Caught(const Caught&) = delete;
    Caught& operator=(const Caught&) = delete;
};

// Sends the event of the kind at the point to the control; whether the control handled it.
template <class Event, class Target>
bool send(Target& control, const velto::math::Point2<int>& at)
{
    velto::kit::Input input;
    input.set_position(at);
    velto::kit::ProcessResult result;
    if constexpr (std::is_same_v<Event, velto::kit::PositionEvent>)
        control.process_event(result, Event(input, {0, 0}));
    else
        control.process_event(result, Event(input));
    return static_cast<bool>(result);
}

}  // namespace hud_fixture
