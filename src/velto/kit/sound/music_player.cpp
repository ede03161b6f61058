#include "velto/kit/sound/music_player.h"

#include "kit/app/kit_app_base.h"
#include "kit/pak/pak_file.h"
#include "kit/sound/sound_manager.h"
#include "kit/util/random.h"
#include "velto/kit/sound/music.h"
#include "velto/log/log.h"
#include "velto/time/profile.h"

#include <cstdlib>
#include <list>
#include <vector>

namespace velto::kit {

namespace {

bool sound_ready()
{
    Kit::SoundManager* sounds = Kit::kit_app_instance ? Kit::kit_app_instance->mSoundManager : nullptr;
    return sounds && sounds->Initialized();
}

}  // namespace

struct MusicPlayer::_Impl_ {
    bool playing = false;
    bool paused = false;
    int mode = in_list_order;
    std::vector<std::string> tracks;
    int current_id = -1;
    int current_index = -1;
    // Faded out or stopped, not yet unloaded; oldest first.
    std::list<int> fading;
    double fade_in_speed = 0.002;
    double fade_out_speed = 0.002;
    std::string play_list_path;

    // The index after `current_index` in the mode's order, or -1 when the mode plays nothing.
    int choose_index() const
    {
        const int count = static_cast<int>(tracks.size());
        if (mode == in_list_order)
            return current_index == -1 || current_index >= count - 1 ? 0 : current_index + 1;
        if (mode == at_random) {
            // A track ends when the sound device has played it, not at an update: the choice
            // draws from the drawing passes' generator, so that it never moves the sequence the
            // updates and demo replays share.
            Kit::RandSwitch(false);
            const int pick = Kit::Rand() % count;
            Kit::RandSwitch(true);
            return pick;
        }
        return -1;
    }
};

MusicPlayer::MusicPlayer() : impl_(std::make_unique<_Impl_>()) {}

MusicPlayer::~MusicPlayer()
{
    stop_current_();
    release_finished_();
}

bool MusicPlayer::load_play_list(const std::string& path)
{
    PakFile* file = pak_fopen(path.c_str(), "r");
    if (!file)
        return false;
    // A play list names a few tracks, some hundred bytes. One far beyond that is no play list, and
    // would cost its size many times over as names; a file that tells no size is read up to as
    // many lines.
    constexpr std::int64_t max_bytes = 1 << 20;
    constexpr std::size_t max_tracks = 10000;
    if (pak_flength(file) > max_bytes) {
        log_line(error_log, path) << " holds " << pak_flength(file) << " bytes, more than the " << max_bytes
                                  << " a play list may hold; it is not read" << std::endl;
        pak_fclose(file);
        return false;
    }
    impl_->play_list_path = path;
    impl_->tracks.clear();
    char line[1024];
    while (impl_->tracks.size() < max_tracks && pak_fgets(line, sizeof line, file)) {
        std::string track(line);
        // Files on disk are read untranslated, so a line of a list saved with CR LF ends in both.
        if (!track.empty() && track.back() == '\n')
            track.pop_back();
        if (!track.empty() && track.back() == '\r')
            track.pop_back();
        impl_->tracks.push_back(std::move(track));
    }
    pak_fclose(file);
    return true;
}

void MusicPlayer::play()
{
    impl_->playing = true;
    start_next_();
}

void MusicPlayer::stop()
{
    ProfileScope scope("MusicPlayer::stop()");
    impl_->playing = false;
    fade_out_current_();
    impl_->current_index = -1;
}

void MusicPlayer::update()
{
    ProfileScope scope("MusicPlayer::update()");
    if (!impl_->playing || impl_->current_id == -1 || impl_->paused)
        return;
    release_finished_();
    if (!is_music_playing(impl_->current_id))
        start_next_();
}

void MusicPlayer::next() { start_next_(); }

void MusicPlayer::pause()
{
    impl_->paused = true;
    pause_all_music();
}

void MusicPlayer::resume()
{
    impl_->paused = false;
    resume_all_music();
}

bool MusicPlayer::is_playing() const { return impl_->playing; }

bool MusicPlayer::is_paused() const { return impl_->paused; }

int MusicPlayer::mode() const { return impl_->mode; }

void MusicPlayer::set_mode(int mode) { impl_->mode = mode; }

void MusicPlayer::set_fade_in_speed(double speed) { impl_->fade_in_speed = speed; }

void MusicPlayer::set_fade_out_speed(double speed) { impl_->fade_out_speed = speed; }

const std::string& MusicPlayer::play_list_path() const { return impl_->play_list_path; }

void MusicPlayer::start_next_()
{
    if (!sound_ready())
        return;
    fade_out_current_();
    // A missing or empty entry is passed over rather than ending the music; one try per entry
    // keeps a list of nothing but bad entries from looping.
    for (std::size_t tries = 0; tries < impl_->tracks.size() && impl_->current_id == -1; ++tries) {
        const int index = impl_->choose_index();
        if (index == -1)
            return;
        impl_->current_index = index;
        const std::string& track = impl_->tracks[index];
        if (!track.empty())
            impl_->current_id = load_music(track);
    }
    if (impl_->current_id != -1)
        fade_in_music(impl_->current_id, 0, impl_->fade_in_speed, true);
}

void MusicPlayer::fade_out_current_()
{
    if (impl_->current_id == -1)
        return;
    fade_out_music(impl_->current_id, true, impl_->fade_out_speed);
    impl_->fading.push_back(impl_->current_id);
    impl_->current_id = -1;
}

void MusicPlayer::stop_current_()
{
    if (impl_->current_id == -1)
        return;
    stop_music(impl_->current_id);
    impl_->fading.push_back(impl_->current_id);
    impl_->current_id = -1;
}

void MusicPlayer::release_finished_()
{
    for (auto it = impl_->fading.begin(); it != impl_->fading.end();) {
        if (is_music_playing(*it)) {
            ++it;
        } else {
            unload_music(*it);
            it = impl_->fading.erase(it);
        }
    }
}

}  // namespace velto::kit
