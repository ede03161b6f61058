#pragma once
// The player's options in the user configuration and the developer switches in the application
// configuration, with their defaults, readers and writers. apply_options (app/apply_options.h)
// brings the running application in line with them.
//
//   user configuration:        options/@music_volume 50, options/@sound_volume 100 (percent),
//                              options/@full_screen true, options/@acceleration true,
//                              options/@custom_cursor false
//   application configuration: debug/@cheats_enable false, debug/@show_load_progress true
//
// The values bind themselves to their stores before the program runs, so every missing default
// is written when the stores are loaded. The readers go to the store at every call; a missing key
// reads as 0 or false. A stored text that is no number, a volume outside 0..100 or a switch other
// than "true", "false", "1" or "0" is logged and replaced by its default, which is written back,
// so a damaged file never stops the game.
#include <string>

namespace velto::petalines {

inline constexpr const char* music_volume_key = "options/@music_volume";
inline constexpr const char* sound_volume_key = "options/@sound_volume";
inline constexpr const char* full_screen_key = "options/@full_screen";
inline constexpr const char* acceleration_key = "options/@acceleration";
inline constexpr const char* custom_cursor_key = "options/@custom_cursor";
inline constexpr const char* cheats_enable_key = "debug/@cheats_enable";
inline constexpr const char* show_load_progress_key = "debug/@show_load_progress";

int music_volume_option();
int sound_volume_option();
bool full_screen_option();
bool acceleration_option();
bool custom_cursor_option();

void set_music_volume_option(int percent);
void set_sound_volume_option(int percent);
void set_full_screen_option(bool full_screen);
void set_acceleration_option(bool acceleration);
void set_custom_cursor_option(bool custom);

// The developer switches as read when the application configuration was loaded.
bool cheats_enabled();
bool show_load_progress();

}  // namespace velto::petalines
