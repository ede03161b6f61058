// The configuration files at application start and shut-down.
#include "platform/saved_files.h"
#include "velto/kit/config/config_store.h"
#include "velto/log/log.h"

namespace velto::kit {

// For "config" these give "config.cfg.xml" and "config_user.cfg.xml".
std::string application_config_file_name(const std::string& name) { return name + ".cfg.xml"; }
std::string user_config_file_name(const std::string& name) { return name + "_user" + ".cfg.xml"; }

bool load_application_config(const std::string& file_name)
{
    ConfigStore* store = application_config();
    // The store is null once release_application_config has run.
    if (!store)
        return false;
    const bool loaded = store->load(file_name);
    if (!loaded)
        log_line(error_log, "Cannot load application configuration file ") << file_name << std::endl;
    // The file is rewritten only when values_added reports a change, so an application file that
    // already agrees is left as it is.
    if (store->values_added())
        store->save(file_name);
    return loaded;
}

bool load_user_config(const std::string& user_file, const std::string& fallback_file)
{
    ConfigStore* store = user_config();
    if (!store)
        return false;
    // The fallback is loaded only when the user file fails and a fallback is named. Its values are
    // then saved under the user file's name below.
    const bool loaded = store->load(user_file) || (!fallback_file.empty() && store->load(fallback_file));
    if (!loaded)
        log_line(error_log, "Cannot load user configuration file ") << user_file << std::endl;
    // The result is ignored: unlike the application file, the user file is saved on every start.
    store->values_added();
    if (!store->save(user_file))
        platform::note_unwritten_file(user_file);
    return loaded;
}

bool save_user_config(const std::string& user_file)
{
    ConfigStore* store = user_config();
    if (!store)
        return false;
    if (store->save(user_file))
        return true;
    // The player's settings: they are told the game cannot keep them.
    platform::note_unwritten_file(user_file);
    return false;
}

}  // namespace velto::kit
