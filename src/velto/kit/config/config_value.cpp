#include "velto/kit/config/config_value.h"

#include "kit/app/kit_app_base.h"
#include "velto/log/log.h"

#include <type_traits>

namespace velto::kit {

namespace {

template <typename T>
bool parse_stored(const ConfigAttribute& attribute, T& value)
{
    if constexpr (std::is_same_v<T, bool>) {
        value = attribute.to_bool();  // never fails
        return true;
    } else {
        return parse_config_number(attribute.text(), value);
    }
}

// Writes a missing default into the store and reads the value. A stored text that is not of the
// value's type is replaced by the default (the program would not start otherwise); true when the
// store changed.
template <typename T>
bool load_from_store(ConfigStore* store, const std::string& key, T default_value, T& value)
{
    if (!store)
        return false;
    const bool missing = !store->exists(key);
    if (missing)
        store->set<T>(key, default_value);
    const ConfigStore::Pair* pair = store->find(key);
    if (!pair) {  // a text that is no key is never stored
        value = default_value;
        return false;
    }
    if (parse_stored(pair->second, value))
        return missing;
    log_line(warning_log, "Configuration value ")
        << key << "=\"" << pair->second.text() << "\" does not convert; its default is used" << std::endl;
    store->set<T>(key, default_value);
    value = default_value;
    return true;
}

// Records the value into the demo being recorded, or takes it from the demo being played.
template <typename T>
void sync_with_demo(const std::string& key, T& value)
{
    Kit::KitAppBase* app = Kit::kit_app_instance;
    if (!app)
        return;
    if (app->IsDemoRecording()) {
        app->RecordDemoValue(key, demo_value_text(value));
        return;
    }
    std::string text;
    if (app->FindDemoValue(key, text))
        parse_demo_value(text, value);  // a text that does not read leaves the value as loaded
}

}  // namespace

std::string demo_value_text(bool value) { return value ? "true" : "false"; }
std::string demo_value_text(int value) { return config_text(value); }
// Nine significant digits rather than two decimals: 0.032 cut to "0.03" would replay a game
// recorded in 32 ms steps in 30 ms steps, and the replay would leave the recording's path.
std::string demo_value_text(float value) { return config_text(value); }

bool parse_demo_value(const std::string& text, bool& value)
{
    if (text != "true" && text != "false")
        return false;
    value = text == "true";
    return true;
}

bool parse_demo_value(const std::string& text, int& value) { return parse_config_number(text, value); }
bool parse_demo_value(const std::string& text, float& value) { return parse_config_number(text, value); }

namespace detail {

template <typename T>
StoredConfigValue<T>::StoredConfigValue(std::string key, T default_value, ConfigStore* store)
    : default_(default_value), value_(default_value), key_(std::move(key)), store_(store)
{
    if (store_)
        store_->add_value(this);
}

template <typename T>
bool StoredConfigValue<T>::load()
{
    return load_from_store(store_, key_, default_, value_);
}

template class StoredConfigValue<bool>;
template class StoredConfigValue<int>;
template class StoredConfigValue<float>;

}  // namespace detail

template <typename T>
T DemoConfigValueReadOnly<T>::get()
{
    if (!synced_) {
        sync_with_demo(this->key_, this->value_);
        synced_ = true;
    }
    return this->value_;
}

template <typename T>
UserConfigValue<T>::UserConfigValue(std::string key, T default_value, ConfigStore* store)
    : default_(default_value), key_(std::move(key)), store_(store)
{
    if (store_)
        store_->add_value(this);
}

template <typename T>
bool UserConfigValue<T>::load()
{
    T value{};
    load_from_store(store_, key_, default_, value);
    return true;
}

template <typename T>
T UserConfigValue<T>::get() const
{
    T value = default_;
    const ConfigStore::Pair* pair = store_ ? store_->find(key_) : nullptr;
    if (pair && !parse_stored(pair->second, value))
        value = default_;
    return value;
}

template <typename T>
void UserConfigValue<T>::set(T value)
{
    if (store_)
        store_->set<T>(key_, value);
}

template class DemoConfigValueReadOnly<bool>;
template class DemoConfigValueReadOnly<int>;
template class DemoConfigValueReadOnly<float>;
template class UserConfigValue<bool>;
template class UserConfigValue<int>;
template class UserConfigValue<float>;

}  // namespace velto::kit
