// The window through which voices read a stream: frames asked for in order come without moving the
// source, every frame comes right wherever it is asked for, and the end is found where the source
// ends, whatever length it announced.
#include "platform/dsound/frame_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

using platform::dsound::FrameSource;
using platform::dsound::FrameStream;

constexpr std::uint64_t kWindow = FrameStream::kWindowFrames;

// Stereo frames whose samples tell their number: frame n holds (n mod 30000, -(n mod 30000)).
// It can only start again at multiples of `grain` frames, as a module starts at a row.
class CountingSource : public FrameSource {
public:
    CountingSource(std::uint64_t frames, std::uint64_t grain) : frames_(frames), grain_(grain) {}

    std::size_t read(std::int16_t* out, std::size_t count) override
    {
        ++reads;
        std::size_t done = 0;
        for (; done < count && next_ < frames_; ++done, ++next_) {
            out[2 * done] = value(next_);
            out[2 * done + 1] = static_cast<std::int16_t>(-value(next_));
        }
        decoded += done;
        return done;
    }

    std::int64_t seek(std::uint64_t frame) override
    {
        ++seeks;
        if (frame > frames_)
            return -1;
        next_ = frame / grain_ * grain_;
        return static_cast<std::int64_t>(next_);
    }

    static std::int16_t value(std::uint64_t frame) { return static_cast<std::int16_t>(frame % 30000); }

    int reads = 0;
    int seeks = 0;
    std::uint64_t decoded = 0;

private:
    std::uint64_t frames_;
    std::uint64_t grain_;
    std::uint64_t next_ = 0;
};

struct Stream {
    Stream(std::uint64_t frames, std::uint64_t announced, std::uint64_t grain = 1)
    {
        auto counting = std::make_unique<CountingSource>(frames, grain);
        source = counting.get();
        stream = std::make_unique<FrameStream>(std::move(counting), 2, announced);
    }

    // The frame comes and holds its own number.
    ::testing::AssertionResult right(std::uint64_t frame)
    {
        std::int16_t samples[2] = {-1, -1};
        if (!stream->frame(frame, samples))
            return ::testing::AssertionFailure() << "no frame " << frame;
        if (samples[0] != CountingSource::value(frame) || samples[1] != -CountingSource::value(frame))
            return ::testing::AssertionFailure() << "frame " << frame << " holds " << samples[0] << ", " << samples[1];
        return ::testing::AssertionSuccess();
    }

    CountingSource* source;
    std::unique_ptr<FrameStream> stream;
};

TEST(FrameStream, FramesAskedInOrderNeverMoveTheSource)
{
    Stream s(5 * kWindow + 17, 5 * kWindow + 17);
    // Each frame asked twice, as the mixer blends a frame with the next: across every window's edge.
    for (std::uint64_t frame = 0; frame + 1 < 5 * kWindow + 17; ++frame) {
        ASSERT_TRUE(s.right(frame));
        ASSERT_TRUE(s.right(frame + 1));
    }
    EXPECT_EQ(s.source->seeks, 0);
    EXPECT_EQ(s.source->decoded, 5 * kWindow + 17) << "every frame decoded once";
}

TEST(FrameStream, ALoopsWrapReadsTheFirstFrameWithoutMovingAndGoesBackOnce)
{
    const std::uint64_t length = 2 * kWindow + 5;
    Stream s(length, length);
    for (std::uint64_t frame = 0; frame < length; ++frame)
        ASSERT_TRUE(s.right(frame));
    std::int16_t samples[2];
    EXPECT_FALSE(s.stream->frame(length, samples));
    EXPECT_EQ(s.stream->length(), length);
    // The last frame blends into the first, and the last is asked again (a slow voice).
    ASSERT_TRUE(s.right(0));
    ASSERT_TRUE(s.right(length - 1));
    EXPECT_EQ(s.source->seeks, 0);
    // The second pass.
    for (std::uint64_t frame = 0; frame < length; ++frame)
        ASSERT_TRUE(s.right(frame));
    EXPECT_EQ(s.source->seeks, 1);
}

TEST(FrameStream, JumpsBackOrFarAheadSeekNearAheadReadsOn)
{
    const struct {
        std::uint64_t from, to;
        int seeks;
    } jumps[] = {
        {kWindow + 10, 3, 1},                              // behind the window
        {3 * kWindow, kWindow, 1},                         // far behind
        {10, 10 + kWindow / 2, 0},                         // inside the window
        {10, 10 + 3 * kWindow, 0},                         // ahead: decoded through
        {10, 10 + FrameStream::kSkipFrames + kWindow, 1},  // far ahead: sought
    };
    for (const auto& jump : jumps) {
        Stream s(20 * 44100, 20 * 44100);
        ASSERT_TRUE(s.right(jump.from));
        const int before = s.source->seeks;
        ASSERT_TRUE(s.right(jump.to)) << jump.from << " to " << jump.to;
        ASSERT_TRUE(s.right(jump.to + 1)) << jump.from << " to " << jump.to;
        EXPECT_EQ(s.source->seeks - before, jump.seeks) << jump.from << " to " << jump.to;
    }
}

TEST(FrameStream, ASourceThatStartsOnlyAtCoarsePointsIsReadOnToTheFrame)
{
    Stream s(100000, 100000, 1000);
    ASSERT_TRUE(s.right(90000));
    ASSERT_TRUE(s.right(1234));
    ASSERT_TRUE(s.right(1235));
    ASSERT_TRUE(s.right(99999));
}

TEST(FrameStream, TheEndIsWhereTheSourceEndsWhateverItAnnounced)
{
    const struct {
        std::uint64_t frames, announced;
    } cases[] = {{3000, 3000}, {3000, 9000}, {9000, 3000}, {3000, 0}};
    for (const auto& c : cases) {
        Stream s(c.frames, c.announced);
        EXPECT_EQ(s.stream->length(), std::max(c.announced, std::min<std::uint64_t>(c.frames, kWindow)))
            << "before the end: as announced, or what was decoded";
        std::int16_t samples[2];
        EXPECT_TRUE(s.right(c.frames - 1)) << c.frames << "/" << c.announced;
        EXPECT_FALSE(s.stream->frame(c.frames, samples)) << c.frames << "/" << c.announced;
        EXPECT_EQ(s.stream->length(), c.frames) << c.frames << "/" << c.announced;
        EXPECT_FALSE(s.stream->frame(c.frames + 5 * kWindow, samples)) << "past a known end: no seek";
        EXPECT_TRUE(s.right(0));
    }
}

TEST(FrameStream, ASourceWithoutFramesIsEmpty)
{
    Stream none(0, 1000);
    EXPECT_TRUE(none.stream->empty());
    std::int16_t samples[2];
    EXPECT_FALSE(none.stream->frame(0, samples));
    Stream one(1, 0);
    EXPECT_FALSE(one.stream->empty());
    EXPECT_TRUE(one.right(0));
    EXPECT_EQ(one.stream->length(), 1u);
}

TEST(FrameStream, AMoveByTheOwnerRestartsTheWindowThere)
{
    Stream s(50000, 50000);
    ASSERT_TRUE(s.right(100));
    ASSERT_EQ(s.source->seek(40000), 40000);  // as a module moves to an order
    s.stream->moved_to(40000);
    ASSERT_TRUE(s.right(40000));
    ASSERT_TRUE(s.right(40001 + kWindow));
    EXPECT_EQ(s.source->seeks, 1) << "only the owner's";
}

}  // namespace
