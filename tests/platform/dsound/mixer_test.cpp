/*
 * Tests the sound mixer through MemorySound: buffers are made with make_buffer, played, and the
 * mixed output is pulled as interleaved stereo 16-bit frames at 44100 Hz. Volume, pan, clipping,
 * looping, duplicates, locking and argument checks are each checked against exact frame values.
 * mix_voice is also called directly on a hand-built Voice to check where a looping voice wraps. A
 * last group resamples a sine at several buffer rates and playing frequencies and measures its
 * signal-to-noise ratio against the analytic sine.
 */
#include "platform/dsound/mixer.h"

#include "platform/dsound/dsound_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>

namespace {

using dsound_test::make_buffer;

// Each test gets its own MemorySound, so buffers left playing in one test are not heard in
// another.
class Mixing : public ::testing::Test {
protected:
    dsound_test::MemorySound ds;
};

TEST_F(Mixing, TheOutputIsStereoAt44100)
{
    EXPECT_EQ(ds.output->rate(), 44100);
    EXPECT_EQ(ds.output->channels(), 2);
    // pull(4) returns 4 frames, 8 samples; with no voice playing each one is zero.
    EXPECT_EQ(ds.output->pull(4), std::vector<std::int16_t>(8, 0));
}

TEST_F(Mixing, TwoVoicesAddWithTheirVolumeAndPan)
{
    // Mono buffers at the output rate, so each output frame takes one buffer frame unresampled and
    // every frame holds the same value.
    IDirectSoundBuffer* a = make_buffer(ds.sound, std::vector<std::int16_t>(1000, 8000), 1, 44100);
    IDirectSoundBuffer* b = make_buffer(ds.sound, std::vector<std::int16_t>(1000, 4000), 1, 44100);
    ASSERT_TRUE(a && b);
    a->SetPan(DSBPAN_LEFT);  // right silent
    b->SetVolume(-600);      // -6 dB: x 0.501187
    b->SetPan(600);          // left a further -6 dB
    a->Play(0, 0, 0);
    b->Play(0, 0, 0);
    // Traced: left = 8000 from a plus 4000 x 0.501187 x 0.501187 = 1004.7, rounded to 1005; right
    // = nothing from a plus 4000 x 0.501187 = 2004.7, rounded to 2005.
    const std::vector<std::int16_t> mixed = ds.output->pull(8);
    for (int f = 0; f < 8; ++f) {
        EXPECT_EQ(mixed[2 * f], 8000 + 1005) << f;  // 4000 x 0.501187^2
        EXPECT_EQ(mixed[2 * f + 1], 2005) << f;     // 4000 x 0.501187
    }
    a->Release();
    b->Release();
}

TEST_F(Mixing, SilenceAndClipping)
{
    // Two stereo buffers at 30000 sum to 60000 and clip to 32767; the muted one at -30000 adds
    // nothing, or the sum would be 30000.
    IDirectSoundBuffer* loud = make_buffer(ds.sound, std::vector<std::int16_t>(100, 30000), 2, 44100);
    IDirectSoundBuffer* louder = make_buffer(ds.sound, std::vector<std::int16_t>(100, 30000), 2, 44100);
    IDirectSoundBuffer* muted = make_buffer(ds.sound, std::vector<std::int16_t>(100, -30000), 2, 44100);
    muted->SetVolume(DSBVOLUME_MIN);
    for (auto* b : {loud, louder, muted})
        b->Play(0, 0, 0);
    const std::vector<std::int16_t> mixed = ds.output->pull(4);
    EXPECT_EQ(mixed, std::vector<std::int16_t>(8, 32767));
    for (auto* b : {loud, louder, muted})
        b->Release();
}

TEST_F(Mixing, AVoiceStopsAtItsEndUnlessLooping)
{
    // A mono ramp of four frames: each frame goes to both channels, and after the fourth the voice
    // ends, so the last two pulled frames are silent.
    std::vector<std::int16_t> ramp{100, 200, 300, 400};
    IDirectSoundBuffer* once = make_buffer(ds.sound, ramp, 1, 44100);
    once->Play(0, 0, 0);
    std::vector<std::int16_t> mixed = ds.output->pull(6);
    EXPECT_EQ(mixed, (std::vector<std::int16_t>{100, 100, 200, 200, 300, 300, 400, 400, 0, 0, 0, 0}));
    DWORD status = 99;
    once->GetStatus(&status);
    EXPECT_EQ(status, 0u);

    // Played again after ending it starts from frame 0; looping, six frames cover the four and
    // wrap to frames 0 and 1, leaving the position at frame 2.
    once->Play(0, 0, DSBPLAY_LOOPING);
    once->GetStatus(&status);
    EXPECT_EQ(status, DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    mixed = ds.output->pull(6);
    EXPECT_EQ(mixed, (std::vector<std::int16_t>{100, 100, 200, 200, 300, 300, 400, 400, 100, 100, 200, 200}));
    DWORD play = 0;
    once->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 4u);  // frame 2, 2 bytes each
    once->Release();
}

// One looping case: the output rate is fixed at 44100 by the test, so `frequency` sets the step
// through the five-frame ramp.
struct LoopCase {
    std::uint32_t frequency;
    std::uint32_t loop_start;
    std::vector<float> left;  // the left channel of the first frames mixed
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.frequency << " Hz looping from frame " << c.loop_start; }

class LoopStart : public ::testing::TestWithParam<LoopCase> {};

// A looping voice plays its whole samples once, then wraps to its loop start, and interpolates
// from its last frame towards the loop start rather than towards frame 0.
TEST_P(LoopStart, ALoopingVoiceWrapsToItsLoopStart)
{
    const LoopCase& c = GetParam();
    const std::vector<std::int16_t> ramp{100, 200, 300, 400, 500};
    // The voice is built by hand, without DirectSound: its samples are the raw bytes of the 16-bit
    // ramp.
    platform::dsound::Voice voice;
    voice.samples = std::make_shared<const std::vector<std::uint8_t>>(
        reinterpret_cast<const std::uint8_t*>(ramp.data()),
        reinterpret_cast<const std::uint8_t*>(ramp.data() + ramp.size()));
    voice.frequency = c.frequency;
    voice.loop_start = c.loop_start;
    voice.looping = true;
    voice.playing = true;
    const int frames = static_cast<int>(c.left.size());
    // mix_voice writes interleaved stereo floats, so the buffer holds two per frame and only every
    // other value, the left, is compared.
    std::vector<float> mixed(static_cast<std::size_t>(frames) * 2, 0.0f);
    platform::dsound::mix_voice(voice, mixed.data(), frames, 44100);
    std::vector<float> left;
    for (int f = 0; f < frames; ++f)
        left.push_back(mixed[static_cast<std::size_t>(f) * 2]);
    EXPECT_EQ(left, c.left);
    EXPECT_TRUE(voice.playing);
}

// Traced: loop start 2 wraps from 500 to frame 2 (300); start 4 is the last frame, so 500 repeats;
// start 9 lies past the five frames and the voice wraps to frame 0 as with start 0. At 22050 each
// step is half a frame: after frame 4 (500) the half step blends toward frame 3, (500 + 400) / 2 =
// 450, then 400, 450, 500.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoopStart,
    ::testing::Values(LoopCase{44100, 0, {100, 200, 300, 400, 500, 100, 200, 300, 400, 500, 100}},
                      LoopCase{44100, 2, {100, 200, 300, 400, 500, 300, 400, 500, 300, 400, 500, 300}},
                      LoopCase{44100, 4, {100, 200, 300, 400, 500, 500, 500}},
                      LoopCase{44100, 9, {100, 200, 300, 400, 500, 100, 200}},
                      LoopCase{22050, 3, {100, 150, 200, 250, 300, 350, 400, 450, 500, 450, 400, 450, 500}}));

