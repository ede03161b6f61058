#pragma once
// The registry store in memory and its file form.
//
// File layout (integers 32-bit little-endian; a string is its byte count followed by its bytes):
//   8 bytes "PLREG\0\0\1", key count, then per key: full path ("HKEY_CURRENT_USER\SOFTWARE\..."),
//   value count, then per value: name, type, data.
#include <cstdint>
#include <map>
#include <string>

namespace platform::registry {

struct StoredValue {
    std::string name;  // as first written
    std::uint32_t type = 0;
    std::string bytes;
};

struct StoredKey {
    std::string path;                           // as first created
    std::map<std::string, StoredValue> values;  // by lower-case name
};

struct StoreData {
    std::map<std::string, StoredKey> keys;  // by lower-case full path
};

std::string lower_ascii(const std::string& text);

// Adds the key and every missing key above it (below its root). True when the key was new.
bool add_key_with_parents(StoreData& data, const std::string& path);

std::string encode_store(const StoreData& data);
// False for a damaged or foreign file; `data` is then left empty.
bool decode_store(const std::string& bytes, StoreData& data);

// Reads the file; a missing file is an empty store. A damaged file, or one far larger than a store
// can be (it is not read), is kept aside as "<file>.bad" (so the next write does not destroy what
// it held) and the store starts empty. A file that is there but cannot be read (no permission, a
// folder in its place) also gives an empty store and sets `unreadable`: it may hold the player's
// settings, so it must not be written over.
StoreData load_store_file(const std::string& path, bool* unreadable = nullptr);
// Writes "<file>.tmp", flushes it to disk and renames it over the file, creating folders as needed.
bool save_store_file(const std::string& path, const StoreData& data);

}  // namespace platform::registry
