#pragma once
// The background music player: a play list (a text file naming one music file per line) played
// track after track, each faded in once and followed by the next when it has ended, in list order
// (wrapping around) or at random. Faded-out tracks are unloaded once they have gone silent. A track
// that cannot be loaded, or an empty line, is passed over; when no entry of the list loads, the
// player waits for the next `play` or `next`. Main thread only.
//
//   velto::kit::MusicPlayer player;
//   player.load_play_list("data/music/play_list.txt");
//   player.play();
//   player.update();  // every application update
#include <memory>
#include <string>

namespace velto::kit {

class MusicPlayer {
public:
    static constexpr int in_list_order = 0;
    static constexpr int at_random = 1;

    MusicPlayer();
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // False when the file cannot be opened, or is far larger than a play list (logged); the
    // previous tracks are then kept.
    bool load_play_list(const std::string& path);
    void play();
    // The current track fades out; the next `play` in list order begins with the first track.
    void stop();
    void update();
    // Starts the next track now, fading out the current one.
    void next();
    void pause();
    void resume();
    bool is_playing() const;
    bool is_paused() const;
    // `in_list_order` or `at_random`; any other value starts no track.
    int mode() const;
    void set_mode(int mode);
    // The volume's change per frame update for later fades.
    void set_fade_in_speed(double speed);
    void set_fade_out_speed(double speed);
    const std::string& play_list_path() const;

private:
    void start_next_();
    void fade_out_current_();
    void stop_current_();
    void release_finished_();

    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
