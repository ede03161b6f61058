/*
 * Emulates DirectSound on top of a Mixer shared by one device object and all its buffers. Each
 * secondary buffer owns a Voice registered with the mixer, and every field the mixer reads is
 * changed under Mixer::Lock. Sample data is an immutable shared vector: Lock hands the caller a
 * private copy, and Unlock publishes that copy as a new vector. A pull therefore never sees a
 * half-written buffer, and duplicates keep sharing samples until one of them is unlocked. Devices
 * get their output from make_output, which a test may redirect.
 */
#include "platform/dsound/dsound.h"
#include "platform/dsound/mixer.h"
#include "platform/dsound/test_hooks.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace platform::dsound {

namespace {

std::mutex factory_mutex;
std::function<std::unique_ptr<AudioOutput>()> output_factory;

// Only plain 8- or 16-bit mono or stereo PCM at a DirectSound rate passes, and the block alignment
// must match: 16-bit stereo needs nBlockAlign 4.
bool valid_pcm(const WAVEFORMATEX& f)
{
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
           (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= DSBFREQUENCY_MIN &&
           f.nSamplesPerSec <= DSBFREQUENCY_MAX && f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8;
}

class SoundBuffer : public IDirectSoundBuffer {
public:
    // A secondary buffer of `bytes` zeroed bytes, or the primary buffer (no samples).
    SoundBuffer(std::shared_ptr<Mixer> mixer, const WAVEFORMATEX& format, DWORD bytes, bool primary)
        : mixer_(std::move(mixer)), format_(format), primary_(primary)
    {
        // Cleared so that GetFormat never reports extra format bytes the object does not store.
        format_.cbSize = 0;
        // The primary buffer gets no voice and is never added to the mixer, so its destructor has
        // nothing to remove.
        if (!primary_)
            attach(std::make_shared<const std::vector<std::uint8_t>>(bytes, std::uint8_t(0)));
    }
    // A duplicate sharing the original's samples, with a voice of its own.
    explicit SoundBuffer(const SoundBuffer& original)
        : IDirectSoundBuffer(), mixer_(original.mixer_), format_(original.format_), primary_(false)
    {
        // The original's fields are read under the mixer lock, and attach_locked is used because
        // this constructor already holds that lock.
        Mixer::Lock lock(*mixer_);
        volume_ = original.volume_;
        pan_ = original.pan_;
        attach_locked(original.voice_.samples);
        voice_.frequency = original.voice_.frequency;
        update_gains();
    }

    ULONG Release() override
    {
        // Objects are deleted only here, once the count reaches zero; the destructors are private,
        // so callers must go through Release.
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) override
    {
        // With no buffer given, the call only reports the size a full WAVEFORMATEX needs.
        if (!format) {
            if (!written)
                return DSERR_INVALIDPARAM;
            *written = sizeof(WAVEFORMATEX);
            return DS_OK;
        }
        const DWORD n = std::min<DWORD>(size, sizeof(WAVEFORMATEX));
        std::memcpy(format, &format_, n);
        if (written)
            *written = n;
        return DS_OK;
    }

    HRESULT SetFormat(const WAVEFORMATEX* format) override
    {
        // Only the primary accepts a format, and it just records it for GetFormat and
        // GetFrequency.
        if (!primary_)
            return DSERR_INVALIDCALL;
        if (!format || !valid_pcm(*format))
            return DSERR_BADFORMAT;
        format_ = *format;  // SDL converts our fixed mix format to the device's own
        return DS_OK;
    }

    HRESULT Lock(DWORD offset, DWORD bytes, void** first, DWORD* first_bytes, void** second, DWORD* second_bytes,
                 DWORD flags) override
    {
        if (primary_ || !first || !first_bytes)
            return DSERR_INVALIDCALL;
        // Only one lock at a time: a second Lock before Unlock is refused.
        if (locked_)
            return DSERR_INVALIDCALL;
        {
            Mixer::Lock lock(*mixer_);
            // The copy is taken under the mixer lock so the samples pointer is read consistently;
            // the caller then writes into staging_ without holding that lock.
            staging_ = *voice_.samples;
        }
        const DWORD size = static_cast<DWORD>(staging_.size());
        if (flags & DSBLOCK_ENTIREBUFFER) {
            offset = 0;
            bytes = size;
        }
        if (offset >= size && size > 0)
            return DSERR_INVALIDPARAM;
        if (bytes > size)
            return DSERR_INVALIDPARAM;
        locked_ = true;
        // A range that runs past the end wraps to the start: with size 1000, offset 800 and bytes
        // 400, the first part is 200 bytes at 800 and the second is 200 bytes at 0.
        const DWORD first_part = std::min<DWORD>(bytes, size - offset);
        *first = staging_.data() + offset;
        *first_bytes = first_part;
        if (second)
            *second = bytes > first_part ? staging_.data() : nullptr;
        if (second_bytes)
            *second_bytes = bytes - first_part;
        return DS_OK;
    }

    // The returned pointers and counts are ignored; the whole copy becomes the buffer's samples,
    // whatever part of it was written.
    HRESULT Unlock(void*, DWORD, void*, DWORD) override
    {
        if (!locked_)
            return DSERR_INVALIDCALL;
        locked_ = false;
        // The new shared vector is built outside the mixer lock, which then guards only the
        // pointer swap; clear leaves staging_ in a known empty state after the move.
        auto samples = std::make_shared<const std::vector<std::uint8_t>>(std::move(staging_));
        staging_.clear();
        Mixer::Lock lock(*mixer_);
        voice_.samples = std::move(samples);
        return DS_OK;
    }

    HRESULT Play(DWORD, DWORD, DWORD flags) override
    {
        if (primary_)
            return DS_OK;
        Mixer::Lock lock(*mixer_);
        voice_.looping = (flags & DSBPLAY_LOOPING) != 0;
        // Play never rewinds, and a voice with no frames stays stopped.
        voice_.playing = voice_.frame_count() > 0;
        return DS_OK;
    }

    HRESULT Stop() override
    {
        Mixer::Lock lock(*mixer_);
        voice_.playing = false;
        return DS_OK;
    }

    HRESULT GetStatus(DWORD* status) override
    {
        if (!status)
            return DSERR_INVALIDPARAM;
        Mixer::Lock lock(*mixer_);
        *status = voice_.playing ? (DSBSTATUS_PLAYING | (voice_.looping ? DSBSTATUS_LOOPING : 0)) : 0;
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD byte_offset) override
    {
        if (primary_)
            return DSERR_INVALIDCALL;
        Mixer::Lock lock(*mixer_);
        // Positions are 32.32 fixed-point frames: with nBlockAlign 4, byte 10 becomes frame 2 and
        // position 2 << 32; the end itself (frame_count) is allowed.
        const std::uint64_t frame = byte_offset / format_.nBlockAlign;
        if (frame > voice_.frame_count())
            return DSERR_INVALIDPARAM;
        voice_.position = frame << 32;
        return DS_OK;
    }

    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override
    {
        Mixer::Lock lock(*mixer_);
        // Only the whole-frame part is reported, and the play and write cursors are the same
        // value.
        const DWORD bytes = static_cast<DWORD>((voice_.position >> 32) * format_.nBlockAlign);
        if (play)
            *play = bytes;
        if (write)
            *write = bytes;
        return DS_OK;
    }

    HRESULT SetVolume(LONG volume) override
    {
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
            return DSERR_INVALIDPARAM;
        Mixer::Lock lock(*mixer_);
        volume_ = volume;
        // Gains are recomputed from both volume and pan whenever either one changes.
        update_gains();
        return DS_OK;
    }

    HRESULT GetVolume(LONG* volume) override
    {
        if (!volume)
            return DSERR_INVALIDPARAM;
        Mixer::Lock lock(*mixer_);
        *volume = volume_;
        return DS_OK;
    }

    HRESULT SetPan(LONG pan) override
    {
        if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
            return DSERR_INVALIDPARAM;
        Mixer::Lock lock(*mixer_);
        pan_ = pan;
        update_gains();
        return DS_OK;
    }

    HRESULT GetPan(LONG* pan) override
    {
        if (!pan)
            return DSERR_INVALIDPARAM;
        Mixer::Lock lock(*mixer_);
        *pan = pan_;
        return DS_OK;
    }

    HRESULT SetFrequency(DWORD frequency) override
    {
        if (primary_)
            return DSERR_CONTROLUNAVAIL;
        // DSBFREQUENCY_ORIGINAL restores the rate of the buffer's own format.
        if (frequency == DSBFREQUENCY_ORIGINAL)
            frequency = format_.nSamplesPerSec;
        if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)
            return DSERR_INVALIDPARAM;
        Mixer::Lock lock(*mixer_);
        voice_.frequency = frequency;
        return DS_OK;
    }

    HRESULT GetFrequency(DWORD* frequency) override
    {
        if (!frequency)
            return DSERR_INVALIDPARAM;
        Mixer::Lock lock(*mixer_);
        *frequency = primary_ ? format_.nSamplesPerSec : voice_.frequency;
        return DS_OK;
    }

private:
    ~SoundBuffer() override
    {
        if (primary_)
            return;
        Mixer::Lock lock(*mixer_);
        // Removing the voice under the lock, before the members are destroyed, keeps the mixer
        // from reading a destroyed Voice.
        mixer_->remove(&voice_);
    }

    void attach(Samples samples)
    {
        Mixer::Lock lock(*mixer_);
        attach_locked(std::move(samples));
        // Only a new buffer takes its format's rate; a duplicate copies the original's current
        // frequency instead.
        voice_.frequency = format_.nSamplesPerSec;
        update_gains();
    }
    void attach_locked(Samples samples)
    {
        voice_.samples = std::move(samples);
        voice_.channels = format_.nChannels;
        voice_.bits = format_.wBitsPerSample;
        // add is called with the lock already held by the caller, either attach or the duplicate
        // constructor.
        mixer_->add(&voice_);
    }
    void update_gains() { voice_gains(volume_, pan_, &voice_.left, &voice_.right); }

    std::shared_ptr<Mixer> mixer_;
    WAVEFORMATEX format_;
    bool primary_;
    std::atomic<ULONG> references_{1};
    Voice voice_;  // under the mixer's lock
    LONG volume_ = 0;
    LONG pan_ = 0;
    bool locked_ = false;
    std::vector<std::uint8_t> staging_;
};

class DirectSound : public IDirectSound {
public:
    explicit DirectSound(std::unique_ptr<AudioOutput> output) : mixer_(std::make_shared<Mixer>(std::move(output))) {}