TEST_F(Mixing, DuplicatesShareSamplesButPlayOnTheirOwn)
{
    // Mono 16-bit, so byte position 4 set on the copy below is frame 2.
    IDirectSoundBuffer* original = make_buffer(ds.sound, {1000, 2000, 3000, 4000}, 1, 44100);
    IDirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(ds.sound->DuplicateSoundBuffer(original, &copy), DS_OK);
    copy->SetCurrentPosition(4);  // frame 2
    copy->SetPan(DSBPAN_RIGHT);
    original->SetPan(DSBPAN_LEFT);
    original->Play(0, 0, 0);
    copy->Play(0, 0, 0);
    // The original plays frames 0 and 1 on the left while the copy plays frames 2 and 3 on the
    // right, giving (1000, 3000) then (2000, 4000).
    EXPECT_EQ(ds.output->pull(2), (std::vector<std::int16_t>{1000, 3000, 2000, 4000}));
    original->Release();
    // The duplicate keeps the samples after the original is gone; finished, it starts again
    // from its beginning.
    copy->Play(0, 0, 0);
    // The copy reached its end during the first pull, so Play restarts it at frame 0; the left is
    // silent because the original has been released.
    EXPECT_EQ(ds.output->pull(1), (std::vector<std::int16_t>{0, 1000}));
    copy->Release();
}

