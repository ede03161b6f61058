#pragma once
// A whole XML file flattened, read-only, into keys of the configuration form: element path,
// "/@" and attribute name. Used for small data documents (the language identifiers, the lives and
// puzzle scoring tables).
//
// The top-level element's own attributes keep its name ("language/@lang"); the keys below it
// lose it ("lives/at_start/@count" from <root><lives><at_start count=.../>). Elements whose name
// ends with "." are numbered from 1 among those of their parent, so repeated items keep apart:
//
//   <root>
//     <item. a="1"/>           item.1/@a
//     <item. a="2">            item.2/@a
//       <sub. b="3"/>          item.2/sub.1/@b
//     </item.>
//   </root>
//
// An element without attributes adds no key and does not advance the numbering; a later key
// that repeats an earlier one replaces its value.
#include <map>
#include <string>

namespace velto::kit {

class XmlValueMap {
public:
    using Values = std::map<std::string, std::string>;

    XmlValueMap() = default;
    explicit XmlValueMap(const std::string& file_name) { load(file_name); }

    // Empties the map, then reads the file through the archive layer. False when the file cannot
    // be opened, and for a file that is no well-formed XML (logged; the map stays empty).
    bool load(const std::string& file_name);
    bool loaded() const { return loaded_; }

    bool has(const std::string& key) const { return values_.count(key) != 0; }
    std::string get(const std::string& key, const std::string& fallback = std::string()) const;
    // The key's value as an int, or `fallback` without the key; std::domain_error "Cannot
    // convert value to Int" when the value is no int.
    int get_int(const std::string& key, int fallback) const;
    // Empties `attributes`, then fills it with the entries under "<element_path>/@", keyed by
    // the attribute name.
    void attributes_of(const std::string& element_path, Values& attributes) const;
    const Values& values() const { return values_; }

private:
    Values values_;
    bool loaded_ = false;
};

}  // namespace velto::kit
