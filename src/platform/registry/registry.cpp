#include "platform/registry/registry.h"

#include "platform/folders.h"
#include "platform/registry/registry_file.h"

#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

namespace {

using platform::registry::lower_ascii;
using platform::registry::StoreData;

// An open key: the path of the key it names ("HKEY_CURRENT_USER\SOFTWARE\...").
struct OpenKey {
    std::string path;
};

struct Store {
    std::recursive_mutex mutex;
    std::string file;
    bool file_chosen = false;
    bool loaded = false;
    bool keep_file = false;  // the file could not be read: the store lives in memory only
    StoreData data;
    std::set<OpenKey*> open_keys;
    std::function<void(const std::string&, const std::string&)> observer;
};

Store& store()
{
    static Store s;
    return s;
}

const char* root_name(HKEY key)
{
    switch (reinterpret_cast<std::uintptr_t>(key)) {
    case 0x80000000u:
        return "HKEY_CLASSES_ROOT";
    case 0x80000001u:
        return "HKEY_CURRENT_USER";
    case 0x80000002u:
        return "HKEY_LOCAL_MACHINE";
    case 0x80000003u:
        return "HKEY_USERS";
    default:
        return nullptr;
    }
}

// The store's file, the default one unless another was chosen. Called with the store locked.
const std::string& file_of(Store& s)
{
    if (!s.file_chosen) {
        s.file = platform::registry::default_store_file();
        s.file_chosen = true;
    }
    return s.file;
}

// Loads the file on first use. Called with the store locked.
StoreData& data_of(Store& s)
{
    if (!s.loaded) {
        if (file_of(s).empty())
            s.keep_file = true;  // no file: the store lives in memory
        else
            s.data = platform::registry::load_store_file(s.file, &s.keep_file);
        s.loaded = true;
    }
    return s.data;
}

// Writes the store to its file, unless that file is one it could not read: the player's settings
// may be in it. Once nothing at all stands at its name (the player removed or renamed what did, as
// they were asked), there is nothing left to keep, and the store is written there again.
bool save(Store& s)
{
    if (s.keep_file && !s.file.empty()) {
        std::error_code error;
        const auto status = std::filesystem::symlink_status(s.file, error);
        if (status.type() == std::filesystem::file_type::not_found)
            s.keep_file = false;
    }
    return s.keep_file || platform::registry::save_store_file(s.file, s.data);
}

// The path of a root or open key; false for a handle that is neither.
bool base_path(Store& s, HKEY key, std::string& path)
{
    if (const char* root = root_name(key)) {
        path = root;
        return true;
    }
    auto* open = reinterpret_cast<OpenKey*>(key);
    if (!s.open_keys.count(open))
        return false;
    path = open->path;
    return true;
}

// Appends the "\"-separated components of `sub_key` to `path`, skipping empty ones.
std::string join(const std::string& path, LPCSTR sub_key)
{
    std::string result = path;
    if (!sub_key)
        return result;
    std::string component;
    for (const char* p = sub_key;; ++p) {
        if (*p == '\\' || *p == '\0') {
            if (!component.empty())
                result += "\\" + component;
            component.clear();
            if (*p == '\0')
                break;
        } else {
            component += *p;
        }
    }
    return result;
}

HKEY new_handle(Store& s, const std::string& path)
{
    auto* open = new OpenKey{path};
    s.open_keys.insert(open);
    return reinterpret_cast<HKEY>(open);
}

// Runs `call(store, path of the key, loaded data)` with the store locked; ERROR_INVALID_HANDLE
// for a handle that is neither a root nor an open key.
template <class Call>
LSTATUS with_key(HKEY key, Call&& call)
{
    Store& s = store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    std::string path;
    if (!base_path(s, key, path))
        return ERROR_INVALID_HANDLE;
    return call(s, path, data_of(s));
}

}  // namespace

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD, REGSAM, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    return with_key(key, [&](Store& s, const std::string& path, StoreData& data) {
        const std::string full = join(path, sub_key);
        auto found = data.keys.find(lower_ascii(full));
        if (found != data.keys.end()) {
            *result = new_handle(s, found->second.path);
            return ERROR_SUCCESS;
        }
        if (root_name(key) && full == path) {  // a root key always exists
            *result = new_handle(s, full);
            return ERROR_SUCCESS;
        }
        return ERROR_FILE_NOT_FOUND;
    });
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD, LPCSTR, DWORD, REGSAM, void*, PHKEY result,
                        LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    return with_key(key, [&](Store& s, const std::string& path, StoreData& data) {
        const std::string full = join(path, sub_key);
        const bool created = platform::registry::add_key_with_parents(data, full);
        if (created && !save(s))
            return ERROR_ACCESS_DENIED;
        if (disposition)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        *result = new_handle(s, data.keys.at(lower_ascii(full)).path);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE buffer, LPDWORD size)
{
    if (buffer && !size)
        return ERROR_INVALID_PARAMETER;
    return with_key(key, [&](Store&, const std::string& path, StoreData& data) {
        auto k = data.keys.find(lower_ascii(path));
        if (k == data.keys.end())
            return ERROR_FILE_NOT_FOUND;
        auto v = k->second.values.find(lower_ascii(name ? name : ""));
        if (v == k->second.values.end())
            return ERROR_FILE_NOT_FOUND;
        const std::string& bytes = v->second.bytes;
        if (type)
            *type = v->second.type;
        if (!buffer) {
            if (size)
                *size = static_cast<DWORD>(bytes.size());
            return ERROR_SUCCESS;
        }
        if (*size < bytes.size()) {
            *size = static_cast<DWORD>(bytes.size());
            return ERROR_MORE_DATA;
        }
        if (!bytes.empty())
            std::memcpy(buffer, bytes.data(), bytes.size());
        *size = static_cast<DWORD>(bytes.size());
        return ERROR_SUCCESS;
    });
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* buffer, DWORD size)
{
    if (!buffer && size)
        return ERROR_INVALID_PARAMETER;
    return with_key(key, [&](Store& s, const std::string& path, StoreData& data) {
        if (root_name(key))
            platform::registry::add_key_with_parents(data, path);
        auto k = data.keys.find(lower_ascii(path));
        if (k == data.keys.end())
            return ERROR_INVALID_HANDLE;  // the key went away with a change of store file
        const std::string value_name = name ? name : "";
        auto& value = k->second.values[lower_ascii(value_name)];
        if (value.name.empty())
            value.name = value_name;
        value.type = type;
        value.bytes.assign(reinterpret_cast<const char*>(buffer), buffer ? size : 0);
        const bool saved = save(s);
        if (s.observer)
            s.observer(k->second.path, value.name);
        return saved ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    });
}

LSTATUS RegCloseKey(HKEY key)
{
    if (root_name(key))
        return ERROR_SUCCESS;
    Store& s = store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    auto* open = reinterpret_cast<OpenKey*>(key);
    if (!s.open_keys.erase(open))
        return ERROR_INVALID_HANDLE;
    delete open;
    return ERROR_SUCCESS;
}

namespace platform::registry {

std::string default_store_file()
{
    // Without a user-data folder of this user's own the settings live in memory: a place others
    // share could hand them to another user.
    std::string base = platform::special_folder(platform::csidl_appdata);
    if (base.empty())
        return {};
    if (base.back() != '/')
        base += '/';
    return base + "Veltomark/Petalines/registry.dat";
}

void set_store_file(const std::string& path)
{
    Store& s = store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.file = path;
    s.file_chosen = true;
    s.loaded = false;
    s.keep_file = false;
    s.data = StoreData{};
}

std::string store_file()
{
    Store& s = store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    return file_of(s);
}

void reload()
{
    Store& s = store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.loaded = false;
    s.keep_file = false;
    s.data = StoreData{};
}

void set_change_observer(std::function<void(const std::string&, const std::string&)> observer)
{
    Store& s = store();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.observer = std::move(observer);
}

}  // namespace platform::registry
