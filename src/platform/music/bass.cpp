/*
 * Implements the BASS calls over the Engine instance, whose channels are reached only by handle
 * through Engine::with. Loading picks a decoder by group (a module for music, a sniffed stream
 * otherwise) and hands it to the engine for a new handle. The channel calls then change a
 * channel's voice, volume or position inside that lookup. BASS_Init must open the engine before
 * anything can load, and each call leaves its outcome in a per-thread error code for
 * BASS_ErrorGetCode.
 */
#include "platform/music/bass.h"

#include "platform/music/detail/engine.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

using platform::music::Channel;
using platform::music::Engine;
using platform::music::Group;

// Per thread, so BASS_ErrorGetCode reports the last call made on the calling thread.
thread_local int last_error = BASS_OK;

BOOL fail(int code)
{
    last_error = code;
    return FALSE;
}

BOOL succeed()
{
    last_error = BASS_OK;
    return TRUE;
}

// Stored and reported back by the config calls; 500 until set.
std::atomic<DWORD> buffer_length{500};

// Runs `change` on a channel of the right kind; the result is FALSE with BASS_ERROR_HANDLE
// when there is none.
template <class Change>
BOOL change_channel(DWORD handle, Change change)
{
    BOOL result = FALSE;
    // with returns false for an unknown handle and then never runs the change, so the two failures
    // differ: BASS_ERROR_HANDLE for no channel, BASS_ERROR_ILLPARAM for a change that refused.
    const bool found = Engine::instance().with(handle, [&](Channel& channel) { result = change(channel); });
    if (!found)
        return fail(BASS_ERROR_HANDLE);
    return result ? succeed() : fail(BASS_ERROR_ILLPARAM);
}

DWORD load(BOOL memory, const void* file, QWORD offset, QWORD length, Group group)
{
    if (!Engine::instance().is_open())
        return fail(BASS_ERROR_INIT);
    // `length` here is the end offset, not a count: the callers pass offset + length, so offset 16
    // with 100 bytes arrives as 16 and 116 and leaves size 100.
    if (!memory || !file || length == 0 || offset > length)
        return fail(BASS_ERROR_ILLPARAM);
    const auto* data = static_cast<const std::uint8_t*>(file) + offset;
    const std::size_t size = static_cast<std::size_t>(length - offset);
    std::unique_ptr<platform::music::Decoder> decoder = group == Group::music
                                                            ? platform::music::open_module(data, size)
                                                            : platform::music::open_stream(data, size);
    // A zero handle from the engine counts as failure, the same as data no decoder accepts.
    const DWORD handle = decoder ? Engine::instance().add(std::move(decoder), group) : 0;
    if (!handle)
        return fail(BASS_ERROR_FORMAT);
    last_error = BASS_OK;
    return handle;
}

void set_global(Group group, int volume)
{
    // Negative volumes leave the group as it is; others are capped at 100 and scaled to a 0..1
    // gain, so 75 becomes 0.75.
    if (volume >= 0)
        Engine::instance().set_global(group, static_cast<float>(std::min(volume, 100)) / 100.0f);
}

}  // namespace

BOOL BASS_Init(int device, DWORD, DWORD, HWND, const void*)
{
    if (device < -1)
        return fail(BASS_ERROR_ILLPARAM);
    Engine::instance().open();
    return succeed();
}

BOOL BASS_Free()
{
    if (!Engine::instance().is_open())
        return fail(BASS_ERROR_INIT);
    Engine::instance().close();
    return succeed();
}

BOOL BASS_Start() { return Engine::instance().is_open() ? succeed() : fail(BASS_ERROR_INIT); }

BOOL BASS_Stop()
{
    if (!Engine::instance().is_open())
        return fail(BASS_ERROR_INIT);
    // Only the flags are cleared, so each channel reports stopped but keeps its position for a
    // later play without restart.
    Engine::instance().for_each([](Channel& channel) {
        channel.voice.playing = false;
        channel.paused = false;
    });
    return succeed();
}

BOOL BASS_SetConfig(DWORD option, DWORD value)
{
    switch (option) {
    case BASS_CONFIG_BUFFER:
        buffer_length = value;
        return succeed();
    case BASS_CONFIG_GVOL_STREAM:
        // Capping the DWORD before the cast keeps huge values from turning negative, which
        // set_global would ignore.
        set_global(Group::stream, static_cast<int>(std::min<DWORD>(value, 100)));
        return succeed();
    case BASS_CONFIG_GVOL_MUSIC:
        set_global(Group::music, static_cast<int>(std::min<DWORD>(value, 100)));
        return succeed();
    }
    return fail(BASS_ERROR_ILLPARAM);
}

DWORD BASS_GetConfig(DWORD option)
{
    const auto percent = [](Group group) {
        // Adding 0.5 rounds, so a gain stored as 0.75 reads back as 75 even if the float product
        // lands a little under it.
        return static_cast<DWORD>(Engine::instance().global(group) * 100.0f + 0.5f);
    };
    switch (option) {
    case BASS_CONFIG_BUFFER:
        succeed();
        return buffer_length;
    case BASS_CONFIG_GVOL_STREAM:
        succeed();
        return percent(Group::stream);
    case BASS_CONFIG_GVOL_MUSIC:
        succeed();
        return percent(Group::music);
    }
    fail(BASS_ERROR_ILLPARAM);
    return static_cast<DWORD>(-1);
}

BOOL BASS_SetGlobalVolumes(int music, int, int streams)
{
    // Samples are the sound manager's, not this layer's.
    set_global(Group::music, music);
    set_global(Group::stream, streams);
    return succeed();
}

