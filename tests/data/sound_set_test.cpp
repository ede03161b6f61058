// The shipped sounds and music: the effects manifest names every sound the game and the skins
// play, each effect loads and plays through the GUI layer's sound functions, every file keeps the
// loudness bounds of its generator and starts and ends in silence, and the music player runs
// through the shipped play list and wraps around.
#include "data/current_folder.h"
#include "kit/app/app_test_fixture.h"
#include "kit/sound/bass_music_interface.h"
#include "kit/sound/dsound_manager.h"
#include "kit/sound/sound_fixture.h"
#include "platform/dsound/test_hooks.h"
#include "platform/music/test_hooks.h"
#include "support/temp_dir.h"
#include "velto/kit/sound/music.h"
#include "velto/kit/sound/music_player.h"
#include "velto/kit/sound/recording_music.h"
#include "velto/kit/sound/sound.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using data_test::kSource;

using data_test::CurrentFolder;

// The files of data/sounds/manifest.txt (a byte-order mark, "#" comment lines, then one file a
// line followed by a tab and what plays it).
std::vector<std::string> manifest_files()
{
    std::ifstream in(kSource / "data/sounds/manifest.txt", std::ios::binary);
    EXPECT_TRUE(in.is_open());
    std::vector<std::string> files;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        if (line.empty() || line[0] == '#')
            continue;
        files.push_back(line.substr(0, line.find('\t')));
    }
    return files;
}

// The "path" attributes of every element named "sound" in a document, and the one of
// root/sounds/slider, as the skin resolves them: after the resource folder "data/".
std::vector<std::string> skin_sound_paths(const fs::path& document)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(document.c_str())) << document;
    std::vector<std::string> out;
    for (const pugi::xpath_node& node : doc.select_nodes("//sound[@path] | /root/sounds/*[@path]"))
        out.push_back(std::string("data/") + node.node().attribute("path").value());
    return out;
}

// A button's state sound names one file per state event.
std::vector<std::string> expand_state(const std::string& path)
{
    const std::string placeholder = "%state%";
    const std::size_t at = path.find(placeholder);
    if (at == std::string::npos)
        return {path};
    std::vector<std::string> out;
    for (const char* word : {"activated", "deactivated", "selected", "deselected"})
        out.push_back(std::string(path).replace(at, placeholder.size(), word));
    return out;
}

struct Loudness {
    double peak_db, loudest_db, edge_db, seconds;
};

double to_db(double x) { return 20.0 * std::log10(std::max(x, 1e-9)); }

// The peak, the loudest RMS over `window` seconds and the RMS of the first and last three samples
// (the louder end), of 16-bit mono or stereo samples.
Loudness measure(const std::string& bytes, int rate, int channels, double window)
{
    std::vector<double> s(bytes.size() / 2 / channels);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double sum = 0;
        for (int c = 0; c < channels; ++c) {
            std::int16_t v;
            std::memcpy(&v, bytes.data() + (i * channels + c) * 2, 2);
            sum += v / 32768.0;
        }
        s[i] = sum / channels;
    }
    Loudness out{-180, -180, -180, static_cast<double>(s.size()) / rate};
    if (s.empty())
        return out;
    double peak = 0;
    for (double v : s)
        peak = std::max(peak, std::abs(v));
    const std::size_t n = std::clamp<std::size_t>(static_cast<std::size_t>(rate * window), 1, s.size());
    double power = 0, loudest = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        power += s[i] * s[i];
        if (i >= n)
            power -= s[i - n] * s[i - n];
        if (i + 1 >= n)
            loudest = std::max(loudest, power / n);
    }
    const std::size_t e = std::min<std::size_t>(3, s.size());
    double head = 0, tail = 0;
    for (std::size_t i = 0; i < e; ++i) {
        head += s[i] * s[i];
        tail += s[s.size() - 1 - i] * s[s.size() - 1 - i];
    }
    out.peak_db = to_db(peak);
    out.loudest_db = to_db(std::sqrt(std::max(loudest, 0.0)));
    out.edge_db = to_db(std::sqrt(std::max(head, tail) / e));
    return out;
}

// The bounds the generators hold every file to.
struct Bounds {
    double window, peak_max, loudest_min, loudest_max, edge_max, shortest, longest;
};
constexpr Bounds kEffects{0.05, -1.0, -17.0, -13.0, -40.0, 0.02, 2.0};
constexpr Bounds kMusic{3.0, -1.0, -21.0, -17.0, -40.0, 60.0, 180.0};

