// Damaged and lying sound files and cache files: refused without reading past the data, and
// never leaving a sound behind.
#include "kit/sound/mp3_files.h"
#include "kit/sound/sound_fixture.h"
#include "support/bounded_child.h"
#include "support/pipes_and_sockets.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <filesystem>

namespace {

using namespace sound_test;

class DamagedSounds : public ::testing::Test {
protected:
    // Loads the bytes as "bad.wav" into id 7; the manager must stay clean when it fails.
    bool load_wav(const std::string& bytes)
    {
        sounds.write("bad.wav", bytes);
        const bool loaded = manager.LoadSound(7, "bad");
        if (!loaded) {
            EXPECT_EQ(manager.mSourceSounds[7], nullptr);
            EXPECT_EQ(manager.GetSoundName(7), "");
        }
        return loaded;
    }

    SoundFolder sounds;
    Kit::DSoundManager& manager = *sounds.manager;
};

TEST_F(DamagedSounds, LyingWavFilesAreRefused)
{
    std::string data_claims_more = riff(chunk("fmt ", fmt_body(1, 1, 22050, 16)));
    data_claims_more += "data";
    put32(data_claims_more, 1000);
    data_claims_more += "abcd";

    std::string huge_chunk = riff("");
    huge_chunk += "junk";
    put32(huge_chunk, 0xFFFFFFF0);

    const std::string short_fmt = riff(chunk("fmt ", std::string("\x01\x00\x01\x00", 4)) + chunk("data", "abcd"));

    std::string dep_longer_than_chunk = riff(chunk("dep ", std::string("\xFF\x00", 2) + "abc") + chunk("data", "abcd"));

    const std::string cases[] = {
        "",
        "RIFF",
        "RIFF\x04\x00\x00\x00WAVX",
        riff(""),
        data_claims_more,
        huge_chunk,
        short_fmt,
        dep_longer_than_chunk,
        riff(chunk("fmt ", fmt_body(1, 6, 22050, 16)) + chunk("data", "abcdefghijkl")),  // six channels
        riff(chunk("fmt ", fmt_body(1, 1, 22050, 12)) + chunk("data", "abcd")),          // 12 bits
        riff(chunk("fmt ", fmt_body(1, 1, 0, 16)) + chunk("data", "abcd")),              // no rate
        riff(chunk("data", "")),                                                         // no samples
        riff(chunk("xor ", "") + chunk("data", "abcd")),
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FALSE(load_wav(cases[i])) << "case " << i;
    EXPECT_EQ(manager.GetNumSounds(), 0);
}

TEST_F(DamagedSounds, EveryTruncationOfAGoodWavIsSafe)
{
    const std::string good = riff(chunk("fmt ", fmt_body(1, 2, 22050, 16)) + chunk("LIST", "info") +
                                  chunk("data", samples16({1, 2, 3, 4, 5, 6})));
    ASSERT_TRUE(load_wav(good));
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(load_wav(good.substr(0, n))) << n;
}

TEST_F(DamagedSounds, LyingSunAudioIsRefused)
{
    std::string offset_past_end = au(1, "abcd");
    offset_past_end[7] = 100;
    std::string size_past_end = au(1, "abcd");
    size_past_end[11] = 9;
    std::string short_offset = au(1, "abcd");
    short_offset[7] = 4;
    const std::string cases[] = {
        ".snd",       ".sn",     offset_past_end,        size_past_end,
        short_offset, au(1, ""), au(1, "abcd", 8000, 3), au(2, "abcd", 0),
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        sounds.write("bad.au", cases[i]);
        EXPECT_FALSE(manager.LoadSound(2, "bad")) << i;
        EXPECT_EQ(manager.mSourceSounds[2], nullptr) << i;
    }
    // The size "unknown" reads the rest of the file.
    std::string unknown = au(2, "abcd");
    for (int i = 8; i < 12; ++i)
        unknown[static_cast<std::size_t>(i)] = '\xFF';
    sounds.write("rest.au", unknown);
    ASSERT_TRUE(manager.LoadSound(2, "rest"));
    EXPECT_EQ(buffer_bytes(manager, 2), "abcd");
}

TEST_F(DamagedSounds, ADamagedCacheFileIsDecodedAgain)
{
    sounds.write("law.au", au(1, std::string("\x81\x01\x90\x10", 4)));
    ASSERT_TRUE(manager.LoadSound(1, "law"));
    const std::string decoded = buffer_bytes(manager, 1);
    const std::string cache = sounds.file("cache/law.wav");
    const std::string good = test_support::read_file(cache);
    for (std::size_t n : {std::size_t{0}, std::size_t{12}, std::size_t{40}, good.size() - 1}) {
        test_support::write_file(cache, good.substr(0, n));
        ASSERT_TRUE(manager.LoadSound(1, "law")) << n;
        EXPECT_EQ(buffer_bytes(manager, 1), decoded) << n;
        EXPECT_EQ(test_support::read_file(cache), good) << n;
    }
    // Files no whole cache can be, as a crash or a full disk leaves them, are kept aside (a stale
    // but whole one is simply replaced), each under the next free name: the copies kept before stay.
    const auto copies = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(sounds.file("cache")))
            count += entry.path().filename().string().rfind("law.wav.bad", 0) == 0;
        return count;
    };
    const std::string zero_filled(good.size(), '\0');
    const std::string header_only = good.substr(0, 44);
    for (const std::string& bytes : {zero_filled, header_only, std::string()}) {
        const int before = copies();
        test_support::write_file(cache, bytes);
        ASSERT_TRUE(manager.LoadSound(1, "law"));
        EXPECT_EQ(buffer_bytes(manager, 1), decoded);
        EXPECT_EQ(test_support::read_file(cache), good);
        ASSERT_EQ(copies(), before + 1);
        EXPECT_EQ(test_support::read_file(cache + (before == 0 ? ".bad" : ".bad." + std::to_string(before))), bytes);
    }
}

