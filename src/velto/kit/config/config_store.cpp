/*
 * Keeps configuration values as attribute lists keyed by element path, loaded from and saved to a
 * windows-1251 XML file. load flattens each start element that has attributes into a path below
 * the root. find, get and set address values by keys of the form "path/@name", and to_bytes writes
 * each element back one level below <root>. The application and user stores live in static slots
 * made on first request. Registered values are attached with add_value and pulled in by
 * values_added.
 */
#include "velto/kit/config/config_store.h"

#include "kit/resources/xml_parser.h"
#include "kit/util/string_util.h"
#include "platform/files.h"
#include "platform/saved_files.h"
#include "velto/kit/config/config_value.h"
#include "velto/kit/config/detail/parse_fault.h"
#include "velto/kit/io/save_file.h"
#include "velto/kit/xml/document.h"
#include "velto/log/log.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <type_traits>

namespace velto::kit {

namespace {

constexpr std::string_view line_break = "\r\n";
constexpr std::int32_t file_encoding = xml::Document::windows1251;

// What the writer can put between "<" and a line break, or before "=": a name of one level,
// which the file's code page holds.
bool is_plain_name(std::string_view name)
{
    // An XML name cannot begin with a digit, a point or a minus.
    if (name.empty() || std::string_view("-.0123456789").find(name[0]) != std::string_view::npos)
        return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) <= 0x20 || std::string_view("<>&\"'/=?!").find(c) != std::string_view::npos)
            return false;
    return xml::name_fits(std::string(name), file_encoding);
}

bool writable_element(const std::string& path)
{
    // load strips only the root's name, so an element nested deeper keeps a path such as
    // "app/window". to_bytes cannot put that back as one level, so it is dropped with a warning.
    if (path.find('/') != std::string::npos) {
        log_line(warning_log, "Configuration key path \"")
            << path << "\" has more than one level: not written" << std::endl;
        return false;
    }
    if (!is_plain_name(path)) {
        log_line(warning_log, "Configuration key path \"") << path << "\" is no element name: not written" << std::endl;
        return false;
    }
    return true;
}

bool writable_attribute(const std::string& path, const std::string& name)
{
    if (is_plain_name(name))
        return true;
    log_line(warning_log, "Configuration key \"")
        << path << "/@" << name << "\" names no attribute: not written" << std::endl;
    return false;
}

// A damaged file is kept for the player to look at, and out of the way of the next save.
void set_aside(const std::string& file_name, const std::string& fault)
{
    const std::string path = platform::resolve_path(file_name.c_str());
    // The log entry is built piece by piece and ends as one line.
    auto entry = log_line(warning_log, fault);
    entry << "; the configuration's defaults are used";
    // Only an existing file is moved; a missing path gets just the defaults line.
    if (platform::path_exists(path.c_str()) && !platform::is_directory(path.c_str())) {
        const std::string kept = platform::set_aside_damaged_file(path);
        if (!kept.empty())
            entry << ", the file is set aside as " << kept;
        else
            entry << ", the file cannot be set aside and is left as it is, not saved this run";
    }
    entry << std::endl;
}

struct StoreSlot {
    // The slot owns its store and deletes it at static destruction.
    ~StoreSlot() { delete store; }
    ConfigStore* get()
    {
        // made stays true once set. After release_application_config nulls the store, get returns
        // null instead of making a new one.
        if (!made) {
            store = new ConfigStore;
            made = true;
        }
        return store;
    }
    ConfigStore* store = nullptr;
    bool made = false;  // once released, the store is not made again
};

StoreSlot& application_slot()
{
    static StoreSlot slot;
    return slot;
}

StoreSlot& user_slot()
{
    static StoreSlot slot;
    return slot;
}

}  // namespace

bool split_config_key(const std::string& key, std::string& element_path, std::string& attribute)
{
    const std::size_t at = key.rfind('@');
    // The last '@' marks the attribute, and it must follow a '/'. "app/@dt" gives path "app" and
    // attribute "dt", while "app@dt" and "@dt" are not keys.
    if (at == std::string::npos || at == 0 || key[at - 1] != '/')
        return false;
    element_path = key.substr(0, at - 1);
    attribute = key.substr(at + 1);
    return true;
}

void ConfigStore::add_value(BasicConfigValue* value)
{
    if (value)
        values_.push_back(value);
}

bool ConfigStore::load(const std::string& file_name)
{
    // Earlier contents are dropped first, so any failed load leaves the store empty.
    elements_.clear();
    // The file may be the player's: a name that reaches no regular file (a pipe, which would hold
    // the start for ever, or a device) is not read, and never written over.
    const std::string path = platform::resolve_path(file_name.c_str());
    // A path that does not exist passes this test and fails in OpenFile instead.
    if (!platform::is_regular_file(path.c_str()) && platform::path_exists(path.c_str())) {
        log_line(warning_log, "Configuration file ") << path << " is no regular file: it is not read" << std::endl;
        return false;
    }
    Kit::XMLParser parser;
    if (!parser.OpenFile(file_name))
        return false;
    Kit::XMLElement element;
    bool any_element = false;
    while (parser.NextElement(&element)) {
        // Any start element counts, even one without attributes, so a file holding only "<root/>"
        // is not treated as damaged.
        any_element = any_element || element.mType == Kit::XMLElement::TYPE_START;
        if (element.mType != Kit::XMLElement::TYPE_START || element.mAttributes.empty())
            continue;
        // The section holds the ancestors' names; the top-level name is dropped from below it.
        std::string path = Kit::WStringToString(element.mSection) + "/" + Kit::WStringToString(element.mValue);
        // For an element "app" whose section is "root", "root/app" loses "root/" and becomes
        // "app".
        path.erase(0, path.find('/') + 1);
        // Repeated elements of one path append to one list. A duplicated attribute is then held
        // twice, and find returns the first copy.
        Pairs& pairs = elements_[path];
        for (const auto& [name, value] : element.mAttributes)
            pairs.emplace_back(Kit::WStringToString(name), ConfigAttribute(Kit::WStringToString(value)));
    }
    // A parse fault anywhere discards everything read so far.
    std::string fault = detail::parse_fault(parser);
    // Every saved store has its root element: an empty or zero-filled file is what a crash leaves.
    if (fault.empty() && !any_element)
        fault = parser.GetFileName() + "(" + std::to_string(parser.GetCurrentLineNum()) +
                "): the file holds no element";
    if (!fault.empty()) {
        elements_.clear();
        set_aside(file_name, fault);
        return false;
    }
    return true;
}