int BASS_ErrorGetCode() { return last_error; }

HSTREAM BASS_StreamCreateFile(BOOL memory, const void* file, QWORD offset, QWORD length, DWORD)
{
    return load(memory, file, offset, offset + length, Group::stream);
}

HMUSIC BASS_MusicLoad(BOOL memory, const void* file, QWORD offset, DWORD length, DWORD, DWORD)
{
    return load(memory, file, offset, offset + length, Group::music);
}

BOOL BASS_StreamFree(HSTREAM stream)
{
    bool stream_kind = false;
    // Frees only a stream; a module's handle given here fails with BASS_ERROR_HANDLE and stays
    // loaded.
    Engine::instance().with(stream, [&](Channel& channel) { stream_kind = channel.group == Group::stream; });
    return stream_kind && Engine::instance().remove(stream) ? succeed() : fail(BASS_ERROR_HANDLE);
}

BOOL BASS_MusicFree(HMUSIC music)
{
    bool module = false;
    Engine::instance().with(music, [&](Channel& channel) { module = channel.group == Group::music; });
    return module && Engine::instance().remove(music) ? succeed() : fail(BASS_ERROR_HANDLE);
}

BOOL BASS_MusicSetAttribute(HMUSIC music, DWORD attribute, DWORD value)
{
    return change_channel(music, [&](Channel& channel) {
        if (channel.group != Group::music || attribute != BASS_MUSIC_ATTRIB_AMPLIFY || value > 100)
            return FALSE;
        // Amplify 0..100 maps to a gain of 0..2, so the made-for value 50 gives 1.0.
        channel.amplify = static_cast<float>(value) / 50.0f;
        Engine::instance().apply_gain(channel);
        return TRUE;
    });
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart)
{
    return change_channel(handle, [&](Channel& channel) {
        if (restart)
            channel.voice.position = 0;
        channel.paused = false;
        // A channel with no frames stays stopped even though the call succeeds.
        channel.voice.playing = channel.voice.frame_count() > 0;
        return TRUE;
    });
}

BOOL BASS_ChannelStop(DWORD handle)
{
    return change_channel(handle, [](Channel& channel) {
        channel.voice.playing = false;
        channel.paused = false;
        return TRUE;
    });
}

BOOL BASS_ChannelPause(DWORD handle)
{
    return change_channel(handle, [](Channel& channel) {
        // Only a playing channel can pause; pausing a stopped or paused one fails with
        // BASS_ERROR_ILLPARAM.
        if (!channel.voice.playing)
            return FALSE;
        channel.voice.playing = false;
        channel.paused = true;
        return TRUE;
    });
}

DWORD BASS_ChannelIsActive(DWORD handle)
{
    DWORD state = BASS_ACTIVE_STOPPED;
    // An unknown handle reads as stopped and leaves the error code untouched.
    Engine::instance().with(handle, [&](Channel& channel) {
        state = channel.voice.playing ? BASS_ACTIVE_PLAYING : channel.paused ? BASS_ACTIVE_PAUSED : BASS_ACTIVE_STOPPED;
    });
    return state;
}

BOOL BASS_ChannelSetAttributes(DWORD handle, int frequency, int volume, int)
{
    return change_channel(handle, [&](Channel& channel) {
        // Frequencies 1..99 and above 100000 are refused; a negative frequency or volume leaves
        // that value unchanged, so (0, 50, pan) returns to the channel's own rate at half volume.
        if (volume > 100 || frequency > 100000 || (frequency > 0 && frequency < 100))
            return FALSE;
        if (frequency == 0)
            channel.voice.frequency = static_cast<std::uint32_t>(channel.rate);
        else if (frequency > 0)
            channel.voice.frequency = static_cast<std::uint32_t>(frequency);
        if (volume >= 0) {
            channel.volume = static_cast<float>(volume) / 100.0f;
            Engine::instance().apply_gain(channel);
        }
        return TRUE;
    });
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD position)
{
    return change_channel(handle, [&](Channel& channel) {
        if (channel.group == Group::music && (position & BASS_MUSIC_POSITION_ORDER))
            return channel.seek_order(static_cast<int>(position & 0xFFFF)) ? TRUE : FALSE;
        // The voice keeps its position as fixed point with the frame in the upper 32 bits: with
        // 4-byte frames, byte 4000 becomes frame 1000 and 1000 << 32.
        const std::uint64_t frame = position / static_cast<QWORD>(channel.frame_bytes());
        if (frame >= channel.voice.frame_count())
            return FALSE;
        channel.voice.position = frame << 32;  // the stream moves there when it is next mixed
        return TRUE;
    });
}

QWORD BASS_ChannelGetPosition(DWORD handle)
{
    QWORD bytes = static_cast<QWORD>(-1);
    if (!Engine::instance().with(handle, [&](Channel& channel) {
            // Shifting drops the fraction, so the result is always a whole number of frames, in
            // bytes.
            bytes = (channel.voice.position >> 32) * static_cast<QWORD>(channel.frame_bytes());
        }))
        fail(BASS_ERROR_HANDLE);
    return bytes;
}

BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags)
{
    return change_channel(handle, [&](Channel& channel) {
        // Only the loop bit is read: BASS_MUSIC_RAMP and the other bits change nothing, and flags
        // without the loop bit turn looping off.
        channel.voice.looping = (flags & BASS_SAMPLE_LOOP) != 0;
        return TRUE;
    });
}
