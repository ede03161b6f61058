#pragma once
// Configuration values: global objects that each name one key of a configuration store, give its
// default and, for the read-only kinds, keep the value read at start-up. Each registers itself
// with its store when it is made (during static initialisation for the program's own values);
// ConfigStore::values_added then runs every load, which writes a missing default into the store
// and reports that the store must be saved again.
//
//   namespace { velto::kit::ConfigValueReadOnly<bool> cheats("debug/@cheats", false); }
//   ...
//   if (cheats.value()) ...
//
// A value's store must not run values_added after the value is gone: the program's values are
// static objects, and values made for one store live as long as that store is used.
#include "velto/kit/config/config_store.h"

#include <string>

namespace velto::kit {

class BasicConfigValue {
public:
    virtual ~BasicConfigValue() = default;
    // Brings the store and the object up to date; true when the default had to be added (or a
    // text that did not convert was replaced by it), so the store must be saved.
    virtual bool load() = 0;
};

namespace detail {

// What the read-only kinds share: the default, the value read by load and the key.
template <typename T>
class StoredConfigValue : public BasicConfigValue {
public:
    bool load() override;
    T default_value() const { return default_; }
    // Takes effect at the next load.
    void set_default(T value) { default_ = value; }
    const std::string& key() const { return key_; }

protected:
    StoredConfigValue(std::string key, T default_value, ConfigStore* store);

    T default_;
    T value_;
    std::string key_;
    ConfigStore* store_;
};

}  // namespace detail

// Read once when the application store is loaded; a later change of the store does not reach it.
// For T = bool, int, float.
template <typename T>
class ConfigValueReadOnly : public detail::StoredConfigValue<T> {
public:
    ConfigValueReadOnly(std::string key, T default_value, ConfigStore* store = application_config())
        : detail::StoredConfigValue<T>(std::move(key), default_value, store)
    {}

    // The value read by load; the default before.
    T value() const { return this->value_; }
};

// A read-only value that travels inside input demos, so that a replay runs with the setting it
// was recorded with: the first get records the value into the demo being recorded, or takes it
// from the demo being played when the demo holds it, and fixes it for the rest of the run.
// For T = bool, int, float.
template <typename T>
class DemoConfigValueReadOnly : public detail::StoredConfigValue<T> {
public:
    DemoConfigValueReadOnly(std::string key, T default_value, ConfigStore* store = application_config())
        : detail::StoredConfigValue<T>(std::move(key), default_value, store)
    {}

    T get();
    bool synced() const { return synced_; }

private:
    bool synced_ = false;
};

// A value of the user store, read and written while the program runs. For T = bool, int, float.
template <typename T>
class UserConfigValue : public BasicConfigValue {
public:
    UserConfigValue(std::string key, T default_value, ConfigStore* store = user_config());

    // Writes a missing default; always true, as the user store is saved after every load.
    bool load() override;
    T get() const;
    void set(T value);
    T default_value() const { return default_; }
    const std::string& key() const { return key_; }

private:
    T default_;
    std::string key_;
    ConfigStore* store_;
};

// The demo form of a value: "true"/"false", decimal, or a float as "%.9g", so that the replay
// runs with exactly the recorded value. Reading takes "true"/"false" and whole numbers only.
std::string demo_value_text(bool value);
std::string demo_value_text(int value);
std::string demo_value_text(float value);
bool parse_demo_value(const std::string& text, bool& value);
bool parse_demo_value(const std::string& text, int& value);
bool parse_demo_value(const std::string& text, float& value);

}  // namespace velto::kit
