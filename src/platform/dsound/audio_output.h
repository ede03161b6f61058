#pragma once
// The narrow seam between the mixer and a sound device. An output is opened with the mixed
// format and a frame count per pull and asks for mixed frames through the pull call-back,
// under its own lock; the mixer takes the same lock while it changes what the pull reads.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::dsound {

// Fills `frames` interleaved frames of 16-bit samples.
typedef std::function<void(std::int16_t* samples, int frames)> PullFrames;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // False when the device cannot play this format; the output is then unusable.
    virtual bool open(int rate, int channels, int frames, PullFrames pull) = 0;
    // Excludes the pull while held. Recursive is not needed: the mixer never nests it.
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // After close the pull is never called again.
    virtual void close() = 0;
};

// Nothing is pulled: voices keep their positions.
class NullOutput : public AudioOutput {
public:
    bool open(int, int, int, PullFrames) override { return true; }
    void lock() override { mutex_.lock(); }
    void unlock() override { mutex_.unlock(); }
    void close() override {}

private:
    std::mutex mutex_;
};

// Frames are pulled by the caller, synchronously: tests read exactly what the mixer makes.
class MemoryOutput : public AudioOutput {
public:
    bool open(int rate, int channels, int frames, PullFrames pull) override;
    void lock() override { mutex_.lock(); }
    void unlock() override { mutex_.unlock(); }
    void close() override;

    // The next `frames` mixed frames (interleaved); zeros when closed.
    std::vector<std::int16_t> pull(int frames);
    int rate() const { return rate_; }
    int channels() const { return channels_; }

private:
    std::mutex mutex_;
    PullFrames pull_;
    int rate_ = 0;
    int channels_ = 0;
};

// The SDL2 audio device (its own audio thread pulls).
class SdlOutput : public AudioOutput {
public:
    ~SdlOutput() override;
    bool open(int rate, int channels, int frames, PullFrames pull) override;
    void lock() override;
    void unlock() override;
    void close() override;

private:
    static void callback(void* self, std::uint8_t* stream, int bytes);
    std::uint32_t device_ = 0;
    int channels_ = 2;
    PullFrames pull_;
    bool subsystem_ = false;
};

}  // namespace platform::dsound