bool ConfigStore::values_added()
{
    bool added = false;
    for (BasicConfigValue* value : values_)
        added = value->load() || added;
    return added;
}

std::string ConfigStore::to_bytes() const
{
    // The declared encoding must match file_encoding, which the name and text encoders use.
    std::string out = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";
    out += line_break;
    out += "<root>";
    out += line_break;
    for (const auto& [path, pairs] : elements_) {
        if (!writable_element(path))
            continue;
        // A name repeated in the list (two elements of one path in the file) is written once, with
        // the value lookups take: an element cannot hold an attribute twice.
        std::vector<const Pair*> written;
        for (const Pair& pair : pairs)
            if (writable_attribute(path, pair.first) &&
                std::none_of(written.begin(), written.end(), [&](const Pair* w) { return w->first == pair.first; }))
                written.push_back(&pair);
        if (written.empty())
            continue;
        out += "  <";
        out += xml::encode_name(path, file_encoding);
        out += line_break;
        for (const Pair* pair : written) {
            out += "    ";
            out += xml::encode_name(pair->first, file_encoding);
            out += "=\"";
            out += xml::encode_text(Kit::StringToWString(pair->second.text()), file_encoding);
            out += '"';
            // The last attribute closes the element with "/>", so each element is written as an
            // empty element with one attribute per line.
            if (pair == written.back())
                out += "/>";
            out += line_break;
        }
    }
    out += "</root>";
    out += line_break;
    return out;
}

bool ConfigStore::save(const std::string& file_name) const
{
    if (save_file_contents(file_name, to_bytes()))
        return true;
    log_line(error_log, "Cannot save configuration file ") << file_name << std::endl;
    return false;
}

const ConfigStore::Pair* ConfigStore::find(const std::string& key) const
{
    std::string path, attribute;
    if (!split_config_key(key, path, attribute))
        return nullptr;
    const auto element = elements_.find(path);
    if (element == elements_.end())
        return nullptr;
    // The first match wins, so a later duplicate of the name is never read.
    for (const Pair& pair : element->second)
        if (pair.first == attribute)
            return &pair;
    return nullptr;
}

ConfigStore::Pair* ConfigStore::find(const std::string& key)
{
    // The const overload does the search; the non-const result lets set rewrite an attribute in
    // place.
    return const_cast<Pair*>(static_cast<const ConfigStore&>(*this).find(key));
}

void ConfigStore::set_value(const std::string& key, const ConfigAttribute& value)
{
    std::string path, attribute;
    if (!split_config_key(key, path, attribute)) {
        log_line(warning_log, "\"") << key << "\" is no configuration key" << std::endl;
        return;
    }
    // Appends and creates the element's list on first use. set reaches this only after find
    // missed, so through set no name is added twice.
    elements_[path].emplace_back(std::move(attribute), value);
}

template <typename T>
T ConfigStore::get(const std::string& key, T fallback) const
{
    const Pair* pair = find(key);
    if (!pair)
        return fallback;
    if constexpr (std::is_same_v<T, bool>)
        return pair->second.to_bool();
    else
        return static_cast<T>(pair->second);
}

template <typename T>
void ConfigStore::set(const std::string& key, T value)
{
    if (Pair* pair = find(key)) {
        if constexpr (std::is_same_v<T, bool>)
            pair->second.set_text(value ? "1" : "0");
        else
            pair->second = value;
        return;
    }
    ConfigAttribute attribute;
    if constexpr (std::is_same_v<T, bool>)
        attribute = ConfigAttribute::from_bool(value);
    else
        attribute = value;
    set_value(key, attribute);
}

// get and set exist only for these four types.
template bool ConfigStore::get<bool>(const std::string&, bool) const;
template int ConfigStore::get<int>(const std::string&, int) const;
template unsigned int ConfigStore::get<unsigned int>(const std::string&, unsigned int) const;
template float ConfigStore::get<float>(const std::string&, float) const;
template void ConfigStore::set<bool>(const std::string&, bool);
template void ConfigStore::set<int>(const std::string&, int);
template void ConfigStore::set<unsigned int>(const std::string&, unsigned int);
template void ConfigStore::set<float>(const std::string&, float);

ConfigStore* application_config() { return application_slot().get(); }
ConfigStore* user_config() { return user_slot().get(); }

ConfigStore** application_config_slot()
{
    // Making the store first means the pointer handed out is non-null unless the store was
    // released.
    application_slot().get();
    return &application_slot().store;
}

ConfigStore** user_config_slot()
{
    user_slot().get();
    return &user_slot().store;
}

void release_application_config()
{
    StoreSlot& slot = application_slot();
    // Setting made before the delete keeps any later application_config call from making a new
    // store.
    slot.made = true;
    delete slot.store;
    slot.store = nullptr;
}

}  // namespace velto::kit
