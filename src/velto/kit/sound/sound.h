#pragma once
// Sound effects for the game and the controls, over the application's sound manager: files are
// loaded by path with a count per loaded sound ("/" and "\" name the same file), played sounds
// are addressed by handles, paths that failed are not tried again, volumes are in percent.
//
// With the development flag a sound that cannot be loaded gets a short silent ".wav" made in its
// place and a log line, so missing files show up on the disk. Callers pass the configuration
// setting app_create_missing_sounds() for it (off by default).
//
//   const SoundHandle h = velto::kit::play_sound_file("data/sounds/click", false, app_create_missing_sounds());
//
// Loading and releasing may run on resource loader threads; the handle functions belong to the
// main thread.
#include <string>

namespace velto::kit {

typedef int SoundHandle;  // 0: not playing; never handed out

// The loaded sound's id (-1 when it cannot be loaded); each success takes one reference.
int load_sound_file(const std::string& path, bool development);
// Gives one reference back; the last one unloads the sound.
void release_sound_file(int id);

SoundHandle play_sound(int id, bool looping);
// Loads (keeping the reference) and plays; 0 when the file cannot be loaded.
SoundHandle play_sound_file(const std::string& path, bool looping, bool development);
void stop_sound(SoundHandle handle);
void set_sound_position(SoundHandle handle, float seconds);
void fade_out_sound(SoundHandle handle, bool stop_when_faded, double rate);
void fade_in_sound(SoundHandle handle, double rate);
bool is_sound_playing(SoundHandle handle);
// Releases every handle whose sound has stopped.
void purge_finished_sounds();

float get_sound_length(int id);
int get_sound_data_size(int id);

void set_sfx_volume_percent(int percent);
void set_music_volume_percent(int percent);

// Every "/" becomes "\".
void sound_path_to_backslashes(std::string& path);
// The path without the extension of its file name, its folder joined with "\".
std::string sound_path_without_extension(const std::string& path);
// Makes a 50-byte silent ".wav" in place of the sound when no file of that name exists in the
// archives or on the disk; never overwrites a file, and a folder that cannot be written is no
// error.
void create_missing_sound_file(const std::string& path);

// "app/@create_missing_sounds", default false: the development flag the game passes on.
bool app_create_missing_sounds();

// Tests: forgets every count, failed path and handle (the loaded sounds stay with the manager).
void reset_sound_functions();

}  // namespace velto::kit