// A pipe at a cache file's name (itself or behind a link) would hold the loader for ever in the
// open: the sound is decoded from its source as if there were no cache, and the pipe is neither
// moved nor written over. Run in a child, which an alarm ends should the load wait.
TEST_F(DamagedSounds, APipeInTheCacheIsPassedOverAndLeftAlone)
{
    sounds.write("law.au", au(1, std::string("\x81\x01\x90\x10", 4)));
    ASSERT_TRUE(manager.LoadSound(1, "law"));
    const std::string decoded = buffer_bytes(manager, 1);
    const std::string cache = sounds.file("cache/law.wav");
    const std::string pipe = sounds.file("elsewhere.pipe");
    test_support::make_pipe(pipe);
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a link to a pipe" : "a pipe");
        std::filesystem::remove(cache);
        if (linked)
            std::filesystem::create_symlink(pipe, cache);
        else
            test_support::make_pipe(cache);
        EXPECT_FINISHES_IN_CHILD({
            ASSERT_TRUE(manager.LoadSound(1, "law"));
            EXPECT_EQ(buffer_bytes(manager, 1), decoded);
        });
        EXPECT_EQ(std::filesystem::symlink_status(cache).type(),
                  linked ? std::filesystem::file_type::symlink : std::filesystem::file_type::fifo);
        for (const std::string& at : {cache, pipe})
            for (const char* beside : {".bad", ".tmp"})
                EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(at + beside))) << at + beside;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

TEST_F(DamagedSounds, AnOggThatIsNotVorbisIsRefused)
{
    std::string broken = ogg(std::vector<float>(2000, 0.25f), 22050);
    const std::string cases[] = {"OggS", broken.substr(0, broken.size() / 3), std::string(200, 'x')};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        sounds.write("bad.ogg", cases[i]);
        EXPECT_FALSE(manager.LoadSound(2, "bad")) << i;
        EXPECT_EQ(manager.mSourceSounds[2], nullptr) << i;
    }
}

TEST_F(DamagedSounds, AnOggDamagedInsideItsAudioGivesWayToTheNextFormat)
{
    std::vector<float> tone(44100);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.3f * static_cast<float>((i % 100) / 50.0 - 1.0);
    std::string damaged = ogg(tone, 44100);
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x5A);
    sounds.write("mixed.ogg", damaged);
    sounds.write("mixed.au", au(2, "abcd"));
    ASSERT_TRUE(manager.LoadSound(6, "mixed"));
    EXPECT_EQ(buffer_bytes(manager, 6), "abcd");
    EXPECT_EQ(manager.GetSoundName(6), "mixed");
}

