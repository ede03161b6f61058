#pragma once
// The application's cursor shapes: the system cursor for each cursor kind the widgets choose,
// and the two hand cursors the application draws itself.
#include "platform/win32/input/cursors.h"

#include <array>
#include <cstdint>

namespace Kit {

// Cursor kinds chosen by widgets; kinds at or above CURSOR_KIND_COUNT show the arrow.
enum CursorKind {
    CURSOR_POINTER = 0,
    CURSOR_HAND = 1,
    CURSOR_DRAGGING = 2,
    CURSOR_TEXT = 3,
    CURSOR_CIRCLE_SLASH = 4,
    CURSOR_SIZEALL = 5,
    CURSOR_SIZENESW = 6,
    CURSOR_SIZENS = 7,
    CURSOR_SIZENWSE = 8,
    CURSOR_SIZEWE = 9,
    CURSOR_WAIT = 10,
    CURSOR_NONE = 11,
    CURSOR_CUSTOM = 12,
    CURSOR_KIND_COUNT = 13
};

// 32 x 32 monochrome masks, rows of 4 bytes, most significant bit first.
struct CursorMasks {
    int hot_x = 0, hot_y = 0;
    std::array<std::uint8_t, 128> and_mask{}, xor_mask{};
};
const CursorMasks& HandCursorMasks();
const CursorMasks& DraggingCursorMasks();
HCURSOR CreateCursorFromMasks(const CursorMasks& masks);

// The cursor to show for a kind when no image is drawn for it: a system cursor, the hand or the
// dragging cursor, or null (no cursor) for kinds 11 and 12.
HCURSOR CursorForKind(int kind, HCURSOR hand, HCURSOR dragging);

}  // namespace Kit
