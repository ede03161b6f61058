#pragma once
// Frames decoded while a voice plays them, for sounds too long to keep decoded whole (music).
// A source decodes forward and can be moved; the stream reads it through a short window, so that
// the mixer can ask for any frame by its number from the start. The mixer asks in order nearly
// always: the window moves on as it goes, and only a frame behind the window or far ahead of it
// moves the source.
//
// A stream belongs to one voice and, like the voice, is used only under the mixer's lock.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::dsound {

// 16-bit interleaved frames of a fixed channel count, made on demand.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Up to `frames` frames from the read position into `out`, which then moves past them; fewer
    // only at the end (0 there).
    virtual std::size_t read(std::int16_t* out, std::size_t frames) = 0;
    // Moves the read position to `frame` or, where the source can only start at coarser points,
    // to the last such point before it. The frame reached, or -1 when it cannot move.
    virtual std::int64_t seek(std::uint64_t frame) = 0;
};

class FrameStream {
public:
    static constexpr std::size_t kWindowFrames = 4096;
    // Frames ahead of the window that are decoded and passed over rather than sought.
    static constexpr std::uint64_t kSkipFrames = 2 * 44100;

    // The source at its start; `length` is the frame count it announces (0 when it announces
    // none). The first frames are decoded at once: a source that gives none is empty().
    FrameStream(std::unique_ptr<FrameSource> source, int channels, std::uint64_t length);
    FrameStream(const FrameStream&) = delete;
    FrameStream& operator=(const FrameStream&) = delete;

    bool empty() const { return ended_ && end_ == 0; }
    int channels() const { return channels_; }
    // The frame count: exact once the end was met, else the announced one, never less than what
    // was decoded.
    std::uint64_t length() const;

    // The samples of frame `frame` (one per channel) into `samples`; false past the end.
    bool frame(std::uint64_t frame, std::int16_t* samples);

    // The owner moved the source itself (to a place only it can name), to `frame`.
    void moved_to(std::uint64_t frame);
    FrameSource& source() { return *source_; }

private:
    bool fill_to(std::uint64_t frame);

    std::unique_ptr<FrameSource> source_;
    int channels_;
    std::uint64_t announced_;
    std::vector<std::int16_t> window_;  // frames [first_, first_ + size_), where the source reads next
    std::uint64_t first_ = 0;
    std::size_t size_ = 0;
    std::vector<std::int16_t> start_;  // frame 0, which a loop's last frame blends into
    bool ended_ = false;
    std::uint64_t end_ = 0;  // past the last frame, once `ended_`
};

}  // namespace platform::dsound
