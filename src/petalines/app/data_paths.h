#pragma once
// The fixed names of the game's data files. The names marked "once" are built at their first call
// and kept for the run: a later change of the language or of the user-data folder does not reach
// them.
//
//   xml_dir_path()            "xml"
//   levels_xml_path()         "xml/levels.xml"                                    once
//   profiles_dir_path()       <all-users data folder>/Veltomark/Petalines/profiles  once
//   users_id_path()           <profiles>/users.id                                 once
//   last_logged_user_path()   <profiles>/last_logged_user.dat                     once
//   high_scores_path(mode)    <profiles>/<mode>.hs
//   default_scores_path()     xml/<code>/default_scores_<code>.xml                once
//   music_play_list_path()    "data/music/play_list.txt"
#include <string>

namespace velto::petalines {

// The user-data subfolder set at start-up, under the all-users application-data folder.
inline constexpr const char* user_data_subfolder = "\\Veltomark\\Petalines\\";

const std::string& xml_dir_path();
const std::string& levels_xml_path();
// The relative "profiles" when the user-data folder cannot be had at the first call.
const std::string& profiles_dir_path();
const std::string& users_id_path();
const std::string& last_logged_user_path();
std::string high_scores_path(const std::string& mode);
// With the GUI layer's language code at the first call.
const std::string& default_scores_path();
const char* music_play_list_path();

}  // namespace velto::petalines