    ULONG Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) override
    {
        if (!buffer || !desc || outer || desc->dwSize != sizeof(DSBUFFERDESC))
            return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            // A primary describes no storage and no format; each call makes a new primary object
            // with a fixed 22050 Hz, 16-bit stereo format.
            if (desc->dwBufferBytes != 0 || desc->lpwfxFormat)
                return DSERR_INVALIDPARAM;
            WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
            *buffer = new SoundBuffer(mixer_, format, 0, true);
            return DS_OK;
        }
        if (!desc->lpwfxFormat || !valid_pcm(*desc->lpwfxFormat))
            return DSERR_BADFORMAT;
        // Between DirectSound's bounds: at least 4 bytes, at most 256 MiB.
        if (desc->dwBufferBytes < 4 || desc->dwBufferBytes > 0x0FFFFFFF)
            return DSERR_INVALIDPARAM;
        // A failed sample allocation surfaces as bad_alloc and becomes DSERR_OUTOFMEMORY instead
        // of escaping the interface.
        try {
            *buffer = new SoundBuffer(mixer_, *desc->lpwfxFormat, desc->dwBufferBytes, false);
        } catch (const std::bad_alloc&) {
            return DSERR_OUTOFMEMORY;
        }
        return DS_OK;
    }

    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) override
    {
        if (!original || !duplicate)
            return DSERR_INVALIDPARAM;
        *duplicate = nullptr;
        // Only buffers made by this implementation can be duplicated; any other IDirectSoundBuffer
        // is refused.
        auto* source = dynamic_cast<SoundBuffer*>(original);
        if (!source)
            return DSERR_INVALIDCALL;
        *duplicate = new SoundBuffer(*source);
        return DS_OK;
    }

    HRESULT SetCooperativeLevel(HWND, DWORD level) override
    {
        // The window is ignored, and only the normal and priority levels are accepted.
        return level == DSSCL_NORMAL || level == DSSCL_PRIORITY ? DS_OK : DSERR_INVALIDPARAM;
    }

    AudioOutput& output() { return mixer_->output(); }

