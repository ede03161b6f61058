/*
 * Test helpers that stand in for a sound device: pcm_format builds a PCM format record,
 * make_buffer creates a buffer through a DirectSound object and copies 16-bit samples into it by
 * locking, writing and unlocking, and MemorySound owns a DirectSound object whose output is an
 * in-memory output. Tests play buffers on MemorySound::sound and read the mixed frames back from
 * MemorySound::output, with no device involved.
 */
#pragma once
// A DirectSound object over an in-memory output and buffers filled from 16-bit samples.
#include "platform/dsound/dsound.h"
#include "platform/dsound/test_hooks.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace dsound_test {

inline WAVEFORMATEX pcm_format(int channels, int bits, DWORD rate)
{
    // The block alignment is the bytes in one frame, and the byte rate is rate times that: stereo
    // 16-bit at 44100 Hz gives 4 and 176400.
    const WORD align = static_cast<WORD>(channels * bits / 8);
    return WAVEFORMATEX{WAVE_FORMAT_PCM, static_cast<WORD>(channels), rate, rate * align,
                        align,           static_cast<WORD>(bits),     0};
}

// A static buffer holding `samples` (interleaved 16-bit), or null when it cannot be made.
inline IDirectSoundBuffer* make_buffer(IDirectSound* sound, const std::vector<std::int16_t>& samples, int channels,
                                       DWORD rate)
{
    WAVEFORMATEX format = pcm_format(channels, 16, rate);
    // The buffer size is twice the sample count because each interleaved sample is two bytes.
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0x80EA, static_cast<DWORD>(samples.size() * 2), 0, &format};
    IDirectSoundBuffer* buffer = nullptr;
    if (sound->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK)
        return nullptr;
    void* first = nullptr;
    DWORD bytes = 0;
    // When the lock fails the buffer is still returned, holding no samples; the copy uses the byte
    // count that Lock reports.
    if (buffer->Lock(0, desc.dwBufferBytes, &first, &bytes, nullptr, nullptr, 0) == DS_OK) {
        std::memcpy(first, samples.data(), bytes);
        buffer->Unlock(first, bytes, nullptr, 0);
    }
    return buffer;
}

class MemorySound {
public:
    // `memory` is declared before `sound`, so it is constructed before DirectSoundCreate runs in
    // this body; `output` is read from it only after that call.
    MemorySound()
    {
        DirectSoundCreate(nullptr, &sound, nullptr);
        output = memory.last();
    }
    // Copying is deleted so the object is released exactly once; the members are destroyed after
    // this body, so `memory` still exists while Release runs.
    ~MemorySound() { sound->Release(); }
    MemorySound(const MemorySound&) = delete;
    MemorySound& operator=(const MemorySound&) = delete;

    platform::dsound::test::UseMemoryOutput memory;
    IDirectSound* sound = nullptr;
    platform::dsound::MemoryOutput* output = nullptr;
};

}  // namespace dsound_test
