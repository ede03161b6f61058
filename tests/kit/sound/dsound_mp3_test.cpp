// Sound effects from ".mp3" files: decoded through the FMOD binding when the manager has the
// FMOD flag, cached like the other decoded formats, and never tried without the flag.
#include "kit/sound/mp3_files.h"
#include "kit/sound/sound_fixture.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>

namespace {

using namespace sound_test;

std::int16_t sample_at(const std::string& bytes, std::size_t index)
{
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * index]) |
                                     (static_cast<std::uint8_t>(bytes[2 * index + 1]) << 8));
}

// Signal to noise of one channel of the decoded bytes against the source, in dB, leaving out the
// edges where the codec's filters settle.
double channel_snr(const std::string& decoded, const std::vector<std::int16_t>& source, int channels, int channel)
{
    const std::size_t frames = source.size() / static_cast<std::size_t>(channels);
    double signal = 0, noise = 0;
    for (std::size_t f = 1200; f + 1200 < frames; ++f) {
        const std::size_t i = f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel);
        const double expected = source[i];
        const double error = sample_at(decoded, i) - expected;
        signal += expected * expected;
        noise += error * error;
    }
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

class Mp3Sounds : public ::testing::Test {
protected:
    Mp3Sounds()
    {
        // Without a window the manager plays nothing but loads the same. Its cache is its own, so
        // that the manager without the flag never finds what this one decoded.
        fmod = std::make_unique<Kit::DSoundManager>(nullptr, true);
        fmod->SetCacheFolder(sounds.file("fmod_cache"));
    }

    SoundFolder sounds;  // its manager has no FMOD flag
    std::unique_ptr<Kit::DSoundManager> fmod;
};

TEST_F(Mp3Sounds, AreDecodedWithTheirFormatAndSamples)
{
    struct Case {
        int channels;
        int rate;
    } const cases[] = {{1, 22050}, {2, 44100}, {1, 16000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.rate);
        const int frames = c.rate / 2;
        // Stereo carries a different tone on each side, so swapped or mixed channels show.
        const std::vector<std::int16_t> left = sine(frames, 440, c.rate, 0.5);
        const std::vector<std::int16_t> right = sine(frames, 660, c.rate, 0.25);
        std::vector<std::int16_t> source;
        for (int i = 0; i < frames; ++i) {
            source.push_back(left[static_cast<std::size_t>(i)]);
            if (c.channels == 2)
                source.push_back(right[static_cast<std::size_t>(i)]);
        }
        const std::string name = "sfx/tone" + std::to_string(c.channels) + "_" + std::to_string(c.rate);
        sounds.write(name + ".mp3", mp3(source, c.channels, c.rate));

        ASSERT_TRUE(fmod->LoadSound(3, name));
        const WAVEFORMATEX format = buffer_format(*fmod, 3);
        EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(format.nChannels, c.channels);
        EXPECT_EQ(format.nSamplesPerSec, static_cast<DWORD>(c.rate));
        EXPECT_EQ(format.wBitsPerSample, 16);
        EXPECT_EQ(format.nBlockAlign, 2 * c.channels);
        // The encoder's delay and padding are not part of the sound.
        const std::string decoded = buffer_bytes(*fmod, 3);
        ASSERT_EQ(decoded.size(), source.size() * 2);
        EXPECT_EQ(fmod->GetSoundDataSize(3), static_cast<int>(source.size() * 2));
        for (int channel = 0; channel < c.channels; ++channel)
            EXPECT_GT(channel_snr(decoded, source, c.channels, channel), 20.0) << "channel " << channel;
    }
}