private:
    ~DirectSound() = default;
    std::shared_ptr<Mixer> mixer_;
    std::atomic<ULONG> references_{1};
};

std::unique_ptr<AudioOutput> make_output()
{
    // A factory set through the test hooks wins; otherwise each device gets its own SDL output.
    std::lock_guard<std::mutex> guard(factory_mutex);
    if (output_factory)
        return output_factory();
    return std::make_unique<SdlOutput>();
}

}  // namespace

HRESULT create_silent(IDirectSound** sound)
{
    if (!sound)
        return DSERR_INVALIDPARAM;
    *sound = new DirectSound(std::make_unique<NullOutput>());
    return DS_OK;
}

std::string result_name(HRESULT result)
{
    switch (result) {
    case DS_OK:
        return "DS_OK";
    case DSERR_ALLOCATED:
        return "DSERR_ALLOCATED";
    case DSERR_CONTROLUNAVAIL:
        return "DSERR_CONTROLUNAVAIL";
    case DSERR_INVALIDPARAM:
        return "DSERR_INVALIDPARAM";
    case DSERR_INVALIDCALL:
        return "DSERR_INVALIDCALL";
    case DSERR_GENERIC:
        return "DSERR_GENERIC";
    case DSERR_PRIOLEVELNEEDED:
        return "DSERR_PRIOLEVELNEEDED";
    case DSERR_OUTOFMEMORY:
        return "DSERR_OUTOFMEMORY";
    case DSERR_BADFORMAT:
        return "DSERR_BADFORMAT";
    case DSERR_UNSUPPORTED:
        return "DSERR_UNSUPPORTED";
    case DSERR_NODRIVER:
        return "DSERR_NODRIVER";
    case DSERR_UNINITIALIZED:
        return "DSERR_UNINITIALIZED";
    case DSERR_BUFFERLOST:
        return "DSERR_BUFFERLOST";
    }
    // Codes with no name print as eight hex digits, so -1 gives "0xFFFFFFFF".
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
    return text;
}

