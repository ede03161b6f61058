#pragma once
// Mouse cursors: the system's shapes by id, monochrome cursors made from AND/XOR masks, the
// current cursor and the cursor display count, over SDL cursors. Handles stay valid without a
// video subsystem (headless runs); the SDL cursor is made when the cursor is first shown.
#include "platform/win32/windows_types.h"

#include <cstdint>
#include <vector>

struct HCURSOR__;
typedef HCURSOR__* HCURSOR;
typedef void* HINSTANCE;

// System cursor ids (resource numbers, passed where a name would be).
#define MAKEINTRESOURCEA(id) (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id))))
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)

// A system cursor (instance null, one of the IDC_ ids); null for an unknown id. The same id
// always gives the same handle.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR id);
// A monochrome cursor: `and_mask` and `xor_mask` hold `height` rows of `width` bits, most
// significant bit first, rows padded to 16 bits. AND 1 XOR 0 transparent, AND 0 XOR 0 black,
// AND 0 XOR 1 white, AND 1 XOR 1 inverted.
HCURSOR CreateCursor(HINSTANCE instance, int hot_x, int hot_y, int width, int height, const void* and_mask,
                     const void* xor_mask);
// Frees a cursor made by CreateCursor; the current cursor cannot be destroyed.
BOOL DestroyCursor(HCURSOR cursor);
// Makes the cursor current (null: no cursor) and returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Raises (TRUE) or lowers the display count and returns it; the cursor shows while it is >= 0.
int ShowCursor(BOOL show);

namespace platform {

// What a cursor handle holds (tests and diagnostics).
struct CursorInfo {
    bool valid = false;
    int system_id = 0;  // IDC_ number, 0 for a made cursor
    int hot_x = 0, hot_y = 0, width = 0, height = 0;
    std::vector<std::uint8_t> and_mask, xor_mask;  // as given to CreateCursor
};
CursorInfo cursor_info(HCURSOR cursor);

// One mask pixel as SDL wants it: data and mask bits (SDL_CreateCursor), from the AND/XOR bits.
inline void windows_to_sdl_cursor_bit(bool and_bit, bool xor_bit, bool& data, bool& mask)
{
    data = and_bit == xor_bit;
    mask = !and_bit;
}

}  // namespace platform
