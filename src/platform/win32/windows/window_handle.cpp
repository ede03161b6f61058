/*
 * Keeps one heap-allocated handle per registered SDL window in a mutex-guarded map keyed by the
 * SDL window, so a handle keeps the same address until it is unregistered. Lookups by SDL window
 * use the map's key, while lookups by handle scan every entry. A single closing listener, stored
 * atomically, is what window_closing calls.
 */
#include "platform/win32/windows/window_handle.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

struct HWND__ {
    SDL_Window* window;
};

namespace platform {
namespace {

struct HandleTable {
    std::mutex mutex;
    std::map<SDL_Window*, std::unique_ptr<HWND__>> by_window;
};

HandleTable& table()
{
    static HandleTable t;
    return t;
}

// Null until set_window_closing_listener is called, and window_closing does nothing while it is
// null.
std::atomic<WindowClosingListener> g_closing_listener{nullptr};

}  // namespace

HWND register_sdl_window(SDL_Window* window)
{
    if (!window)
        return nullptr;
    auto& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    // operator[] inserts an empty slot the first time a window is seen, so registering the same
    // window again returns the existing handle instead of making a new one.
    auto& slot = t.by_window[window];
    if (!slot)
        slot.reset(new HWND__{window});
    return slot.get();
}

void unregister_window(HWND hwnd)
{
    if (!hwnd)
        return;
    auto& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (auto it = t.by_window.begin(); it != t.by_window.end(); ++it) {
        // Erasing the entry frees the handle record, and the loop returns at once because the
        // iterator is no longer usable.
        if (it->second.get() == hwnd) {
            t.by_window.erase(it);
            return;
        }
    }
}

SDL_Window* sdl_window_of(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    auto& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (auto& [window, handle] : t.by_window)
        if (handle.get() == hwnd)
            return window;
    return nullptr;
}

HWND hwnd_of(SDL_Window* window)
{
    auto& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.by_window.find(window);
    return it == t.by_window.end() ? nullptr : it->second.get();
}

void set_window_closing_listener(WindowClosingListener listener) { g_closing_listener = listener; }

void window_closing(SDL_Window* window)
{
    if (WindowClosingListener listener = g_closing_listener.load(); listener && window)
        listener(window);
}

}  // namespace platform
