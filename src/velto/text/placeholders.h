#pragma once
// Placeholder maps: key -> value pairs that fill the placeholders ("%gold%") of texts shown to
// the player. Keys are applied in ascending key order.
#include <cstdint>
#include <map>
#include <string>

namespace velto {

namespace io {
class IStream;
}

using PlaceholderMap = std::map<std::string, std::string>;
using WPlaceholderMap = std::map<std::wstring, std::wstring>;

void set_placeholder(PlaceholderMap& map, const std::string& key, const char* value);
void set_placeholder(PlaceholderMap& map, const std::string& key, const std::string& value);
void set_placeholder(WPlaceholderMap& map, const std::wstring& key, const wchar_t* value);
void set_placeholder(WPlaceholderMap& map, const std::wstring& key, const std::wstring& value);
// The value as decimal digits, with a leading minus sign when negative, never grouped.
void set_placeholder(WPlaceholderMap& map, const std::wstring& key, std::int32_t value);

// Replaces every occurrence of every key, key by key in map order, so a value that holds a later
// key is filled in turn while one that holds an earlier key stays as it is. A value holding its
// own key is inserted once per occurrence and not searched again.
void apply_placeholders(const PlaceholderMap& map, std::string& text);
void apply_placeholders(const WPlaceholderMap& map, std::wstring& text);

// Clears the map and reads a count and that many key/value string pairs; stops at the first
// failure of the stream, keeping the pairs read so far.
void read_string_map(io::IStream& in, PlaceholderMap& map);

}  // namespace velto
