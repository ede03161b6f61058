/*
 * Keeps Win32-style memory blocks under clipboard formats in one process-wide state guarded by one
 * mutex. A block from GlobalAlloc belongs to the caller until SetClipboardData puts it in the
 * format map. OpenClipboard refills that map from SDL's text. CloseClipboard writes the text back
 * only if something changed, then frees every held block, so a handle from GetClipboardData is
 * usable only until the close. EmptyClipboard, SetClipboardData, GetClipboardData and
 * CloseClipboard fail while the clipboard is closed, and a second OpenClipboard fails while it is
 * open.
 */
#include "platform/win32/shell/clipboard.h"

#include "platform/win32/windows/window_state.h"

#include <SDL.h>

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

struct Block {
    std::vector<unsigned char> bytes;
};

struct Clipboard {
    std::mutex mutex;
    std::set<Block*> blocks;  // every live block, for checking handles
    bool open = false;
    // Set by EmptyClipboard and SetClipboardData; a clipboard that was only read leaves SDL's text
    // untouched at close.
    bool changed = false;
    // One block may stand under several formats, as the narrow text does under CF_TEXT and
    // CF_OEMTEXT after opening.
    std::map<UINT, Block*> data;
};

Clipboard& clipboard()
{
    static Clipboard c;
    return c;
}

Block* live(Clipboard& c, HGLOBAL handle)
{
    auto* block = static_cast<Block*>(handle);
    // The handle is checked against the set before use, so a freed or foreign pointer yields null
    // instead of being dereferenced.
    return c.blocks.count(block) ? block : nullptr;
}

Block* make_block(Clipboard& c, std::size_t bytes)
{
    auto* block = new Block{std::vector<unsigned char>(bytes, 0)};
    c.blocks.insert(block);
    return block;
}

// Frees the blocks held under every format; a block standing under several is freed once.
void drop_data(Clipboard& c)
{
    std::set<Block*> held;
    for (auto& [format, block] : c.data)
        held.insert(block);
    for (Block* block : held) {
        c.blocks.erase(block);
        delete block;
    }
    c.data.clear();
}

void load_from_sdl(Clipboard& c)
{
    if (!SDL_HasClipboardText())
        return;
    char* utf8 = SDL_GetClipboardText();
    if (!utf8)
        return;
    const std::size_t length = std::strlen(utf8);
    // The zero-filled block has one byte more than the text, so copying length bytes leaves a
    // terminator; the wide block likewise keeps one zero unit.
    Block* narrow = make_block(c, length + 1);
    std::memcpy(narrow->bytes.data(), utf8, length);
    const std::wstring wide = platform::win32::from_utf8(utf8);
    SDL_free(utf8);
    Block* units = make_block(c, (wide.size() + 1) * sizeof(WCHAR));
    std::memcpy(units->bytes.data(), wide.c_str(), wide.size() * sizeof(WCHAR));
    c.data[CF_TEXT] = narrow;
    c.data[CF_OEMTEXT] = narrow;
    c.data[CF_UNICODETEXT] = units;
}

// The clipboard's text as UTF-8: the wide form when present, else the narrow one.
std::string text_of(Clipboard& c)
{
    if (auto it = c.data.find(CF_UNICODETEXT); it != c.data.end()) {
        const auto& bytes = it->second->bytes;
        std::wstring wide(bytes.size() / sizeof(WCHAR), L'\0');
        std::memcpy(wide.data(), bytes.data(), wide.size() * sizeof(WCHAR));
        // Cuts at the first zero unit; the size is rounded down to whole units, so an odd trailing
        // byte is ignored.
        wide.resize(std::wcslen(wide.c_str()));
        return platform::win32::to_utf8(wide);
    }
    if (auto it = c.data.find(CF_TEXT); it != c.data.end()) {
        const auto* text = reinterpret_cast<const char*>(it->second->bytes.data());
        // strnlen keeps the scan inside the block when no zero is stored.
        return std::string(text, strnlen(text, it->second->bytes.size()));
    }
    return std::string();
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, std::size_t bytes)
{
    Clipboard& c = clipboard();
    std::lock_guard lock(c.mutex);
    return make_block(c, bytes);
}

void* GlobalLock(HGLOBAL handle)
{
    Clipboard& c = clipboard();
    std::lock_guard lock(c.mutex);
    Block* block = live(c, handle);
    return block ? block->bytes.data() : nullptr;
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    Clipboard& c = clipboard();
    std::lock_guard lock(c.mutex);
    return live(c, handle) ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    Clipboard& c = clipboard();
    std::lock_guard lock(c.mutex);
    Block* block = live(c, handle);
    if (!block)
        return handle;
    // Every format entry naming the block is removed, so no entry is left pointing at freed
    // memory.
    for (auto it = c.data.begin(); it != c.data.end();)
        it = it->second == block ? c.data.erase(it) : std::next(it);
    c.blocks.erase(block);
    delete block;
    return nullptr;
}

std::size_t GlobalSize(HGLOBAL handle)
{
    Clipboard& c = clipboard();
    std::lock_guard lock(c.mutex);
    Block* block = live(c, handle);
    return block ? block->bytes.size() : 0;
}

BOOL OpenClipboard(HWND)
{
    if (!platform::win32::ensure_video())
        return FALSE;
    Clipboard& c = clipboard();
    std::lock_guard lock(c.mutex);
    if (c.open)
        return FALSE;
    c.open = true;
    c.changed = false;
    drop_data(c);
    load_from_sdl(c);
    return TRUE;
}

BOOL EmptyClipboard()
{
    Clipboard& c = clipboard();
    std::lock_guard lock(c.mutex);
    if (!c.open)
        return FALSE;
    drop_data(c);
    c.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    Clipboard& c = clipboard();
    std::lock_guard lock(c.mutex);
    Block* block = live(c, data);
    if (!c.open || !block)
        return nullptr;
    auto it = c.data.find(format);
    // The old block is freed only when no other format still holds it. Setting CF_TEXT after
    // opening keeps the shared narrow block alive under CF_OEMTEXT, and setting the same block
    // again frees nothing.
    if (it != c.data.end() && it->second != block) {
        Block* old = it->second;
        c.data.erase(it);
        bool still_held = false;
        for (auto& [other, held] : c.data)
            still_held = still_held || held == old;
        if (!still_held) {
            c.blocks.erase(old);
            delete old;
        }
    }
    c.data[format] = block;
    c.changed = true;
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    Clipboard& c = clipboard();
    std::lock_guard lock(c.mutex);
    if (!c.open)
        return nullptr;
    auto it = c.data.find(format);
    return it == c.data.end() ? nullptr : it->second;
}

BOOL CloseClipboard()
{
    Clipboard& c = clipboard();
    std::lock_guard lock(c.mutex);
    if (!c.open)
        return FALSE;
    // After EmptyClipboard with nothing set, text_of gives an empty string, so SDL's clipboard
    // becomes empty text.
    if (c.changed)
        SDL_SetClipboardText(text_of(c).c_str());
    drop_data(c);
    c.open = false;
    c.changed = false;
    return TRUE;
}
