#pragma once
// Version records of executables. Our executables carry one string, the product version given by
// the build, under "\StringFileInfo\040904B0\ProductVersion"; other files have no version record.
#include "platform/win32/windows_types.h"

typedef DWORD* LPDWORD;

// Bytes of the file's version record, 0 when it has none.
DWORD GetFileVersionInfoSizeA(LPCSTR file, LPDWORD handle);
// Copies the version record into `data` (at most `size` bytes); FALSE when there is none.
BOOL GetFileVersionInfoA(LPCSTR file, DWORD handle, DWORD size, LPVOID data);
// Finds the entry `sub_block` in a record read by GetFileVersionInfoA: `value` points into the
// record at its text and `length` gets its character count with the terminating zero.
BOOL VerQueryValueA(const void* block, LPCSTR sub_block, LPVOID* value, UINT* length);

namespace platform {

// The product version of this build (the project's version).
const char* build_product_version();

}  // namespace platform
