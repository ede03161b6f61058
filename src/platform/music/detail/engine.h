#pragma once
// The music layer's channels over its own software mixer. A channel is one mixer voice, streamed
// from its song's decoder (or, for the samples that are whole sounds in memory, holding their
// frames), with its paused state and its volume. The BASS-shaped and the FMOD-shaped calls share
// it.
//
// The channel table is guarded by the engine's mutex; a voice's state is also read by the
// output's pull, so it changes only under the mixer's lock as well (always taken second).
#include "platform/dsound/mixer.h"
#include "platform/music/decoders.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace platform::music {

enum class Group { music = 0, stream = 1 };

struct Channel {
    dsound::Voice voice;
    Group group = Group::stream;
    int rate = 0;  // the decoded frames' own
    bool paused = false;
    float volume = 1.0f;         // the channel's own, 0..1
    float amplify = 1.0f;        // modules: 1 at the library's default amplification
    Decoder* decoder = nullptr;  // a streamed song's, owned by the voice's stream

    // Modules: the voice goes on from the start of the order; false when the song has none.
    bool seek_order(int order)
    {
        const std::int64_t frame = decoder ? decoder->seek_order(order) : -1;
        if (frame < 0)
            return false;
        voice.stream->moved_to(static_cast<std::uint64_t>(frame));
        voice.position = static_cast<std::uint64_t>(frame) << 32;
        return true;
    }

    int frame_bytes() const { return voice.channels * 2; }

    // Pausing holds a playing voice where it is; resuming goes on only from a pause.
    void set_paused(bool pause)
    {
        if (pause && voice.playing) {
            voice.playing = false;
            paused = true;
        } else if (!pause && paused) {
            paused = false;
            voice.playing = true;
        }
    }
};

class Engine {
public:
    static Engine& instance();

    // The mixer over a new output from the factory; opening again keeps the mixer.
    void open();
    // Frees every channel and the mixer.
    void close();
    bool is_open();

    // A new channel for the song, stopped at its start; 0 when the engine is closed or the song
    // gives no frame.
    std::uint32_t add(std::unique_ptr<Decoder> decoder, Group group);
    // The same for a whole sound in memory.
    std::uint32_t add(Pcm pcm, Group group);
    bool remove(std::uint32_t handle);

    // Runs `change` on the channel under both locks; false for an unknown handle.
    bool with(std::uint32_t handle, const std::function<void(Channel&)>& change);

    // Runs `change` on every channel under both locks.
    void for_each(const std::function<void(Channel&)>& change);

    // 0..1 for each group.
    void set_global(Group group, float volume);
    float global(Group group);

    // Under both locks: the voice's gains from the channel's volume and its group's.
    void apply_gain(Channel& channel);

    // The output the next open mixes into; null gives the SDL device.
    void set_output_factory(std::function<std::unique_ptr<dsound::AudioOutput>()> factory);

private:
    Engine() = default;
    std::uint32_t insert(std::unique_ptr<Channel> channel);
    std::mutex mutex_;
    std::unique_ptr<dsound::Mixer> mixer_;
    std::map<std::uint32_t, std::unique_ptr<Channel>> channels_;
    std::uint32_t next_handle_ = 1;
    float global_[2] = {1.0f, 1.0f};
    std::function<std::unique_ptr<dsound::AudioOutput>()> factory_;
};

}  // namespace platform::music
