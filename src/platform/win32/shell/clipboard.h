#pragma once
// The clipboard over SDL's clipboard text. While the clipboard is open it holds global memory
// blocks by format, as Win32's clipboard does: opening fills CF_TEXT and CF_OEMTEXT (UTF-8,
// the narrow code page here) and CF_UNICODETEXT (WCHAR units) from SDL's text; closing after a
// change hands CF_UNICODETEXT, or failing that CF_TEXT, back to SDL as UTF-8.
#include "platform/win32/windows_types.h"

#include <cstddef>

typedef HANDLE HGLOBAL;

#define CF_TEXT 1
#define CF_OEMTEXT 7
#define CF_UNICODETEXT 13
#define CF_LOCALE 16

#define GMEM_MOVEABLE 0x0002
#define GMEM_DDESHARE 0x2000

// Zero-filled blocks; GlobalFree returns null once the block is freed, the handle otherwise.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);

// FALSE while the clipboard is open already or when the video subsystem cannot start.
BOOL OpenClipboard(HWND owner);
// Frees every block the clipboard holds; the clipboard then counts as changed.
BOOL EmptyClipboard();
// The clipboard owns the block from here on (one block may stand under several formats).
HANDLE SetClipboardData(UINT format, HANDLE data);
// The block of the format, owned by the clipboard; null when there is none or it is closed.
HANDLE GetClipboardData(UINT format);
BOOL CloseClipboard();