TEST_F(Mixing, TheMasterLevelScalesTheSum)
{
    IDirectSoundBuffer* b = make_buffer(ds.sound, std::vector<std::int16_t>(10, 10000), 1, 44100);
    b->Play(0, 0, DSBPLAY_LOOPING);
    // 32767 is about half of 65535, so the looping 10000 comes out as 5000.
    platform::dsound::set_master_level(32767);
    const std::vector<std::int16_t> half = ds.output->pull(1);
    // The level is restored before checking, so a failed check does not leave the halved level for
    // later tests.
    platform::dsound::set_master_level(65535);
    EXPECT_EQ(half, (std::vector<std::int16_t>{5000, 5000}));
    b->Release();
}

TEST_F(Mixing, ALockedBufferReadsBackWhatWasWritten)
{
    // Two stereo frames of 16-bit samples make 8 bytes: a lock of 8 bytes from offset 4 wraps,
    // giving 4 bytes from offset 4 (samples 3 and 4) and 4 bytes from offset 0 (samples 1 and 2).
    IDirectSoundBuffer* b = make_buffer(ds.sound, {1, 2, 3, 4}, 2, 22050);
    void* first = nullptr;
    void* second = nullptr;
    DWORD first_bytes = 0, second_bytes = 0;
    ASSERT_EQ(b->Lock(4, 8, &first, &first_bytes, &second, &second_bytes, 0), DS_OK);
    EXPECT_EQ(first_bytes, 4u);  // wraps at the end
    EXPECT_EQ(second_bytes, 4u);
    EXPECT_EQ(static_cast<std::int16_t*>(first)[0], 3);
    EXPECT_EQ(static_cast<std::int16_t*>(second)[0], 1);
    // A second Lock is refused while the first is held, and a second Unlock is refused once it is
    // released.
    EXPECT_EQ(b->Lock(0, 4, &first, &first_bytes, nullptr, nullptr, 0), DSERR_INVALIDCALL);  // already locked
    EXPECT_EQ(b->Unlock(first, first_bytes, second, second_bytes), DS_OK);
    EXPECT_EQ(b->Unlock(first, first_bytes, second, second_bytes), DSERR_INVALIDCALL);
    WAVEFORMATEX format{};
    DWORD size = 0;
    // With a null format GetFormat reports the size needed, 18 bytes, which the second call then
    // passes.
    b->GetFormat(nullptr, 0, &size);
    EXPECT_EQ(size, 18u);
    b->GetFormat(&format, size, nullptr);
    EXPECT_EQ(format.nSamplesPerSec, 22050u);
    EXPECT_EQ(format.nBlockAlign, 4);
    b->Release();
}

