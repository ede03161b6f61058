/*
 * Tests that loading a sound into a numbered slot turns WAV, Sun audio and Ogg files into a buffer
 * with the expected format and sample bytes. They also check that decoded Ogg and Sun audio
 * sources are written to a wave cache under the folder's "cache" directory. Each test drives its
 * own SoundFolder's manager through LoadSound and reads the result back with buffer_bytes and
 * buffer_format. The cache tests build the expected file byte by byte: RIFF header, fmt chunk, a
 * "dep " chunk naming the source and its write time, an "xor " chunk holding a mask byte, then the
 * masked samples.
 */
#include "kit/sound/sound_fixture.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

using namespace sound_test;

// manager binds to the manager owned by sounds, so sounds must stay declared first: members are
// initialized in declaration order.
class SoundFiles : public ::testing::Test {
protected:
    SoundFolder sounds;
    Kit::DSoundManager& manager = *sounds.manager;
};

// The LIST chunk is skipped, and with no fmt chunk the buffer takes the default format checked
// below.
TEST_F(SoundFiles, AWavWithoutFmtIsSixteenBitMonoAt22050)
{
    sounds.write("plain.wav", riff(chunk("LIST", "abc") + chunk("data", samples16({7, -7, 9}))));
    ASSERT_TRUE(manager.LoadSound(3, "plain"));
    const WAVEFORMATEX format = buffer_format(manager, 3);
    EXPECT_EQ(format.nChannels, 1);
    EXPECT_EQ(format.wBitsPerSample, 16);
    EXPECT_EQ(format.nSamplesPerSec, 22050u);
    EXPECT_EQ(buffer_bytes(manager, 3), samples16({7, -7, 9}));
    // Found as a plain ".wav", it is not cached.
    EXPECT_FALSE(std::filesystem::exists(sounds.file("cache/plain.wav")));
}

// Format tag 3 instead of 1 is refused, and the slot is left empty with no name recorded.
TEST_F(SoundFiles, AWavThatIsNotPcmIsRefused)
{
    sounds.write("float.wav", riff(chunk("fmt ", fmt_body(3, 1, 44100, 32)) + chunk("data", "abcd")));
    EXPECT_FALSE(manager.LoadSound(3, "float"));
    EXPECT_EQ(manager.mSourceSounds[3], nullptr);
    EXPECT_EQ(manager.GetSoundName(3), "");
}

// 11025 frames per second times 2 channels times 1 byte gives 22050 bytes per second, so the 4
// data bytes last 4/22050 s.
TEST_F(SoundFiles, EightBitStereoKeepsItsFormat)
{
    sounds.write("mix.wav", riff(chunk("fmt ", fmt_body(1, 2, 11025, 8)) + chunk("data", "\x80\x81\x7f\x80")));
    ASSERT_TRUE(manager.LoadSound(0, "mix"));
    const WAVEFORMATEX format = buffer_format(manager, 0);
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.wBitsPerSample, 8);
    EXPECT_EQ(format.nAvgBytesPerSec, 22050u);
    EXPECT_FLOAT_EQ(manager.GetSoundLength(0), 4.0f / 22050.0f);
}

// Encoding 1 bytes become 16-bit samples, and with no rate given to au the buffer reports 8000 Hz.
TEST_F(SoundFiles, MuLawBytesDecodeByTheTable)
{
    const std::string bytes("\xFF\x7F\x80\x00\x81\x01\xF0\xEF\x90\x8F", 10);
    sounds.write("law.au", au(1, bytes));
    ASSERT_TRUE(manager.LoadSound(1, "law"));
    EXPECT_EQ(buffer_bytes(manager, 1), samples16({0, 0, 31616, -31616, 30592, -30592, 120, 128, 15744, 16256}));
    EXPECT_EQ(buffer_format(manager, 1).nSamplesPerSec, 8000u);
}

