#pragma once
// The registry calls the framework makes (open, create, query, set, close a key), over a store of
// typed values kept in one file of the user-data folder. Keys and value names compare without
// regard to ASCII letter case; "\" separates sub-keys. Every change is written to the file at once
// ("<file>.tmp", then renamed over the file), so a crash never loses or half-writes the settings.
#include "platform/win32/windows_types.h"

#include <functional>
#include <string>

struct HKEY__;
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;
typedef LONG LSTATUS;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;

// The predefined root keys.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000003u)))

// Value types.
#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u

// Access rights (accepted and not enforced: the store belongs to the user).
#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_ALL_ACCESS 0xF003Fu

#define REG_OPTION_NON_VOLATILE 0u
#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u

// Result codes of the registry calls.
#ifndef ERROR_SUCCESS
#define ERROR_SUCCESS 0
#endif
#ifndef ERROR_FILE_NOT_FOUND
#define ERROR_FILE_NOT_FOUND 2
#endif
#ifndef ERROR_ACCESS_DENIED
#define ERROR_ACCESS_DENIED 5
#endif
#ifndef ERROR_INVALID_HANDLE
#define ERROR_INVALID_HANDLE 6
#endif
#ifndef ERROR_INVALID_PARAMETER
#define ERROR_INVALID_PARAMETER 87
#endif
#ifndef ERROR_MORE_DATA
#define ERROR_MORE_DATA 234
#endif

// Opens an existing key below `key` (a root or an open key). ERROR_FILE_NOT_FOUND when it is absent.
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, REGSAM access, PHKEY result);
// Opens the key, creating it and every missing key above it first. `disposition` (may be null)
// receives REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD reserved, LPCSTR key_class, DWORD options, REGSAM access,
                        void* security, PHKEY result, LPDWORD disposition);
// Reads a value: `type` (may be null) gets its type; with `data` null, `size` gets the byte count;
// with a buffer smaller than the value, ERROR_MORE_DATA and `size` gets the byte count needed.
// An empty or null name is the key's default value.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
// Stores `size` bytes of `data` as the value `name` of type `type`, replacing an older value.
LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// Closes a key opened or created by the calls above; closing a root key is allowed and does nothing.
LSTATUS RegCloseKey(HKEY key);

namespace platform::registry {

// The default store: "registry.dat" in the user-data folder; empty when there is none (the store
// then lives in memory).
std::string default_store_file();
// Uses another file from now on (tests, tools). Open keys become invalid; the new file is read
// on the next call.
void set_store_file(const std::string& path);
std::string store_file();
// Drops what is held in memory, as a restart would: the next call reads the file again.
void reload();
// Calls `observer(key path, value name)` after every value written (tests; an empty function
// removes it).
void set_change_observer(std::function<void(const std::string&, const std::string&)> observer);

}  // namespace platform::registry