std::string bounds_faults(const Loudness& l, const Bounds& b)
{
    std::ostringstream out;
    if (l.peak_db > b.peak_max)
        out << " peak " << l.peak_db;
    if (l.loudest_db < b.loudest_min || l.loudest_db > b.loudest_max)
        out << " loudness " << l.loudest_db;
    if (l.edge_db > b.edge_max)
        out << " clicks at an end " << l.edge_db;
    if (l.seconds < b.shortest || l.seconds > b.longest)
        out << " length " << l.seconds;
    return out.str();
}

std::string without_extension(const std::string& file) { return file.substr(0, file.rfind('.')); }

// An application whose sound manager and music back end mix into memory, in the source folder
// where the data set lives; decoded sounds are cached in a temporary folder.
class ShippedSounds : public ::testing::Test {
protected:
    ShippedSounds()
    {
        app_test::use_temporary_user_data();
        app = std::make_unique<app_test::TestApp>();
        sounds = new Kit::DSoundManager(sound_test::fake_window(), false);
        sounds->SetCacheFolder(cache.file("cache"));
        app->mSoundManager = sounds;
        velto::kit::reset_sound_functions();
        velto::kit::reset_music_functions();
    }
    ~ShippedSounds() override
    {
        velto::kit::reset_sound_functions();
        velto::kit::reset_music_functions();
    }

    // The samples of a sound file decoded by the sound manager, with its format.
    Loudness decode(const std::string& file, double window)
    {
        const int id = velto::kit::load_sound_file(file, false);
        EXPECT_NE(id, -1) << file;
        if (id == -1)
            return {0, 0, 0, 0};
        const WAVEFORMATEX format = sound_test::buffer_format(*sounds, id);
        const Loudness l = measure(sound_test::buffer_bytes(*sounds, id), static_cast<int>(format.nSamplesPerSec),
                                   std::max<int>(1, format.nChannels), window);
        velto::kit::release_sound_file(id);
        return l;
    }

    test_support::TempDir cache;
    CurrentFolder here{kSource};
    platform::dsound::test::UseMemoryOutput sound_output;
    platform::music::test::UseMemoryOutput music_output;
    std::unique_ptr<app_test::TestApp> app;
    Kit::DSoundManager* sounds = nullptr;  // owned by the application
};

// The sound names the board, the bonuses, the buyers and the level-complete effect append to
// "data/sounds"; a bonus plays "/bonuses/" + its id.
const char* const kGameSounds[] = {
    "/board/rotate",
    "/board/fall_cell",
    "/board/arrive_cell",
    "/board/board_arrive",
    "/board/chain_submit",
    "/board/comb_submit",
    "/board/butterfly_arrive",
    "/board/butterfly_submit",
    "/board/ill",
    "/board/dead",
    "/board/gather_petalines",
    "/board/gather_petalines_detonate",
    "/board/gather_petalines_level_complete",
    "/board/highlight_cells",
    "/board/survival_gold_tick",
    "/board/web_submit",
    "/board/weed_submit",
    "/bonuses/remove_board",
    "/bonuses/cut",
    "/bonuses/heal_all",
    "/bonuses/heal_all_ill",
    "/bouquets/wait",
    "/bouquets/order",
    "/bouquets/comb",
    "/bouquets/gold",
    "/bouquets/gather_gold",
    "/level_complete/salute_shoot",
    "/level_complete/salute_explosion",
    "/level_complete/move_text_start",
    "/level_complete/move_text_fin",
};

TEST(SoundSet, TheManifestNamesEverySoundTheGameAndTheSkinsPlay)
{
    const std::vector<std::string> files = manifest_files();
    const std::set<std::string> listed(files.begin(), files.end());
    EXPECT_EQ(listed.size(), files.size()) << "a file listed twice";

    std::vector<std::string> wanted;
    for (const char* name : kGameSounds)
        wanted.push_back(std::string("data/sounds") + name);
    std::set<std::string> skin_paths;
    for (const char* document : {"xml/en/skin_en.xml", "xml/ru/skin_ru.xml", "xml/common_skin.xml"})
        for (const std::string& path : skin_sound_paths(kSource / document))
            for (const std::string& file : expand_state(path)) {
                wanted.push_back(file);
                skin_paths.insert(file);
            }
    EXPECT_TRUE(skin_paths.count("data/sounds/options/slider")) << "the options screen's test sound";
    EXPECT_TRUE(skin_paths.count("data/sounds/buttons/selected")) << "the buttons' state sounds";

    for (const std::string& name : wanted)
        EXPECT_TRUE(listed.count(name + ".ogg")) << name << " is not in the manifest";
    for (const std::string& file : files)
        EXPECT_TRUE(fs::is_regular_file(kSource / file)) << file << " is missing";
}

