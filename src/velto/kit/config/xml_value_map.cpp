/*
 * Reads an XML file element by element with the framework reader and stores each attribute of each
 * start element under a flattened key. A counter per unnumbered path counts elements whose names
 * end in ".", and numbered_path splices those counts into every level of the key. When an element
 * ends, the counters below it are dropped, so numbering starts again under each new parent. After
 * the read, parse_fault decides whether the whole result is kept or thrown away.
 */
#include "velto/kit/config/xml_value_map.h"

#include "kit/resources/xml_parser.h"
#include "kit/util/string_util.h"
#include "velto/kit/config/config_attribute.h"
#include "velto/kit/config/detail/parse_fault.h"
#include "velto/log/log.h"

namespace velto::kit {

namespace {

bool ends_with_dot(const std::string& path) { return !path.empty() && path.back() == '.'; }

// The path with each level that has a counter followed by its number.
std::string numbered_path(const std::string& path, const std::map<std::string, int>& counters)
{
    // Example: path "root/item./sub." with counters {"root/item.": 2, "root/item./sub.": 1} gives
    // "root/item.2/sub.1".
    std::string numbered;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t slash = path.find('/', begin);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        numbered.append(path, begin, end - begin);
        // The counter is looked up by the unnumbered prefix up to the end of this level, so each
        // level takes the count of its own path and not of its parent.
        const auto counter = counters.find(path.substr(0, end));
        if (counter != counters.end())
            numbered += std::to_string(counter->second);
        if (slash == std::string::npos)
            return numbered;
        numbered += '/';
        begin = slash + 1;
    }
}

// Numbering starts again below an element that ends: the counters of the paths inside it go.
void forget_counters_below(std::map<std::string, int>& counters, const std::string& section)
{
    const std::string below = section + "/";
    // Keys with a common prefix are contiguous in the map's byte order, so the walk starts at
    // lower_bound and stops at the first key without the prefix. The section's own counter has no
    // trailing "/" and is kept.
    for (auto it = counters.lower_bound(below); it != counters.end() && it->first.compare(0, below.size(), below) == 0;)
        it = counters.erase(it);
}

}  // namespace

bool XmlValueMap::load(const std::string& file_name)
{
    values_.clear();
    loaded_ = false;
    Kit::XMLParser parser;
    if (!parser.OpenFile(file_name))
        return false;
    std::map<std::string, int> counters;  // by the path without numbers
    Kit::XMLElement element;
    while (parser.NextElement(&element)) {
        if (element.mType == Kit::XMLElement::TYPE_END) {
            forget_counters_below(counters, Kit::WStringToString(element.mSection));
            continue;
        }
        if (element.mType != Kit::XMLElement::TYPE_START || element.mAttributes.empty())
            continue;
        // The top-level element's path starts with "/", so cutting at the first "/" keeps its
        // name and drops it from the paths below it.
        const std::string path = Kit::WStringToString(element.mSection) + "/" + Kit::WStringToString(element.mValue);
        // Incremented before numbering, so the element takes the new count: the first "item."
        // under a parent becomes 1.
        if (ends_with_dot(path))
            ++counters[path];
        const std::string numbered = numbered_path(path, counters);
        for (const auto& [name, value] : element.mAttributes) {
            std::string key = numbered + "/@" + Kit::WStringToString(name);
            key.erase(0, key.find('/') + 1);
            values_[key] = Kit::WStringToString(value);
        }
    }
    // A fault discards everything read so far, so callers see either the whole file or no values
    // at all, and loaded_ stays false.
    const std::string fault = detail::parse_fault(parser);
    if (!fault.empty()) {
        log_line(warning_log, fault) << "; no value of the file is used" << std::endl;
        values_.clear();
        return false;
    }
    loaded_ = true;
    return true;
}

std::string XmlValueMap::get(const std::string& key, const std::string& fallback) const
{
    const auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

int XmlValueMap::get_int(const std::string& key, int fallback) const
{
    const auto it = values_.find(key);
    return it == values_.end() ? fallback : static_cast<int>(ConfigAttribute(it->second));
}

void XmlValueMap::attributes_of(const std::string& element_path, Values& attributes) const
{
    attributes.clear();
    // The "/@" suffix keeps child elements out: for "a", the key "a/b/@x" does not start with
    // "a/@".
    const std::string prefix = element_path + "/@";
    for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it)
        attributes.emplace(it->first.substr(prefix.size()), it->second);
}

}  // namespace velto::kit