TEST_F(Mixing, BadCallsAreRefusedWithTheirResult)
{
    WAVEFORMATEX float_format = dsound_test::pcm_format(2, 32, 44100);
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, 1024, 0, &float_format};
    IDirectSoundBuffer* b = nullptr;
    // 32-bit PCM is refused as a bad format and the output pointer stays null; a zero-byte buffer
    // with a good format is a bad parameter.
    EXPECT_EQ(ds.sound->CreateSoundBuffer(&desc, &b, nullptr), DSERR_BADFORMAT);
    EXPECT_EQ(b, nullptr);
    WAVEFORMATEX format = dsound_test::pcm_format(1, 16, 44100);
    desc.lpwfxFormat = &format;
    desc.dwBufferBytes = 0;
    EXPECT_EQ(ds.sound->CreateSoundBuffer(&desc, &b, nullptr), DSERR_INVALIDPARAM);

    IDirectSoundBuffer* good = make_buffer(ds.sound, {0, 0}, 1, 44100);
    // Frequencies 99 and 100001, a volume above 0 and a pan below -10000 are refused;
    // DSBFREQUENCY_ORIGINAL is accepted and GetFrequency then reports the buffer's own 44100.
    EXPECT_EQ(good->SetFrequency(99), DSERR_INVALIDPARAM);
    EXPECT_EQ(good->SetFrequency(100001), DSERR_INVALIDPARAM);
    EXPECT_EQ(good->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(good->SetPan(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(good->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
    DWORD frequency = 0;
    good->GetFrequency(&frequency);
    EXPECT_EQ(frequency, 44100u);
    good->Release();

    // Known results give their names; an unknown one gives 0x and eight hex digits.
    EXPECT_EQ(platform::dsound::result_name(DSERR_INVALIDPARAM), "DSERR_INVALIDPARAM");
    EXPECT_EQ(platform::dsound::result_name(DSERR_UNINITIALIZED), "DSERR_UNINITIALIZED");
    EXPECT_EQ(platform::dsound::result_name(static_cast<HRESULT>(0x80001234u)), "0x80001234");
}

TEST_F(Mixing, ThePrimaryBufferTakesTheOutputFormat)
{
    // The primary buffer is created with no size and no format; after SetFormat it reports 44100 x
    // 4 = 176400 bytes per second.
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(ds.sound->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    WAVEFORMATEX format = dsound_test::pcm_format(2, 16, 44100);
    EXPECT_EQ(primary->SetFormat(&format), DS_OK);
    WAVEFORMATEX read{};
    primary->GetFormat(&read, sizeof read, nullptr);
    EXPECT_EQ(read.nAvgBytesPerSec, 176400u);
    primary->Release();
}

// A sine resampled from its buffer rate to 44100 Hz against the analytic sine at the played
// pitch: linear interpolation keeps the error well below the signal.
struct RateCase {
    // The rate the sine samples are made at and the frequency the buffer is set to play at.
    DWORD buffer_rate;
    DWORD play_frequency;
};

void PrintTo(const RateCase& c, std::ostream* out)
{
    *out << c.buffer_rate << " Hz played at " << c.play_frequency << " Hz";
}

class Resampling : public ::testing::TestWithParam<RateCase> {};

TEST_P(Resampling, FollowsTheAnalyticSine)
{
    const RateCase c = GetParam();
    dsound_test::MemorySound ds;
    const double tone = 441.0, amplitude = 16000.0;
    // One second at the buffer rate holds exactly 441 periods of the 441 Hz tone, so the looped
    // buffer joins without a step.
    std::vector<std::int16_t> samples(c.buffer_rate);  // one second: a whole number of periods
    for (std::size_t n = 0; n < samples.size(); ++n)
        samples[n] = static_cast<std::int16_t>(
            std::lround(amplitude * std::sin(2 * std::numbers::pi * tone * static_cast<double>(n) / c.buffer_rate)));
    IDirectSoundBuffer* b = make_buffer(ds.sound, samples, 1, c.buffer_rate);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->SetFrequency(c.play_frequency), DS_OK);
    b->Play(0, 0, DSBPLAY_LOOPING);
    const int frames = 8192;
    const std::vector<std::int16_t> mixed = ds.output->pull(frames);
    b->Release();

    // Playing changes the pitch by play_frequency / buffer_rate: 11025 played at 100000 gives 441
    // x 100000 / 11025 = 4000 Hz, and 44100 at 100 gives 1 Hz.
    const double played = tone * c.play_frequency / c.buffer_rate;
    double signal = 0, noise = 0;
    for (int m = 0; m < frames; ++m) {
        const double expected = amplitude * std::sin(2 * std::numbers::pi * played * m / 44100.0);
        signal += expected * expected;
        noise += (mixed[2 * m] - expected) * (mixed[2 * m] - expected);
        // A mono buffer at centre pan must give the same value on both channels.
        ASSERT_EQ(mixed[2 * m], mixed[2 * m + 1]);
    }
    // The noise is held above 1e-9 so an exact match does not divide by zero; 40 dB means the
    // error's energy is under a ten-thousandth of the signal's.
    const double snr = 10 * std::log10(signal / std::max(noise, 1e-9));
    EXPECT_GT(snr, 40.0) << "SNR " << snr << " dB";
}

INSTANTIATE_TEST_SUITE_P(Rates, Resampling,
                         ::testing::Values(RateCase{44100, 44100}, RateCase{22050, 44100}, RateCase{22050, 22050},
                                           RateCase{11025, 100000}, RateCase{44100, 100}, RateCase{48000, 44100},
                                           RateCase{22050, 31000}, RateCase{44100, 88200}),
                         [](const ::testing::TestParamInfo<RateCase>& info) {
                             // Names each case from its two rates, as
                             // FromBufferRateAtPlayFrequency, for example From11025At100000.
                             return "From" + std::to_string(info.param.buffer_rate) + "At" +
                                    std::to_string(info.param.play_frequency);
                         });

}  // namespace
