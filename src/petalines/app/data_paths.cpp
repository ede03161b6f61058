/*
 * Builds the game's data file names. Most are function-local statics, so each is computed at its
 * first call and kept for the run.
 */
#include "petalines/app/data_paths.h"

#include "kit/app/app_folders.h"
#include "velto/kit/text/language.h"

namespace velto::petalines {

const std::string& xml_dir_path()
{
    static const std::string path = "xml";
    return path;
}

const std::string& levels_xml_path()
{
    static const std::string path = xml_dir_path() + "/levels.xml";
    return path;
}

const std::string& profiles_dir_path()
{
    static const std::string path = Kit::GetCommonAppDataFolder() + "profiles";
    return path;
}

const std::string& users_id_path()
{
    static const std::string path = profiles_dir_path() + "/users.id";
    return path;
}

const std::string& last_logged_user_path()
{
    static const std::string path = profiles_dir_path() + "/last_logged_user.dat";
    return path;
}

// Not cached but built at each call: the mode "adventure" gives <profiles>/adventure.hs.
std::string high_scores_path(const std::string& mode) { return profiles_dir_path() + "/" + mode + ".hs"; }

const std::string& default_scores_path()
{
    // The language code is read once, inside the initializer, so a later language change leaves
    // this path as it was.
    static const std::string path = [] {
        const std::string code = kit::language();
        return xml_dir_path() + "/" + code + "/default_scores_" + code + ".xml";
    }();
    return path;
}

const char* music_play_list_path() { return "data/music/play_list.txt"; }

}  // namespace velto::petalines