// Encoding 2 bytes are copied unchanged as 8-bit samples with the channel count given to au, while
// encoding 3 is refused.
TEST_F(SoundFiles, LinearSunAudioIsCopiedAndOtherEncodingsRefused)
{
    sounds.write("lin.au", au(2, "\x01\x80\xFF\x10", 11025, 2));
    ASSERT_TRUE(manager.LoadSound(1, "lin"));
    EXPECT_EQ(buffer_bytes(manager, 1), "\x01\x80\xFF\x10");
    EXPECT_EQ(buffer_format(manager, 1).wBitsPerSample, 8);
    EXPECT_EQ(buffer_format(manager, 1).nChannels, 2);

    sounds.write("pcm16.au", au(3, "\x01\x02\x03\x04"));
    EXPECT_FALSE(manager.LoadSound(2, "pcm16"));
    EXPECT_EQ(manager.mSourceSounds[2], nullptr);
}

// Loading into an occupied id replaces its sound: the size is 6 bytes (three 16-bit samples of b)
// and the count stays at 1.
TEST_F(SoundFiles, TheLatestLoadOfAnIdReplacesItsSound)
{
    sounds.write("a.wav", wav({1, 1}));
    sounds.write("b.wav", wav({2, 2, 2}));
    ASSERT_TRUE(manager.LoadSound(9, "a"));
    ASSERT_TRUE(manager.LoadSound(9, "b"));
    EXPECT_EQ(manager.GetSoundName(9), "b");
    EXPECT_EQ(manager.GetSoundDataSize(9), 6);
    EXPECT_EQ(manager.GetNumSounds(), 1);
}

// A 440 Hz sine at half amplitude, frames samples long at the given rate.
std::vector<float> tone(int frames, int rate)
{
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<std::size_t>(i)] = 0.5f *
                                               static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * i / rate));
    return samples;
}

// The source's 64-bit write time as two put32 halves, low half first, the form the cache's dep
// chunk stores.
std::string filetime_bytes(const std::string& path)
{
    std::string out;
    const std::uint64_t t = platform::file_write_time(path.c_str());
    put32(out, static_cast<std::uint32_t>(t));
    put32(out, static_cast<std::uint32_t>(t >> 32));
    return out;
}

TEST_F(SoundFiles, AnOggIsDecodedOnceIntoTheWaveCache)
{
    sounds.write("sfx/tone.ogg", ogg(tone(4410, 22050), 22050));
    ASSERT_TRUE(manager.LoadSound(4, "sfx/tone"));
    const std::string samples = buffer_bytes(manager, 4);
    // 4410 mono frames of 16 bits give 8820 bytes.
    ASSERT_EQ(samples.size(), 4410u * 2);
    const WAVEFORMATEX format = buffer_format(manager, 4);
    EXPECT_EQ(format.nSamplesPerSec, 22050u);
    EXPECT_EQ(format.nChannels, 1);

    // The cache file: "<cache>\sfx/tone.wav" on this system's separators, byte for byte.
    const std::string cache = sounds.file("cache/sfx/tone.wav");
    ASSERT_TRUE(std::filesystem::exists(cache));
    // The recorded source is the name with its extension, as given.
    std::string head = "RIFF";
    put32(head, 8820 + 36);
    head += "WAVE" + chunk("fmt ", fmt_body(1, 1, 22050, 16)) + "dep ";
    // The dep chunk's size of 22 is the 2-byte name length, the 12 name bytes and the 8 time
    // bytes.
    put32(head, 12 + 10);
    put16(head, 12);
    head += "sfx/tone.ogg" + filetime_bytes(sounds.file("sfx/tone.ogg")) + "xor ";
    // The one-byte xor chunk holds the mask 0xF7; each stored sample byte is XORed with it, as the
    // masked copy below shows.
    put32(head, 1);
    head += "\xF7";
    head += "data";
    put32(head, 8820);
    std::string masked = samples;
    for (char& c : masked)
        c = static_cast<char>(c ^ 0xF7);
    EXPECT_EQ(test_support::read_file(cache), head + masked);

    // The next load reads the cache (a marked sample shows it) without decoding the source.
    std::string marked = test_support::read_file(cache);
    // Stored as 0x12 XOR 0xF7, this byte unmasks to 0x12 only if the load reads the cache rather
    // than decoding the source.
    marked[marked.size() - 1] = static_cast<char>(0x12 ^ 0xF7);
    test_support::write_file(cache, marked);
    ASSERT_TRUE(manager.LoadSound(4, "sfx/tone"));
    EXPECT_EQ(buffer_bytes(manager, 4).back(), '\x12');

    // A changed source is decoded again and the cache rewritten.
    const auto path = std::filesystem::path(sounds.file("sfx/tone.ogg"));
    // Moving the source's write time 5 s later makes the recorded time stale.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    ASSERT_TRUE(manager.LoadSound(4, "sfx/tone"));
    EXPECT_EQ(buffer_bytes(manager, 4), samples);
    // Offset 46 is 12 RIFF/WAVE bytes, a 24-byte fmt chunk, the 8-byte dep chunk header and the
    // 2-byte name length; skipping the 12 name bytes reaches the 8 time bytes.
    EXPECT_EQ(test_support::read_file(cache).substr(46 + 12, 8), filetime_bytes(path.string()));
    EXPECT_FALSE(std::filesystem::exists(cache + ".tmp"));
}

