/*
 * Feeds the stream and module decoders truncated, damaged and short-lived input, and checks that
 * they refuse the bad data or keep working. stream and module each report whether their bytes
 * decode. every_prefix runs one of them over growing prefixes of a good file, so each decoder
 * meets cut points inside its headers and data. A table of damaged files must be refused by both
 * decoders. A module must also keep rendering after the bytes it was opened from are freed.
 */
#include "kit/sound/sound_files.h"
#include "platform/music/decoders.h"
#include "platform/music/module_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using platform::music::Pcm;

// The stream decoded whole; and, opened again, read from its middle and from its start, as a
// song is played after a position was set.
bool stream(const std::string& bytes)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // The seeks and reads only exercise the opened decoder, and their results are ignored; a
    // negative seek means the position was refused, and its read is skipped.
    if (const auto decoder = platform::music::open_stream(data, bytes.size())) {
        // Room for 1000 frames of two channels, enough for a mono or a stereo stream.
        std::vector<std::int16_t> frames(2 * 1000);
        if (decoder->seek(decoder->length() / 2) >= 0)
            decoder->read(frames.data(), 1000);
        if (decoder->seek(0) >= 0)
            decoder->read(frames.data(), 1000);
    }
    Pcm pcm;
    // Only the whole-file decode decides the answer.
    return platform::music::decode_stream(data, bytes.size(), &pcm);
}

// A module that opens and renders something in its first second.
bool module(const std::string& bytes)
{
    const auto decoder = platform::music::open_module(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                      bytes.size());
    // One second of interleaved stereo at 44100 Hz; any frame rendered counts as success.
    std::vector<std::int16_t> frames(2 * 44100);
    return decoder && decoder->read(frames.data(), 44100) > 0;
}

// Every prefix of the file is read from a buffer of exactly its size (AddressSanitizer catches a
// read past it); the whole file must decode.
void every_prefix(const std::string& file, const std::function<bool(const std::string&)>& decode, std::size_t step)
{
    // Sizes start at 0, the empty buffer, and stop short of the full file, which the last check
    // decodes and must succeed on.
    for (std::size_t size = 0; size < file.size(); size += step) {
        const std::string prefix = file.substr(0, size);
        // The answers for cut files are ignored; only a read past the end, reported by the
        // sanitizer, fails here.
        decode(prefix);
    }
    EXPECT_TRUE(decode(file));
}

TEST(MusicDecodersRobustness, TruncatedFilesNeverReadPastTheirEnd)
{
    // A square wave of ±0.4 that changes sign every 10 samples.
    std::vector<float> tone(4000);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = (i / 10) % 2 ? 0.4f : -0.4f;
    // The step picks the cut points: every byte of the small wave, every 7th byte of the Ogg file
    // and every 97th of the module.
    every_prefix(sound_test::wav({1, 2, 3, 4, 5, 6}), stream, 1);
    every_prefix(sound_test::ogg(tone, 8000), stream, 7);
    every_prefix(music_test::protracker_module(), module, 97);
}

TEST(MusicDecodersRobustness, DamagedHeadersAreRefused)
{
    using sound_test::chunk;
    using sound_test::fmt_body;
    using sound_test::riff;
    const std::string data = chunk("data", std::string(8, '\x10'));
    std::string oversized = riff(chunk("fmt ", fmt_body(1, 1, 8000, 16)) + data);
    oversized[oversized.size() - 12] = '\x7F';  // the data chunk claims more than the file holds
    const struct {
        const char* what;
        std::string bytes;
    } table[] = {
        {"empty", ""},
        {"samples before their format", riff(data + chunk("fmt ", fmt_body(1, 1, 8000, 16)))},
        {"compressed wave", riff(chunk("fmt ", fmt_body(2, 1, 8000, 16)) + data)},
        {"three channels", riff(chunk("fmt ", fmt_body(1, 3, 8000, 16)) + data)},
        {"24 bits", riff(chunk("fmt ", fmt_body(1, 1, 8000, 24)) + data)},
        {"short format", riff(chunk("fmt ", "\x01\x00") + data)},
        {"chunk past the end", oversized},
        {"no samples", riff(chunk("fmt ", fmt_body(1, 1, 8000, 16)))},
        {"Ogg page of noise", "OggS" + std::string(200, '\x5A')},
        {"MPEG sync then noise", std::string("\xFF\xFB", 2) + std::string(300, '\x01')},
        {"text", "just some words, no sound"},
    };
    // None of the rows is a module either, so both decoders must refuse each one.
    for (const auto& row : table) {
        EXPECT_FALSE(stream(row.bytes)) << row.what;
        EXPECT_FALSE(module(row.bytes)) << row.what;
    }
}

TEST(MusicDecodersRobustness, AModulePlaysOnAfterTheBytesItCameFromAreGone)
{
    // The bytes live on the heap so that reset frees them while the decoder is still open.
    auto bytes = std::make_unique<std::string>(music_test::protracker_module());
    const auto decoder = platform::music::open_module(reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                                      bytes->size());
    ASSERT_NE(decoder, nullptr);
    bytes.reset();
    std::vector<std::int16_t> frames(2 * 44100);
    EXPECT_GT(decoder->read(frames.data(), 44100), 0u);
    // Order 1 starts after the first pattern. At 125 beats per minute a tick lasts 0.02 s, and 8
    // rows of 3 ticks take 0.48 s, which is 21168 frames.
    EXPECT_EQ(decoder->seek_order(1), static_cast<std::int64_t>(0.48 * 44100));
    EXPECT_GT(decoder->read(frames.data(), 1000), 0u);
}

}  // namespace
