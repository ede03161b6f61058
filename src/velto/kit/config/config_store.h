#pragma once
// The settings of the program in two flat XML files, the application configuration
// ("<N>.cfg.xml": frame timing, debug and developer switches) and the user configuration
// ("<N>_user.cfg.xml": volumes, full screen, cursor). Each is held by a ConfigStore: a map from
// element path to the attributes of that element, addressed by keys made of the element path,
// "/@" and the attribute name ("app/@dt", "options/@music_volume"). Values are kept as text and
// converted on access. The typed configuration values (config_value.h) bind themselves to one of
// the two stores during static initialisation and read their values when it is loaded.
//
// A store is written as
//
//   <?xml version="1.0" encoding="windows-1251"?>
//   <root>
//     <app
//       dt="0.0320000015"
//       allow_sleep="true"/>
//   </root>
//
// with CR LF line ends, values escaped as the document writer escapes them. Only element paths of
// one level can be written; a deeper one is refused with a log line.
#include "velto/kit/config/config_attribute.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velto::kit {

class BasicConfigValue;

class ConfigStore {
public:
    using Pair = std::pair<std::string, ConfigAttribute>;  // attribute name, value
    using Pairs = std::vector<Pair>;                       // in insertion order
    using Elements = std::map<std::string, Pairs>;         // by element path, byte order

    ConfigStore() = default;
    ConfigStore(const ConfigStore&) = delete;
    ConfigStore& operator=(const ConfigStore&) = delete;

    // Binds a value (not owned; it must stay alive while the store runs values_added).
    void add_value(BasicConfigValue* value);
    const std::vector<BasicConfigValue*>& values() const { return values_; }

    // Empties the store and reads the file through the archive layer: every element with
    // attributes adds them, in name order, under its path without the top-level element's name
    // (the top-level element itself under its own name). False when the file cannot be opened,
    // and for a file that is no well-formed XML, which is set aside as "<name>.bad" (when it lies
    // on the disk) with a log line; the store then stays empty, so the values take their defaults.
    bool load(const std::string& file_name);
    // Runs the load of every bound value in registration order; true when at least one of them
    // added its default, so that the store differs from its file.
    bool values_added();
    // Writes the store through a temporary file, creating missing folders; false (logged) when it
    // cannot be written, the previous file then stays as it was.
    bool save(const std::string& file_name) const;
    // The file text as save writes it.
    std::string to_bytes() const;

    // The first pair of the key's attribute name in its element's list; null when missing.
    Pair* find(const std::string& key);
    const Pair* find(const std::string& key) const;
    bool exists(const std::string& key) const { return find(key) != nullptr; }
    // Appends the pair to its element's list (creating the element), also when a pair of that
    // name exists already: existing attributes are changed through find or the typed setters.
    // A key without "/@" is refused with a log line.
    void set_value(const std::string& key, const ConfigAttribute& value);

    // The converted value of the key (std::domain_error when it does not convert), else the
    // fallback. For T = bool, int, unsigned int and float.
    template <typename T>
    T get(const std::string& key, T fallback) const;
    // An existing attribute gets the value's text ("0" or "1" for a bool); a new one is made
    // from it ("true" or "false" for a bool). Numbers as ConfigAttribute writes them.
    template <typename T>
    void set(const std::string& key, T value);

    bool get_bool(const std::string& key, bool fallback) const { return get<bool>(key, fallback); }
    int get_int(const std::string& key, int fallback) const { return get<int>(key, fallback); }
    float get_float(const std::string& key, float fallback) const { return get<float>(key, fallback); }
    void set_bool(const std::string& key, bool value) { set<bool>(key, value); }
    void set_int(const std::string& key, int value) { set<int>(key, value); }
    void set_float(const std::string& key, float value) { set<float>(key, value); }

    const Elements& elements() const { return elements_; }
    void clear() { elements_.clear(); }

private:
    std::vector<BasicConfigValue*> values_;
    Elements elements_;
};

// Splits a key at its last "@", which must follow a "/": "app/@dt" gives "app" and "dt". False
// for a text that is no key.
bool split_config_key(const std::string& key, std::string& element_path, std::string& attribute);

// The two stores, each made on first use and deleted at exit.
ConfigStore* application_config();
ConfigStore* user_config();
// The slots that hold them (made on first use like the stores).
ConfigStore** application_config_slot();
ConfigStore** user_config_slot();
// Deletes the application store; application_config then yields null.
void release_application_config();

// The file names of configuration name N: "<N>.cfg.xml" and "<N>_user.cfg.xml".
std::string application_config_file_name(const std::string& name);
std::string user_config_file_name(const std::string& name);

// Application start: loads the application store (logging "Cannot load application
// configuration file" when it cannot), runs its values and saves the file again when one of
// them added its default. False when the file could not be loaded.
bool load_application_config(const std::string& file_name);
// Application start: loads the user store from the user's own file, else from the fallback copy
// (logging "Cannot load user configuration file" when neither loads), runs its values and saves
// it to the user's own file. False when neither file could be loaded.
bool load_user_config(const std::string& user_file, const std::string& fallback_file);
// Shut-down: saves the user store.
bool save_user_config(const std::string& user_file);

}  // namespace velto::kit
