/*
 * Keeps cursor objects behind HCURSOR handles and shows the chosen one through SDL. A handle is a
 * Cursor's address, honoured only while it is in the shared set, so a destroyed or foreign handle
 * reads as null without being dereferenced. System cursors are made once per id and kept for the
 * process. Made cursors copy their masks and are freed by DestroyCursor. The SDL cursor is built
 * when first shown with SDL video running, and all state sits behind one recursive mutex.
 */
#include "platform/win32/input/cursors.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace {

struct Cursor {
    platform::CursorInfo info;
    SDL_Cursor* sdl = nullptr;
    // Set only after a build was attempted with video running, so a failed build is not retried on
    // every apply.
    bool sdl_tried = false;
};

struct Cursors {
    std::recursive_mutex mutex;
    std::map<int, Cursor*> system;  // never freed: system cursors live as long as the process
    std::set<Cursor*> all;
    Cursor* current = nullptr;
    // This is a show counter starting at 0, and the cursor is visible while it is 0 or above. Two
    // ShowCursor(FALSE) calls need two ShowCursor(TRUE) calls to show it again.
    int display_count = 0;
};

Cursors& cursors()
{
    static Cursors c;
    return c;
}

Cursor* lookup(Cursors& c, HCURSOR handle)
{
    auto* cursor = reinterpret_cast<Cursor*>(handle);
    return c.all.count(cursor) ? cursor : nullptr;
}

SDL_SystemCursor sdl_shape(int id)
{
    switch (id) {
    case 32513:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514:
        return SDL_SYSTEM_CURSOR_WAIT;
    case 32515:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32642:
        return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643:
        return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644:
        return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645:
        return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646:
        return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648:
        return SDL_SYSTEM_CURSOR_NO;
    case 32649:
        return SDL_SYSTEM_CURSOR_HAND;
    // Known ids with no case here, 32512 among them, take the arrow shape.
    default:
        return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// The SDL cursor, made on first use once SDL video runs. Null without video.
SDL_Cursor* sdl_cursor_of(Cursor& cursor)
{
    if (cursor.sdl || cursor.sdl_tried || !SDL_WasInit(SDL_INIT_VIDEO))
        return cursor.sdl;
    cursor.sdl_tried = true;
    const platform::CursorInfo& info = cursor.info;
    if (info.system_id) {
        cursor.sdl = SDL_CreateSystemCursor(sdl_shape(info.system_id));
        return cursor.sdl;
    }
    // Source rows are padded to 16-bit words and SDL rows only to bytes. Width 20 gives 4 source
    // bytes and 3 destination bytes per row, and bit x is 0x80>>(x%8) in both.
    const int row_bytes = (info.width + 15) / 16 * 2;  // Windows rows
    const int sdl_row_bytes = (info.width + 7) / 8;
    std::vector<Uint8> data(static_cast<std::size_t>(sdl_row_bytes * info.height));
    std::vector<Uint8> mask(data.size());
    for (int y = 0; y < info.height; ++y)
        for (int x = 0; x < info.width; ++x) {
            const std::size_t src = static_cast<std::size_t>(y * row_bytes + x / 8);
            const std::size_t dst = static_cast<std::size_t>(y * sdl_row_bytes + x / 8);
            const int bit = 0x80 >> (x % 8);
            bool d = false, m = false;
            platform::windows_to_sdl_cursor_bit(info.and_mask[src] & bit, info.xor_mask[src] & bit, d, m);
            if (d)
                data[dst] |= static_cast<Uint8>(bit);
            if (m)
                mask[dst] |= static_cast<Uint8>(bit);
        }
    cursor.sdl = SDL_CreateCursor(data.data(), mask.data(), info.width, info.height, info.hot_x, info.hot_y);
    return cursor.sdl;
}

// Shows the current cursor through SDL when video runs.
void apply(Cursors& c)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    // The cursor is hidden when none is current or the counter is negative. If no SDL cursor can
    // be made, SDL_SetCursor is skipped and only visibility changes.
    const bool visible = c.current && c.display_count >= 0;
    if (visible)
        if (SDL_Cursor* sdl = sdl_cursor_of(*c.current))
            SDL_SetCursor(sdl);
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR id)
{
    const auto number = reinterpret_cast<std::uintptr_t>(id);
    // Only an integer id in 1..0xFFFF with no instance is served.
    if (instance || number == 0 || number > 0xFFFF)
        return nullptr;
    static const std::set<int> known = {32512, 32513, 32514, 32515, 32642, 32643, 32644, 32645, 32646, 32648, 32649};
    if (!known.count(static_cast<int>(number)))
        return nullptr;
    Cursors& c = cursors();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    // The slot is bound by reference, so the first load of an id fills it and later loads return
    // the same handle.
    Cursor*& cursor = c.system[static_cast<int>(number)];
    if (!cursor) {
        cursor = new Cursor;
        cursor->info.valid = true;
        cursor->info.system_id = static_cast<int>(number);
        c.all.insert(cursor);
    }
    return reinterpret_cast<HCURSOR>(cursor);
}

HCURSOR CreateCursor(HINSTANCE, int hot_x, int hot_y, int width, int height, const void* and_mask, const void* xor_mask)
{
    if (width <= 0 || height <= 0 || width > 256 || height > 256 || !and_mask || !xor_mask)
        return nullptr;
    // The mask size follows the padded row stride, so 20x20 reads 4*20=80 bytes from each caller
    // buffer.
    const std::size_t bytes = static_cast<std::size_t>((width + 15) / 16 * 2 * height);
    auto* cursor = new Cursor;
    platform::CursorInfo& info = cursor->info;
    info.valid = true;
    info.hot_x = hot_x;
    info.hot_y = hot_y;
    info.width = width;
    info.height = height;
    info.and_mask.assign(static_cast<const std::uint8_t*>(and_mask),
                         static_cast<const std::uint8_t*>(and_mask) + bytes);
    info.xor_mask.assign(static_cast<const std::uint8_t*>(xor_mask),
                         static_cast<const std::uint8_t*>(xor_mask) + bytes);
    Cursors& c = cursors();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    c.all.insert(cursor);
    return reinterpret_cast<HCURSOR>(cursor);
}

BOOL DestroyCursor(HCURSOR handle)
{
    Cursors& c = cursors();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    Cursor* cursor = lookup(c, handle);
    // Refusing the current cursor keeps c.current from pointing at freed memory.
    if (!cursor || cursor->info.system_id || cursor == c.current)
        return FALSE;
    c.all.erase(cursor);
    if (cursor->sdl)
        SDL_FreeCursor(cursor->sdl);
    delete cursor;
    return TRUE;
}

HCURSOR SetCursor(HCURSOR handle)
{
    Cursors& c = cursors();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    Cursor* previous = c.current;
    // A handle not in the set becomes null, which hides the cursor.
    c.current = handle ? lookup(c, handle) : nullptr;
    apply(c);
    return reinterpret_cast<HCURSOR>(previous);
}

HCURSOR GetCursor()
{
    Cursors& c = cursors();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    return reinterpret_cast<HCURSOR>(c.current);
}

int ShowCursor(BOOL show)
{
    Cursors& c = cursors();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    c.display_count += show ? 1 : -1;
    apply(c);
    return c.display_count;
}

namespace platform {

CursorInfo cursor_info(HCURSOR handle)
{
    Cursors& c = cursors();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    Cursor* cursor = lookup(c, handle);
    // Returns a copy, so nothing refers into the shared state once the lock is released.
    return cursor ? cursor->info : CursorInfo{};
}

}  // namespace platform
