#pragma once
// Test controls of the music layer: the output its mixer mixes into.
#include "platform/dsound/audio_output.h"

#include <memory>

namespace platform::music::test {

// Scoped: the music output opened while the guard lives (by BASS_Init or the first FMOD call)
// is a fresh MemoryOutput, returned by `last()`. The guard closes the music layer on both ends,
// so each test starts with no channels.
class UseMemoryOutput {
public:
    UseMemoryOutput();
    ~UseMemoryOutput();
    dsound::MemoryOutput* last() const { return *last_; }

private:
    std::shared_ptr<dsound::MemoryOutput*> last_;
};

}  // namespace platform::music::test