namespace test {

void set_output_factory(std::function<std::unique_ptr<AudioOutput>()> factory)
{
    std::lock_guard<std::mutex> guard(factory_mutex);
    output_factory = std::move(factory);
}

AudioOutput* output_of(IDirectSound* sound)
{
    // Returns null for devices not made here, so tests can tell foreign objects apart.
    auto* object = dynamic_cast<DirectSound*>(sound);
    return object ? &object->output() : nullptr;
}

UseMemoryOutput::UseMemoryOutput() : last_(std::make_shared<MemoryOutput*>(nullptr))
{
    // The lambda keeps its own share of the slot, so it does not depend on this object's lifetime;
    // each factory call overwrites the slot with the newest MemoryOutput.
    auto last = last_;
    set_output_factory([last] {
        auto output = std::make_unique<MemoryOutput>();
        *last = output.get();
        return output;
    });
}

// Clearing the factory sends later devices back to SDL output.
UseMemoryOutput::~UseMemoryOutput() { set_output_factory(nullptr); }

}  // namespace test

}  // namespace platform::dsound

HRESULT DirectSoundCreate(const GUID* device, IDirectSound** sound, void* outer)
{
    // Only the default device is supported, so any device GUID or outer object is rejected.
    if (!sound || device || outer)
        return DSERR_INVALIDPARAM;
    *sound = new platform::dsound::DirectSound(platform::dsound::make_output());
    return DS_OK;
}