// A cut or damaged MP3 either decodes to whole frames of the format it declares or is refused,
// leaving nothing behind; nothing is read past its bytes.
TEST_F(DamagedSounds, CutAndDamagedMp3FilesDecodeToWholeFramesOrNothing)
{
    Kit::DSoundManager fmod(nullptr, true);
    fmod.SetCacheFolder(sounds.file("cache"));
    const std::string good = mp3(sine(44100, 440, 44100, 0.5), 2, 44100, 64);
    EXPECT_FALSE(fmod.LoadMp3File(4, sounds.file("missing.mp3")));
    std::vector<std::string> cases;
    for (std::size_t n = 0; n < good.size(); n += good.size() / 37 + 1)
        cases.push_back(good.substr(0, n));
    for (std::size_t at = 0; at < good.size(); at += good.size() / 29 + 1) {
        std::string flipped = good;
        flipped[at] = static_cast<char>(flipped[at] ^ 0xA5);
        cases.push_back(flipped);
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        sounds.write("cut.mp3", cases[i]);
        if (!fmod.LoadMp3File(4, sounds.file("cut.mp3"))) {
            EXPECT_EQ(fmod.mSourceSounds[4], nullptr) << i;
            continue;
        }
        const WAVEFORMATEX format = buffer_format(fmod, 4);
        EXPECT_TRUE(format.nChannels == 1 || format.nChannels == 2) << i;
        EXPECT_EQ(format.wBitsPerSample, 16) << i;
        EXPECT_EQ(fmod.GetSoundDataSize(4) % format.nBlockAlign, 0) << i;
        EXPECT_EQ(buffer_bytes(fmod, 4).size(), static_cast<std::size_t>(fmod.GetSoundDataSize(4))) << i;
        fmod.ReleaseSound(4);
    }
}

// Channel and bit counts were once multiplied in int before the format was refused; 65535 of each
// overflowed. Every format the mixer does not play is refused first, naming the file and bounds.
TEST_F(DamagedSounds, FormatsTheMixerDoesNotPlayAreRefusedBeforeAnySizeIsReckoned)
{
    struct Format {
        std::uint16_t channels;
        std::uint16_t bits;
        std::uint32_t rate;
    };
    const Format formats[] = {
        {65535, 65535, 22050}, {0, 16, 22050},      {3, 16, 22050}, {2, 0, 22050},
        {1, 24, 22050},        {1, 16, 0xFFFFFFFF}, {1, 16, 99},    {1, 16, 100001},
    };
    for (const Format& f : formats) {
        DefaultLogCapture log;
        EXPECT_FALSE(load_wav(riff(chunk("fmt ", fmt_body(1, f.channels, f.rate, f.bits)) + chunk("data", "abcd"))))
            << f.channels << " " << f.bits << " " << f.rate;
        EXPECT_NE(log.text().find("bad.wav: " + std::to_string(f.channels) + " channels of " + std::to_string(f.bits) +
                                  " bits at " + std::to_string(f.rate) + " Hz is not a playable format"),
                  std::string::npos)
            << log.text();
    }
    // The bounds themselves play.
    EXPECT_TRUE(load_wav(riff(chunk("fmt ", fmt_body(1, 2, 100000, 8)) + chunk("data", "abcd"))));
    EXPECT_TRUE(load_wav(riff(chunk("fmt ", fmt_body(1, 1, 100, 16)) + chunk("data", "abcd"))));

    sounds.write("zero.au", au(2, "abcd", 8000, 0));
    EXPECT_FALSE(manager.LoadSound(3, "zero"));
    EXPECT_EQ(manager.mSourceSounds[3], nullptr);
}

// The length of an Ogg stream is read from its last page; a small file whose last page claims a
// hundred million samples once had a 200 MB buffer made and cleared before its decoding failed.
TEST_F(DamagedSounds, AnOggClaimingMoreSamplesThanItsBytesHoldIsRefusedBeforeAllocating)
{
    std::string file = ogg(std::vector<float>(2000, 0.25f), 22050, true);
    ASSERT_LT(file.size(), 6000u);
    const std::size_t last = file.rfind("OggS");
    ASSERT_NE(last, std::string::npos);
    auto* bytes = reinterpret_cast<unsigned char*>(file.data());
    const std::uint64_t claimed = 100000000;
    for (int i = 0; i < 8; ++i)
        bytes[last + 6 + i] = static_cast<unsigned char>(claimed >> (8 * i));
    ogg_page page;
    page.header = bytes + last;
    page.header_len = 27 + bytes[last + 26];
    page.body = bytes + last + page.header_len;
    page.body_len = static_cast<long>(file.size() - last - static_cast<std::size_t>(page.header_len));
    ogg_page_checksum_set(&page);

    sounds.write("long.ogg", file);
    DefaultLogCapture log;
    EXPECT_FALSE(manager.LoadSound(4, "long"));
    EXPECT_EQ(manager.mSourceSounds[4], nullptr);
    EXPECT_NE(log.text().find("long.ogg: 200000000 bytes of samples exceed what the file's bytes can hold"),
              std::string::npos)
        << log.text();
}

}  // namespace
