/*
 * Thin wrappers over the application's music interface. Each one does nothing, or returns -1 or
 * false, when there is no application instance. load_music hands out ids from a counter that moves
 * forward only on a successful load, and reset_music_functions sets it back to zero.
 */
#include "velto/kit/sound/music.h"

#include "kit/app/kit_app_base.h"
#include "kit/sound/music_interface.h"

namespace velto::kit {

namespace {

// Ids are not handed out again after an unload; only a reset rewinds the counter.
int next_music_id = 0;

// Looked up on every call, so an application instance created or destroyed later is seen.
Kit::MusicInterface* Music() { return Kit::kit_app_instance ? Kit::kit_app_instance->mMusicInterface : nullptr; }

}  // namespace

int load_music(const std::string& path)
{
    Kit::MusicInterface* music = Music();
    if (!music || !music->LoadMusic(next_music_id, path))
        return -1;
    // Post-increment: returns the id just loaded and moves the counter to the next one.
    return next_music_id++;
}

void unload_music(int id)
{
    if (Kit::MusicInterface* music = Music())
        music->UnloadMusic(id);
}

void play_music(int id, int offset, bool no_loop)
{
    if (Kit::MusicInterface* music = Music())
        music->PlayMusic(id, offset, no_loop);
}

void stop_music(int id)
{
    if (Kit::MusicInterface* music = Music())
        music->StopMusic(id);
}

void pause_all_music()
{
    if (Kit::MusicInterface* music = Music())
        music->PauseAllMusic();
}

void resume_all_music()
{
    if (Kit::MusicInterface* music = Music())
        music->ResumeAllMusic();
}

bool is_music_playing(int id)
{
    Kit::MusicInterface* music = Music();
    return music && music->IsPlaying(id);
}

void fade_in_music(int id, int offset, double rate, bool no_loop)
{
    if (Kit::MusicInterface* music = Music())
        music->FadeInMusic(id, offset, rate, no_loop);
}

void fade_out_music(int id, bool stop_song, double rate)
{
    if (Kit::MusicInterface* music = Music())
        music->FadeOutMusic(id, stop_song, rate);
}

void reset_music_functions() { next_music_id = 0; }

}  // namespace velto::kit
