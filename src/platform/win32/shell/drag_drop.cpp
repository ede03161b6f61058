/*
 * Replays SDL's after-the-fact drop events as an OLE-style drag on a window's registered drop
 * target. DropState, behind one mutex, holds the OLE count, the registered targets, the windows
 * that accept files, and the drop being collected between SDL_DROPBEGIN and SDL_DROPCOMPLETE.
 * handle_sdl_drop_event gathers file names and then calls play_drop, which builds a FileDataObject
 * and drives the target's callbacks. Targets are called only after the mutex is released.
 */
#include "platform/win32/shell/drag_drop.h"

#include "platform/win32/input/input.h"
#include "platform/win32/input/virtual_keys.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/window_handle.h"
#include "platform/win32/windows/window_state.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Each CF_HDROP medium owns its own copy of the file list; ReleaseStgMedium deletes it.
struct HDROP__ {
    std::vector<std::string> files;
};

const GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

struct DropState {
    std::mutex mutex;
    int ole_count = 0;
    // Each target here holds a reference taken by RegisterDragDrop and given back by
    // RevokeDragDrop.
    std::map<HWND, IDropTarget*> targets;
    // DragAcceptFiles keeps only true entries and erases on false.
    std::map<HWND, bool> accepting;
    // The drop SDL is reporting: begun, with the files so far.
    bool collecting = false;
    HWND collecting_window = nullptr;
    std::vector<std::string> files;
};

DropState& drops()
{
    static DropState s;
    return s;
}

// The dropped files as a data object; without files it offers no format at all.
class FileDataObject : public IDataObject {
public:
    explicit FileDataObject(std::optional<std::vector<std::string>> files) : files_(std::move(files)) {}
    ~FileDataObject() override = default;

    ULONG AddRef() override { return ++count_; }
    ULONG Release() override
    {
        // The count starts at 1 at creation; the object deletes itself when it reaches zero.
        const ULONG left = --count_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!format || !medium)
            return E_POINTER;
        if (!files_ || format->cfFormat != CF_HDROP || !(format->tymed & TYMED_HGLOBAL) ||
            format->dwAspect != DVASPECT_CONTENT)
            return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        // Each call allocates a fresh copy of the list. Because pUnkForRelease is null,
        // ReleaseStgMedium deletes it.
        medium->hGlobal = new HDROP__{*files_};
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }

private:
    std::optional<std::vector<std::string>> files_;
    ULONG count_ = 1;
};

HWND window_of_event(Uint32 window_id)
{
    // An id of 0, an unknown id or a window without a handle gives null, and play_drop then finds
    // no target.
    SDL_Window* sdl = window_id ? SDL_GetWindowFromID(window_id) : nullptr;
    return sdl ? platform::hwnd_of(sdl) : nullptr;
}

DWORD key_state()
{
    DWORD keys = 0;
    // The high bit of GetKeyState marks a key or button that is held.
    auto held = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    if (held(VK_LBUTTON))
        keys |= MK_LBUTTON;
    if (held(VK_SHIFT))
        keys |= MK_SHIFT;
    if (held(VK_CONTROL))
        keys |= MK_CONTROL;
    return keys;
}

// The whole drag at once, at the cursor: the target runs without any lock held.
void play_drop(HWND hwnd, std::optional<std::vector<std::string>> files)
{
    IDropTarget* target = nullptr;
    {
        DropState& s = drops();
        std::lock_guard lock(s.mutex);
        const auto found = s.targets.find(hwnd);
        // operator[] makes a window never passed to DragAcceptFiles read as not accepting.
        if (found == s.targets.end() || !s.accepting[hwnd])
            return;
        // The mutex is released before the target is called, so the target can call
        // RegisterDragDrop or RevokeDragDrop without blocking on a mutex this thread holds.
        target = found->second;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    const POINTL point{cursor.x, cursor.y};
    const DWORD keys = key_state();
    const bool has_files = files.has_value();
    IDataObject* data = platform::create_file_data_object(std::move(files));
    DWORD effect = DROPEFFECT_COPY;
    target->DragEnter(data, keys, point, &effect);
    if (has_files) {
        // The effect is reset before each call because the target may lower it.
        effect = DROPEFFECT_COPY;
        target->DragOver(keys, point, &effect);
        effect = DROPEFFECT_COPY;
        target->Drop(data, keys, point, &effect);
    } else {
        target->DragLeave();
    }
    // This drops the creation reference; the object is deleted here unless the target kept one
    // with AddRef.
    data->Release();
}

}  // namespace

HRESULT OleInitialize(void*)
{
    DropState& s = drops();
    std::lock_guard lock(s.mutex);
    ++s.ole_count;
    return S_OK;
}

