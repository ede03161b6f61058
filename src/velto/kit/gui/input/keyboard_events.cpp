/*
 * Answers modifier queries from the shared input state, checking Shift, Control, Alt (VK_MENU) and
 * both Windows keys. The overload taking KeyModifiers tests only the flagged modifiers, and any
 * one of them being down is enough.
 */
#include "velto/kit/gui/input/keyboard_events.h"

#include "platform/win32/input/virtual_keys.h"

namespace velto::kit {

bool KeyboardEvent::is_modifier_down() const
{
    return is_key_down(VK_SHIFT) || is_key_down(VK_CONTROL) || is_key_down(VK_MENU) || is_key_down(VK_LWIN) ||
           is_key_down(VK_RWIN);
}

bool KeyboardEvent::is_modifier_down(const KeyModifiers& modifiers) const
{
    return (modifiers.shift && is_key_down(VK_SHIFT)) || (modifiers.control && is_key_down(VK_CONTROL)) ||
           (modifiers.alt && is_key_down(VK_MENU)) ||
           (modifiers.windows && (is_key_down(VK_LWIN) || is_key_down(VK_RWIN)));
}

}  // namespace velto::kit
