#include "platform/dsound/frame_stream.h"

#include <algorithm>
#include <cstring>

namespace platform::dsound {

FrameStream::FrameStream(std::unique_ptr<FrameSource> source, int channels, std::uint64_t length)
    : source_(std::move(source)),
      channels_(channels),
      announced_(length),
      window_(kWindowFrames * static_cast<std::size_t>(channels)),
      start_(static_cast<std::size_t>(channels))
{
    if (fill_to(0))
        std::copy_n(window_.begin(), channels_, start_.begin());
}

std::uint64_t FrameStream::length() const { return ended_ ? end_ : std::max(announced_, first_ + size_); }

bool FrameStream::frame(std::uint64_t frame, std::int16_t* samples)
{
    if (ended_ && frame >= end_)
        return false;
    if (frame < first_ || frame - first_ >= size_) {
        // A loop's last frame blends into the first: that needs no trip back to the start.
        if (frame == 0 && !empty()) {
            std::copy(start_.begin(), start_.end(), samples);
            return true;
        }
        if (!fill_to(frame))
            return false;
    }
    const std::int16_t* at = window_.data() + (frame - first_) * static_cast<std::uint64_t>(channels_);
    std::copy_n(at, channels_, samples);
    return true;
}

void FrameStream::moved_to(std::uint64_t frame)
{
    first_ = frame;
    size_ = 0;
}

bool FrameStream::fill_to(std::uint64_t frame)
{
    const std::size_t channels = static_cast<std::size_t>(channels_);
    if (frame < first_ || frame - first_ >= size_ + kSkipFrames) {
        // Near the start the source starts again from the very start, where every decoder begins
        // as it first did: a loop's every pass sounds as its first.
        const std::int64_t reached = source_->seek(frame < kWindowFrames ? 0 : frame);
        if (reached < 0 || static_cast<std::uint64_t>(reached) > frame)
            return false;
        moved_to(static_cast<std::uint64_t>(reached));
    }
    while (frame - first_ >= size_) {
        if (ended_ && first_ + size_ >= end_)
            return false;
        if (size_ > 0) {
            // The last frame stays: the mixer blends it with the next one.
            std::copy_n(window_.begin() + static_cast<std::ptrdiff_t>((size_ - 1) * channels), channels,
                        window_.begin());
            first_ += size_ - 1;
            size_ = 1;
        }
        const std::size_t got = source_->read(window_.data() + size_ * channels, kWindowFrames - size_);
        if (got == 0) {
            ended_ = true;
            end_ = first_ + size_;
            return false;
        }
        size_ += std::min(got, kWindowFrames - size_);
    }
    return true;
}

}  // namespace platform::dsound