TEST_F(Mp3Sounds, AreDecodedOnceIntoTheWaveCache)
{
    sounds.write("sfx/chime.mp3", mp3(sine(11025, 880, 22050, 0.4), 1, 22050));
    ASSERT_TRUE(fmod->LoadSound(5, "sfx/chime"));
    const std::string samples = buffer_bytes(*fmod, 5);

    // The cache file names the decoded source with its extension and keeps its time.
    const std::string cache = sounds.file("fmod_cache/sfx/chime.wav");
    const std::string cached = test_support::read_file(cache);
    ASSERT_GE(cached.size(), 71u + 13);
    EXPECT_EQ(cached.substr(36, 4), "dep ");
    EXPECT_EQ(cached.substr(44, 2), std::string("\x0d\x00", 2));
    EXPECT_EQ(cached.substr(46, 13), "sfx/chime.mp3");
    const std::uint64_t time = platform::file_write_time(sounds.file("sfx/chime.mp3").c_str());
    std::string time_bytes;
    put32(time_bytes, static_cast<std::uint32_t>(time));
    put32(time_bytes, static_cast<std::uint32_t>(time >> 32));
    EXPECT_EQ(cached.substr(59, 8), time_bytes);
    EXPECT_EQ(cached.size(), 71u + 13 + samples.size());

    // The next load takes the cache: a marked sample in it shows, and the source is not read
    // (it is no MP3 any more, but keeps its time).
    std::string marked = cached;
    marked[marked.size() - 1] = static_cast<char>(0x21 ^ Kit::DSoundManager::CACHE_MASK);
    test_support::write_file(cache, marked);
    const auto source = std::filesystem::path(sounds.file("sfx/chime.mp3"));
    const auto stamp = std::filesystem::last_write_time(source);
    test_support::write_file(source.string(), "no longer an mp3");
    std::filesystem::last_write_time(source, stamp);
    ASSERT_TRUE(fmod->LoadSound(5, "sfx/chime"));
    EXPECT_EQ(buffer_bytes(*fmod, 5).back(), '\x21');
}

TEST_F(Mp3Sounds, AreTriedOnlyWithTheFModFlagAndBeforeOgg)
{
    sounds.write("both.mp3", mp3(sine(22050, 440, 44100, 0.5), 1, 44100));
    sounds.write("both.ogg", ogg(std::vector<float>(2205, 0.25f), 22050));
    sounds.write("only.mp3", mp3(sine(11025, 440, 22050, 0.5), 1, 22050));

    ASSERT_TRUE(fmod->LoadSound(1, "both"));
    EXPECT_EQ(buffer_format(*fmod, 1).nSamplesPerSec, 44100u);
    EXPECT_TRUE(fmod->LoadSound(2, "only"));

    Kit::DSoundManager& plain = *sounds.manager;
    ASSERT_TRUE(plain.LoadSound(1, "both"));
    EXPECT_EQ(buffer_format(plain, 1).nSamplesPerSec, 22050u);
    EXPECT_FALSE(plain.LoadSound(2, "only"));
    EXPECT_FALSE(plain.LoadMp3File(2, sounds.file("only.mp3")));
    EXPECT_EQ(plain.mSourceSounds[2], nullptr);
    EXPECT_FALSE(std::filesystem::exists(sounds.file("cache/only.wav")));
}

TEST_F(Mp3Sounds, AnMp3ThatDoesNotDecodeGivesWayToTheNextFormat)
{
    const std::string good = mp3(sine(22050, 440, 22050, 0.5), 1, 22050);
    const std::string cases[] = {"", "ID3", std::string(300, '\0'), "plain text, no frames", good.substr(0, 4)};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        sounds.write("mixed.mp3", cases[i]);
        sounds.write("mixed.au", au(2, "abcd"));
        ASSERT_TRUE(fmod->LoadSound(6, "mixed")) << i;
        EXPECT_EQ(buffer_bytes(*fmod, 6), "abcd") << i;
        EXPECT_EQ(test_support::read_file(sounds.file("fmod_cache/mixed.wav")).substr(46, 8), "mixed.au") << i;
        std::filesystem::remove(sounds.file("fmod_cache/mixed.wav"));
    }
}

}  // namespace