TEST_F(SoundFiles, TheDecodedOggFollowsItsSamples)
{
    const std::vector<float> source = tone(22050, 22050);
    sounds.write("tone.ogg", ogg(source, 22050));
    ASSERT_TRUE(manager.LoadSound(4, "tone"));
    const std::string bytes = buffer_bytes(manager, 4);
    ASSERT_EQ(bytes.size(), source.size() * 2);
    double signal = 0, noise = 0;
    // The first and last 1000 samples are left out of the comparison.
    for (std::size_t i = 1000; i < source.size() - 1000; ++i) {
        // Two little-endian bytes rebuilt into a signed 16-bit sample.
        const auto s = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                                 (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
        const double expected = source[i] * 32767.0;
        signal += expected * expected;
        noise += (s - expected) * (s - expected);
    }
    // A ratio above 20 dB means the error's power is under 1% of the tone's.
    EXPECT_GT(10 * std::log10(signal / noise), 20.0);
}

TEST_F(SoundFiles, NamesWithoutACachePathAreNotCached)
{
    const std::string ogg_bytes = ogg(tone(2205, 22050), 22050);
    sounds.write("ab.ogg", ogg_bytes);
    // "ab", an absolute path and the drive-prefixed "c:x" each load, yet none writes a cache file.
    ASSERT_TRUE(manager.LoadSound(1, "ab"));
    const std::string absolute = sounds.file("abs");
    sounds.write("abs.ogg", ogg_bytes);
    ASSERT_TRUE(manager.LoadSound(2, absolute));
    sounds.write("c:x.ogg", ogg_bytes);
    ASSERT_TRUE(manager.LoadSound(5, "c:x"));
    EXPECT_FALSE(std::filesystem::exists(sounds.file("cache")));  // not even its folder
    // A relative name with more characters is.
    sounds.write("abc.ogg", ogg_bytes);
    ASSERT_TRUE(manager.LoadSound(3, "abc"));
    EXPECT_TRUE(std::filesystem::exists(sounds.file("cache/abc.wav")));
}

TEST_F(SoundFiles, AnAuIsCachedToo)
{
    sounds.write("law.au", au(1, std::string("\x81\x01", 2)));
    ASSERT_TRUE(manager.LoadSound(1, "law"));
    const std::string cache = test_support::read_file(sounds.file("cache/law.wav"));
    // Byte 46 is where the dep chunk's name begins, so the cache records "law.au" with its
    // extension.
    EXPECT_EQ(cache.substr(46, 6), "law.au");
}

}  // namespace
