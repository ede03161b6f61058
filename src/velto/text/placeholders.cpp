#include "velto/text/placeholders.h"

#include "velto/io/stream.h"

#include <sstream>

namespace velto {

namespace {

template <class Map, class Text>
void apply(const Map& map, Text& text)
{
    for (const auto& [key, value] : map) {
        if (key.empty())
            continue;
        // A value that holds its own key would be found again forever: search on after it.
        // Otherwise the search goes on from the earliest place where a new occurrence can
        // start, which finds what a search from the start of the text would find.
        const bool holds_key = value.find(key) != Text::npos;
        typename Text::size_type pos = text.find(key);
        while (pos != Text::npos) {
            text.replace(pos, key.size(), value);
            const auto from = holds_key ? pos + value.size() : (pos >= key.size() ? pos - key.size() + 1 : 0);
            pos = text.find(key, from);
        }
    }
}

}  // namespace

void set_placeholder(PlaceholderMap& map, const std::string& key, const char* value) { map[key] = value ? value : ""; }

void set_placeholder(PlaceholderMap& map, const std::string& key, const std::string& value) { map[key] = value; }

void set_placeholder(WPlaceholderMap& map, const std::wstring& key, const wchar_t* value)
{
    map[key] = value ? value : L"";
}

void set_placeholder(WPlaceholderMap& map, const std::wstring& key, const std::wstring& value) { map[key] = value; }

void set_placeholder(WPlaceholderMap& map, const std::wstring& key, std::int32_t value)
{
    std::wostringstream digits;
    digits.imbue(std::locale::classic());
    digits << value;
    map[key] = digits.str();
}

void apply_placeholders(const PlaceholderMap& map, std::string& text) { apply(map, text); }

void apply_placeholders(const WPlaceholderMap& map, std::wstring& text) { apply(map, text); }

void read_string_map(io::IStream& in, PlaceholderMap& map)
{
    map.clear();
    in.read_string_map(map);
}

}  // namespace velto