// One after another, as the game plays them: by name without the extension, once; each is heard
// and has ended within the longest effect's length.
TEST_F(ShippedSounds, EveryEffectPlaysThroughTheSoundFunctions)
{
    const std::vector<std::string> files = manifest_files();
    ASSERT_GE(files.size(), std::size(kGameSounds));
    platform::dsound::MemoryOutput* output = sound_output.last();
    for (const std::string& file : files) {
        const velto::kit::SoundHandle handle = velto::kit::play_sound_file(without_extension(file), false, false);
        ASSERT_NE(handle, 0) << file << " does not load";
        EXPECT_TRUE(velto::kit::is_sound_playing(handle)) << file;
        const std::vector<std::int16_t> frames = output->pull(
            static_cast<int>(output->rate() * (kEffects.longest + 0.1)));
        EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](std::int16_t v) { return std::abs(v) > 1000; }))
            << file << " is not heard";
        EXPECT_FALSE(velto::kit::is_sound_playing(handle)) << file << " plays on";
    }
}

TEST_F(ShippedSounds, EveryEffectKeepsTheLoudnessBoundsAndStartsAndEndsInSilence)
{
    for (const std::string& file : manifest_files()) {
        const std::string faults = bounds_faults(decode(without_extension(file), kEffects.window), kEffects);
        EXPECT_TRUE(faults.empty()) << file << ":" << faults;
    }
}

// The skin's test sound is also loaded as music, by its path with ".ogg" appended.
TEST_F(ShippedSounds, TheOptionsTestSoundLoadsAsMusic)
{
    app->mMusicInterface = new Kit::BassMusicInterface(sound_test::fake_window());
    EXPECT_NE(velto::kit::load_music("data/sounds/options/slider.ogg"), -1);
}

std::vector<std::string> play_list_lines()
{
    std::ifstream in(kSource / "data/music/play_list.txt", std::ios::binary);
    EXPECT_TRUE(in.is_open());
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

TEST_F(ShippedSounds, EveryTrackKeepsTheLoudnessBoundsAndStartsAndEndsInSilence)
{
    const std::vector<std::string> tracks = play_list_lines();
    ASSERT_GE(tracks.size(), 3u);
    for (const std::string& track : tracks) {
        const std::string faults = bounds_faults(decode(without_extension(track), kMusic.window), kMusic);
        EXPECT_TRUE(faults.empty()) << track << ":" << faults;
    }
}

TEST_F(ShippedSounds, TheMusicPlayerRunsThroughThePlayListAndWrapsAround)
{
    auto* music = new sound_test::RecordingMusic(sound_test::fake_window());
    app->mMusicInterface = music;
    platform::dsound::MemoryOutput* output = music_output.last();
    ASSERT_NE(output, nullptr);

    const std::vector<std::string> tracks = play_list_lines();
    ASSERT_GE(tracks.size(), 3u);
    velto::kit::MusicPlayer player;
    ASSERT_TRUE(player.load_play_list("data/music/play_list.txt"));
    player.set_fade_in_speed(1.0);
    player.play();

    // Plays on, a second at a time, updating the back end's fades and the player as the
    // application would, until the list has come round to its first track again; every track is
    // heard while it plays.
    std::vector<std::string> expected = tracks;
    expected.push_back(tracks.front());
    std::vector<bool> heard(tracks.size(), false);
    const int longest = 3 * 60 * static_cast<int>(tracks.size());
    for (int second = 0; second < longest && music->started.size() < expected.size(); ++second) {
        music->Update();
        const std::size_t playing = music->started.size() - 1;
        const std::vector<std::int16_t> frames = output->pull(output->rate());
        if (playing < tracks.size() &&
            std::any_of(frames.begin(), frames.end(), [](std::int16_t v) { return std::abs(v) > 1000; }))
            heard[playing] = true;
        player.update();
    }
    EXPECT_EQ(music->started, expected);
    for (std::size_t i = 0; i < tracks.size(); ++i)
        EXPECT_TRUE(heard[i]) << tracks[i] << " was never heard";
}

}  // namespace
