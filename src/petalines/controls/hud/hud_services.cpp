/*
 * Keeps the replaceable hud services in one function-local static, built on first use. Each
 * service first checks whether a replacement is set and otherwise falls back to the running
 * application or the GUI layer's own tooltips. Passing an empty boost::function to a setter
 * restores the default, because an empty function tests false.
 */
#include "petalines/controls/hud/hud_services.h"

#include "kit/app/kit_app_base.h"
#include "kit/widgets/widget_manager.h"
#include "petalines/board/board_manager.h"
#include "petalines/ui/text_tooltips.h"
#include "platform/win32/input/input.h"
#include "platform/win32/windows/window.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/tooltips/tooltip.h"

#include <boost/make_shared.hpp>

namespace velto::petalines::hud {

namespace {

struct Services {
    SoundSink sounds;
    TextTooltipMaker text_tooltips;
    ContentTooltipMaker content_tooltips;
    PointerReader pointer;
    int cursor_kind = 0;
};

Services& services()
{
    static Services instance;
    return instance;
}

}  // namespace

void play_sound(const std::string& key)
{
    // With no sink set, the key goes straight to the game's own sound playback.
    if (services().sounds)
        services().sounds(key);
    else
        play_game_sound(key);
}

void set_sound_sink(SoundSink sink) { services().sounds = std::move(sink); }

void set_tooltip_makers(TextTooltipMaker text, ContentTooltipMaker content)
{
    services().text_tooltips = std::move(text);
    services().content_tooltips = std::move(content);
}

TooltipPtr make_text_tooltip(const std::string& style, const std::wstring& text)
{
    if (services().text_tooltips)
        return services().text_tooltips(style, text);
    // With no text maker set, this calls the petalines namespace's own text tooltip maker, not
    // this function again.
    return petalines::make_text_tooltip(style, text);
}

TooltipPtr make_content_tooltip(const std::string& style, const boost::shared_ptr<kit::Control>& content)
{
    if (services().content_tooltips)
        return services().content_tooltips(style, content);
    return boost::make_shared<kit::Tooltip>(style, content, kit::common_property_manager_id);
}

math::Dimensions2<int> window_size()
{
    if (Kit::kit_app_instance)
        return {Kit::kit_app_instance->mWidth, Kit::kit_app_instance->mHeight};
    // Without an application the fallback size is returned, so layout code can still run, for
    // example in tests.
    return {800, 600};
}

void set_cursor_kind(int kind)
{
    // The kind is recorded even without an application, so cursor_kind reports the last request
    // either way.
    services().cursor_kind = kind;
    if (Kit::kit_app_instance)
        Kit::kit_app_instance->SetCursorKind(kind);
}

int cursor_kind() { return services().cursor_kind; }

std::optional<math::Point2<int>> pointer_position()
{
    // A reader that is set replaces the widget manager lookup entirely, including its empty
    // result.
    if (services().pointer)
        return services().pointer();
    // The pointer as the widgets last saw it, in the game's coordinates: the live input and a
    // demo replay move it alike, where the system pointer is neither recorded nor replayed.
    if (!Kit::kit_app_instance || !Kit::kit_app_instance->mWidgetManager)
        return std::nullopt;
    const Kit::WidgetManager& widgets = *Kit::kit_app_instance->mWidgetManager;
    // When the pointer has left the game area the result is empty, not the stale last position.
    if (!widgets.mMouseIn)
        return std::nullopt;
    return math::Point2<int>{widgets.mLastMouseX, widgets.mLastMouseY};
}

void set_pointer_reader(PointerReader reader) { services().pointer = std::move(reader); }

}  // namespace velto::petalines::hud
