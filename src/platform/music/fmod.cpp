/*
 * Implements the FMUSIC song calls. Each FMUSIC_MODULE is a heap box that holds an engine handle,
 * and every song call after loading goes through change_song, which runs its change under the
 * engine's locks. A freed handle, or one dropped by FSOUND_Close, makes these calls return 0,
 * while the box itself stays valid until FMUSIC_FreeSong.
 */
#include "platform/music/fmod.h"

#include "platform/music/detail/engine.h"
#include "platform/music/detail/file_bytes.h"

#include <algorithm>

struct FMUSIC_MODULE {
    std::uint32_t handle;
};

namespace {

using platform::music::Channel;
using platform::music::Engine;
using platform::music::read_whole;

template <class Change>
signed char change_song(FMUSIC_MODULE* module, Change change)
{
    return module && Engine::instance().with(module->handle, change) ? 1 : 0;
}

}  // namespace

signed char FSOUND_Init(int, int, unsigned int)
{
    Engine::instance().open();
    return 1;
}

void FSOUND_Close() { Engine::instance().close(); }

FMUSIC_MODULE* FMUSIC_LoadSong(const char* name)
{
    std::vector<std::uint8_t> bytes;
    // An empty file or one above 256 MB (268435456 bytes) is refused before decoding.
    if (!name || !read_whole(name, &bytes, std::int64_t(256) << 20))
        return nullptr;
    std::unique_ptr<platform::music::Decoder> decoder = platform::music::open_module(bytes.data(), bytes.size());
    if (!decoder)
        return nullptr;
    // On this path the output opens only once a module has been recognised.
    Engine::instance().open();
    const std::uint32_t handle = Engine::instance().add(std::move(decoder), platform::music::Group::music);
    return handle ? new FMUSIC_MODULE{handle} : nullptr;
}

signed char FMUSIC_FreeSong(FMUSIC_MODULE* module)
{
    if (!module)
        return 0;
    Engine::instance().remove(module->handle);
    // The box is deleted whether or not the engine still knew its handle.
    delete module;
    return 1;
}

signed char FMUSIC_PlaySong(FMUSIC_MODULE* module)
{
    return change_song(module, [](Channel& channel) {
        channel.voice.position = 0;
        channel.paused = false;
        // Rewinding and clearing paused means a paused song restarts from its start; a voice with
        // no frames stays stopped.
        channel.voice.playing = channel.voice.frame_count() > 0;
    });
}

signed char FMUSIC_StopSong(FMUSIC_MODULE* module)
{
    return change_song(module, [](Channel& channel) {
        // Stopping leaves the position where it is; only PlaySong rewinds.
        channel.voice.playing = false;
        channel.paused = false;
    });
}

signed char FMUSIC_SetLooping(FMUSIC_MODULE* module, unsigned char mode)
{
    return change_song(module, [mode](Channel& channel) { channel.voice.looping = mode == FSOUND_LOOP_NORMAL; });
}

signed char FMUSIC_SetOrder(FMUSIC_MODULE* module, int order)
{
    bool known = false;
    // known stays false for a null module or an unknown handle, so both return 0.
    change_song(module, [&](Channel& channel) { known = channel.seek_order(order); });
    return known ? 1 : 0;
}

signed char FMUSIC_SetPaused(FMUSIC_MODULE* module, unsigned char paused)
{
    return change_song(module, [paused](Channel& channel) { channel.set_paused(paused != 0); });
}

signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE* module, int volume)
{
    return change_song(module, [volume](Channel& channel) {
        channel.volume = static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
        Engine::instance().apply_gain(channel);
    });
}

signed char FMUSIC_IsPlaying(FMUSIC_MODULE* module)
{
    bool playing = false;
    change_song(module, [&](Channel& channel) { playing = channel.voice.playing; });
    return playing ? 1 : 0;
}