void OleUninitialize()
{
    DropState& s = drops();
    std::lock_guard lock(s.mutex);
    // The count never goes below zero, so an extra OleUninitialize changes nothing.
    if (s.ole_count > 0)
        --s.ole_count;
}

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target)
{
    if (!target)
        return E_POINTER;
    if (!IsWindow(hwnd))
        return DRAGDROP_E_INVALIDHWND;
    DropState& s = drops();
    std::lock_guard lock(s.mutex);
    if (s.ole_count == 0)
        return CO_E_NOTINITIALIZED;
    // A second registration for the same window fails, and the first target stays.
    if (!s.targets.emplace(hwnd, target).second)
        return DRAGDROP_E_ALREADYREGISTERED;
    target->AddRef();
    return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd)
{
    IDropTarget* target = nullptr;
    {
        DropState& s = drops();
        std::lock_guard lock(s.mutex);
        const auto found = s.targets.find(hwnd);
        if (found == s.targets.end())
            return DRAGDROP_E_NOTREGISTERED;
        target = found->second;
        s.targets.erase(found);
    }
    // Released outside the lock, because the target's release may run code that calls back into
    // this file.
    target->Release();
    return S_OK;
}

void DragAcceptFiles(HWND hwnd, BOOL accept)
{
    DropState& s = drops();
    std::lock_guard lock(s.mutex);
    if (accept)
        s.accepting[hwnd] = true;
    else
        s.accepting.erase(hwnd);
}

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size)
{
    if (!drop)
        return 0;
    // For a drop of three files this returns 3 without touching the buffer.
    if (index == 0xFFFFFFFFu)
        return static_cast<UINT>(drop->files.size());
    if (index >= drop->files.size())
        return 0;
    const std::string& file = drop->files[index];
    if (!buffer)
        return static_cast<UINT>(file.size());
    if (size == 0)
        return 0;
    // For "abc.txt" and size 5, four characters "abc." are copied, a zero follows, and 4 is
    // returned.
    const std::size_t copied = std::min<std::size_t>(file.size(), size - 1);
    std::memcpy(buffer, file.data(), copied);
    buffer[copied] = '\0';
    return static_cast<UINT>(copied);
}

void ReleaseStgMedium(STGMEDIUM* medium)
{
    if (!medium)
        return;
    if (medium->pUnkForRelease)
        medium->pUnkForRelease->Release();
    else
        delete medium->hGlobal;
    medium->hGlobal = nullptr;
    medium->pUnkForRelease = nullptr;
}

BOOL GetWindowInfo(HWND hwnd, WINDOWINFO* info)
{
    if (!info)
        return FALSE;
    auto& s = platform::win32::state();
    std::lock_guard lock(s.mutex);
    platform::win32::Window* w = platform::win32::find_window(hwnd);
    if (!w)
        return FALSE;
    const POINT offset = platform::win32::client_offset(w->style);
    const SIZE size = platform::win32::client_size(*w);
    info->rcWindow = w->frame;
    // Client origin is the frame origin plus the style's client offset. For example, frame left
    // 100, offset 8 and width 640 give left 108 and right 748.
    info->rcClient = RECT{w->frame.left + offset.x, w->frame.top + offset.y, w->frame.left + offset.x + size.cx,
                          w->frame.top + offset.y + size.cy};
    info->dwStyle = w->style;
    info->dwExStyle = w->ex_style;
    // 1 marks the active window.
    info->dwWindowStatus = s.active == hwnd ? 1u : 0u;
    info->cxWindowBorders = static_cast<UINT>(offset.x);
    info->cyWindowBorders = static_cast<UINT>(offset.x);
    info->atomWindowType = 0;
    info->wCreatorVersion = 0x0500;
    return TRUE;
}

namespace platform {

IDataObject* create_file_data_object(std::optional<std::vector<std::string>> files)
{
    // The caller owns the one reference and ends it with Release.
    return new FileDataObject(std::move(files));
}

bool handle_sdl_drop_event(const SDL_Event& event)
{
    DropState& s = drops();
    switch (event.type) {
    case SDL_DROPBEGIN: {
        std::lock_guard lock(s.mutex);
        s.collecting = true;
        // The window is taken at the begin event and used at completion.
        s.collecting_window = window_of_event(event.drop.windowID);
        s.files.clear();
        return true;
    }
    case SDL_DROPFILE:
    case SDL_DROPTEXT: {
        // The event's string is copied, then freed here, because SDL hands it to the receiver.
        std::string text = event.drop.file ? event.drop.file : "";
        SDL_free(event.drop.file);
        const bool is_file = event.type == SDL_DROPFILE;
        {
            std::lock_guard lock(s.mutex);
            if (s.collecting) {
                if (is_file)
                    s.files.push_back(std::move(text));
                return true;
            }
        }
        // Without a begin the event is a drop of its own.
        if (is_file)
            play_drop(window_of_event(event.drop.windowID), std::vector<std::string>{std::move(text)});
        else
            play_drop(window_of_event(event.drop.windowID), std::nullopt);
        return true;
    }
    case SDL_DROPCOMPLETE: {
        std::optional<std::vector<std::string>> files;
        HWND hwnd = nullptr;
        {
            std::lock_guard lock(s.mutex);
            // A completion without a begin is consumed and plays nothing.
            if (!s.collecting)
                return true;
            s.collecting = false;
            // If the begin event named no known window, the completion event's window is used.
            hwnd = s.collecting_window ? s.collecting_window : window_of_event(event.drop.windowID);
            if (!s.files.empty())
                files = std::move(s.files);
            // The vector is cleared after the move so the next drop starts empty whatever state
            // the move left.
            s.files.clear();
        }
        play_drop(hwnd, std::move(files));
        return true;
    }
    default:
        // Not a drop event: false leaves it to the caller.
        return false;
    }
}

}  // namespace platform
