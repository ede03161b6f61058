#pragma once
// Test controls of the sound layer: the output the next DirectSound objects mix into, and
// access to the mixer behind a DirectSound object.
#include "platform/dsound/audio_output.h"
#include "platform/dsound/dsound.h"

#include <functional>
#include <memory>

namespace platform::dsound::test {

// Makes the output of every DirectSoundCreate from now on; null restores the SDL device.
void set_output_factory(std::function<std::unique_ptr<AudioOutput>()> factory);

// The output a DirectSound object mixes into.
AudioOutput* output_of(IDirectSound* sound);

// Scoped: DirectSoundCreate mixes into a fresh MemoryOutput, returned by `last()`.
class UseMemoryOutput {
public:
    UseMemoryOutput();
    ~UseMemoryOutput();
    // The output of the latest DirectSound object made while this guard lives.
    MemoryOutput* last() const { return *last_; }

private:
    std::shared_ptr<MemoryOutput*> last_;
};

}  // namespace platform::dsound::test
