/*
 * Keeps one global value object per option, bound to its key and default when the program starts.
 * The option readers parse the stored text afresh at each call, and the writers pass the value to
 * the bound object.
 */
#include "petalines/options/options.h"

#include "velto/kit/config/config_store.h"
#include "velto/kit/config/config_value.h"
#include "velto/log/log.h"

namespace velto::petalines {

namespace {

bool parse_option(const std::string& text, int& value)
{
    // Volumes are percentages, so a number outside 0..100 counts as invalid, just like a text that
    // is no number.
    return kit::parse_config_number(text, value) && value >= 0 && value <= 100;
}

bool parse_option(const std::string& text, bool& value)
{
    // Only these four spellings are accepted; "True" or "yes" count as invalid.
    if (text != "true" && text != "false" && text != "1" && text != "0")
        return false;
    value = text == "true" || text == "1";
    return true;
}

// The stored option; a text that is not a valid value is replaced by the default (logged).
template <typename T>
T read_option(const std::string& key, T default_value)
{
    kit::ConfigStore* store = kit::user_config();
    const kit::ConfigStore::Pair* pair = store ? store->find(key) : nullptr;
    // A missing store or key gives 0 or false, not the default.
    if (!pair)
        return T{};
    T value{};
    if (parse_option(pair->second.text(), value))
        return value;
    log_line(warning_log, "Option ") << key << "=\"" << pair->second.text() << "\" is not valid; its default "
                                     << kit::demo_value_text(default_value) << " is used" << std::endl;
    // Writing the default back means the next read finds a valid value.
    store->set<T>(key, default_value);
    return default_value;
}

// A user value whose load also repairs a stored text that is not a valid option.
template <typename T>
class OptionValue : public kit::UserConfigValue<T> {
public:
    OptionValue(const char* key, T default_value) : kit::UserConfigValue<T>(key, default_value) {}

    bool load() override
    {
        kit::UserConfigValue<T>::load();
        // Its result is dropped; the call only repairs an invalid stored text before the game
        // reads it.
        read_option(this->key(), this->default_value());
        return true;
    }

    // Nothing is cached, so every get goes back to the store.
    T get() const { return read_option(this->key(), this->default_value()); }
};

OptionValue<int> music_volume(music_volume_key, 50);
OptionValue<int> sound_volume(sound_volume_key, 100);
OptionValue<bool> full_screen(full_screen_key, true);
OptionValue<bool> acceleration(acceleration_key, true);
OptionValue<bool> custom_cursor(custom_cursor_key, false);
// The developer switches use the read-only value type and are not repaired by read_option.
kit::ConfigValueReadOnly<bool> cheats(cheats_enable_key, false);
kit::ConfigValueReadOnly<bool> load_progress(show_load_progress_key, true);

}  // namespace

int music_volume_option() { return music_volume.get(); }
int sound_volume_option() { return sound_volume.get(); }
bool full_screen_option() { return full_screen.get(); }
bool acceleration_option() { return acceleration.get(); }
bool custom_cursor_option() { return custom_cursor.get(); }

void set_music_volume_option(int percent) { music_volume.set(percent); }
void set_sound_volume_option(int percent) { sound_volume.set(percent); }
void set_full_screen_option(bool on) { full_screen.set(on); }
void set_acceleration_option(bool on) { acceleration.set(on); }
void set_custom_cursor_option(bool on) { custom_cursor.set(on); }

bool cheats_enabled() { return cheats.value(); }
bool show_load_progress() { return load_progress.value(); }

}  // namespace velto::petalines
