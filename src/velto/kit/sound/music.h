#pragma once
// Music for the game, over the application's music interface: songs are loaded by path and get
// music ids 0, 1, 2 ... in load order (a failed load uses no id); the other functions take the id.
// Main thread only.
//
//   const int id = velto::kit::load_music("data/music/theme.ogg");
//   velto::kit::fade_in_music(id, 0, 0.01, false);
#include <string>

namespace velto::kit {

// The song's music id, or -1 when it cannot be loaded or there is no music interface.
int load_music(const std::string& path);
void unload_music(int id);
// `offset`: a stream's byte position or a module's order; -1 goes on from where the song was.
void play_music(int id, int offset, bool no_loop);
void stop_music(int id);
void pause_all_music();
void resume_all_music();
bool is_music_playing(int id);
// `rate`: the volume's change per frame update.
void fade_in_music(int id, int offset, double rate, bool no_loop);
void fade_out_music(int id, bool stop_song, double rate);

// Tests: the next load gets id 0 again.
void reset_music_functions();

}  // namespace velto::kit
