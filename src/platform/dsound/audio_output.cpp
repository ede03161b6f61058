/*
 * Two outputs the mixer can pull from. MemoryOutput runs the pull only when a caller asks, under
 * the same mutex its lock() takes. SdlOutput lets SDL's audio thread run the pull, and its lock()
 * maps to SDL's device lock, so mixer changes never overlap a pull.
 */
#include "platform/dsound/audio_output.h"

#include <SDL.h>

namespace platform::dsound {

bool MemoryOutput::open(int rate, int channels, int, PullFrames pull)
{
    std::lock_guard<std::mutex> guard(mutex_);
    rate_ = rate;
    channels_ = channels;
    pull_ = std::move(pull);
    return true;
}

void MemoryOutput::close()
{
    std::lock_guard<std::mutex> guard(mutex_);
    pull_ = nullptr;
}

std::vector<std::int16_t> MemoryOutput::pull(int frames)
{
    std::lock_guard<std::mutex> guard(mutex_);
    // The vector is sized even when nothing is pulled, so a closed output yields zeros; an output
    // never opened counts as stereo, so 256 frames give 512 samples.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * (channels_ > 0 ? channels_ : 2));
    if (pull_ && frames > 0)
        pull_(samples.data(), frames);
    return samples;
}

SdlOutput::~SdlOutput() { close(); }

bool SdlOutput::open(int rate, int channels, int frames, PullFrames pull)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    subsystem_ = true;
    // Set before the device opens because SDL may run the call-back as soon as the device is
    // unpaused below.
    pull_ = std::move(pull);
    channels_ = channels;
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = static_cast<Uint16>(frames);
    wanted.callback = &SdlOutput::callback;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    // No changes allowed: SDL converts whatever the device wants from our format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    // On failure the subsystem reference taken above is released again, leaving the object as it
    // was before open.
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlOutput::lock()
{
    if (device_)
        SDL_LockAudioDevice(device_);
}

void SdlOutput::unlock()
{
    if (device_)
        SDL_UnlockAudioDevice(device_);
}

void SdlOutput::close()
{
    if (device_) {
        SDL_CloseAudioDevice(device_);  // waits for a running call-back
        device_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

void SdlOutput::callback(void* self, std::uint8_t* stream, int bytes)
{
    auto* output = static_cast<SdlOutput*>(self);
    // Frames hold one 16-bit sample per channel: in stereo a frame is 4 bytes, so 4096 bytes are
    // 1024 frames.
    const int frame_bytes = output->channels_ * 2;
    output->pull_(reinterpret_cast<std::int16_t*>(stream), bytes / frame_bytes);
}

}  // namespace platform::dsound
