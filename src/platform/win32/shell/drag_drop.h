#pragma once
// Files dropped on a window, in the shape of OLE drag and drop: a window registers a drop target
// (RegisterDragDrop) and accepts files (DragAcceptFiles); the target is told DragEnter, DragOver
// and Drop with a data object whose CF_HDROP format lists the files (DragQueryFileA), at the
// cursor's screen position.
//
// SDL reports a drop only once it happened (SDL_DROPBEGIN, one SDL_DROPFILE per file or
// SDL_DROPTEXT, SDL_DROPCOMPLETE; a lone SDL_DROPFILE from older SDL versions counts as a drop of
// its own). The message pump hands these events to handle_sdl_drop_event, which plays the whole
// drag at once: DragEnter, DragOver and Drop at the cursor position, or DragEnter and DragLeave
// when nothing but text was dropped. A window that does not accept files hears nothing.
#include "platform/win32/unknown.h"
#include "platform/win32/windows/window.h"

#include <SDL_events.h>

#include <optional>
#include <string>
#include <vector>

#define CF_HDROP 15
#define DVASPECT_CONTENT 1u
#define TYMED_HGLOBAL 1u
#define DROPEFFECT_NONE 0u
#define DROPEFFECT_COPY 1u
#define DV_E_FORMATETC static_cast<HRESULT>(0x80040064u)
#define DRAGDROP_E_ALREADYREGISTERED static_cast<HRESULT>(0x80040101u)
#define DRAGDROP_E_INVALIDHWND static_cast<HRESULT>(0x80040102u)
#define DRAGDROP_E_NOTREGISTERED static_cast<HRESULT>(0x80040100u)
#define CO_E_NOTINITIALIZED static_cast<HRESULT>(0x800401F0u)
#define E_NOINTERFACE static_cast<HRESULT>(0x80004002u)
#define E_POINTER static_cast<HRESULT>(0x80004003u)

struct HDROP__;
typedef HDROP__* HDROP;

struct POINTL {
    LONG x, y;
};

struct FORMATETC {
    WORD cfFormat;
    void* ptd;
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
};

struct STGMEDIUM {
    DWORD tymed;
    HDROP hGlobal;
    IUnknown* pUnkForRelease;
};

struct IDataObject : IUnknown {
    // The data in the format asked for; DV_E_FORMATETC when the object has none.
    virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
};

struct IDropTarget : IUnknown {
    // S_OK with the object for the drop target's own interface, else E_NOINTERFACE.
    virtual HRESULT QueryInterface(const GUID& iid, void** object) = 0;
    virtual HRESULT DragEnter(IDataObject* data, DWORD key_state, POINTL point, DWORD* effect) = 0;
    virtual HRESULT DragOver(DWORD key_state, POINTL point, DWORD* effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* data, DWORD key_state, POINTL point, DWORD* effect) = 0;
};

extern const GUID IID_IUnknown;
extern const GUID IID_IDropTarget;

// Counted: drag and drop works between the first OleInitialize and the matching OleUninitialize.
HRESULT OleInitialize(void* reserved);
void OleUninitialize();
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target);
HRESULT RevokeDragDrop(HWND hwnd);
void DragAcceptFiles(HWND hwnd, BOOL accept);
// With index 0xFFFFFFFF the file count; with a null buffer the length of the name; else the name
// copied, cut to size - 1 characters and terminated, and the characters copied.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size);
void ReleaseStgMedium(STGMEDIUM* medium);

struct WINDOWINFO {
    DWORD cbSize;
    RECT rcWindow;
    RECT rcClient;
    DWORD dwStyle;
    DWORD dwExStyle;
    DWORD dwWindowStatus;
    UINT cxWindowBorders;
    UINT cyWindowBorders;
    WORD atomWindowType;
    WORD wCreatorVersion;
};
// The window and client rectangles in screen coordinates.
BOOL GetWindowInfo(HWND hwnd, WINDOWINFO* info);

namespace platform {

// A data object offering the files in the CF_HDROP format, or, without files, no format at all;
// its count starts at 1.
IDataObject* create_file_data_object(std::optional<std::vector<std::string>> files);

// True for the SDL drop events, which it then plays on the drop target of their window.
bool handle_sdl_drop_event(const SDL_Event& event);

}  // namespace platform
