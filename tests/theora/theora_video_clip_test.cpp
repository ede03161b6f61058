// Theora clips decoded on the test's thread (standing in for the worker): headers, duration,
// the frame queue, late frames, the lateness window, end of stream, looping and seeking.
#include "theora/theora_video_clip.h"

#include "theora/theora_exception.h"
#include "theora/theora_frame_queue.h"
#include "theora/theora_test_support.h"
#include "theora/theora_timer.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

namespace {

class ClipTest : public ::testing::Test {
protected:
    TheoraLogCapture log_;
};

// Decodes until the queue is full or the stream ends.
void fill(TheoraVideoClip& clip)
{
    for (int i = 0; i < 100 && clip.ready_frame_count() < clip.queue_size() && !clip.is_end_of_stream(); ++i)
        clip.decode_next_frame();
}

}  // namespace

TEST_F(ClipTest, OpensWithSizeDurationAndAQueueOfConvertedFrames)
{
    MemorySource source(theora_clip(32, 16, 30));
    TheoraVideoClip clip(&source, TH_BGRX, 16, false);
    EXPECT_EQ(clip.get_width(), 32);
    EXPECT_EQ(clip.get_height(), 16);
    EXPECT_EQ(clip.get_stride(), 32);
    EXPECT_EQ(clip.get_frame_count(), 30u);
    EXPECT_FLOAT_EQ(clip.get_duration(), 1.0f);
    EXPECT_EQ(clip.fps_numerator(), 30);
    EXPECT_TRUE(TheoraLogCapture::contains("clip.ogv: file duration is 1.000 seconds"));
    EXPECT_EQ(clip.queue_size(), 16);

    fill(clip);
    EXPECT_EQ(clip.ready_frame_count(), 16);
    // A full queue decodes nothing.
    clip.decode_next_frame();
    EXPECT_EQ(clip.ready_frame_count(), 16);

    // The first picture is frame 0, grey 16: black, opaque in mode 5.
    clip.update(1.0f / 30);
    TheoraVideoFrame* frame = clip.get_next_frame();
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->get_time(), 1.0f / 30, 1e-6);
    const unsigned char* p = frame->get_buffer();
    for (int i = 0; i < 32 * 16; ++i) {
        EXPECT_LE(p[i * 4], 3);
        EXPECT_EQ(p[i * 4 + 3], 255);
    }
}

TEST_F(ClipTest, PowerOfTwoStrideAndModeThreeLayout)
{
    MemorySource source(theora_clip(48, 16, 4));
    TheoraVideoClip clip(&source, TH_XRGB, 2, true);
    EXPECT_EQ(clip.get_stride(), 64);
    // Frame 1 is grey 23 -> about 8; in mode 3 the first byte of each pixel stays 255.
    clip.get_timer()->seek(1.5f / 30);
    fill(clip);
    TheoraVideoFrame* frame = clip.get_frame_queue()->front();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->get_buffer_size(), 4 * 64 * 16);
    const unsigned char* p = frame->get_buffer();
    EXPECT_EQ(p[0], 255);
    EXPECT_NEAR(p[1], 8, 2);
    EXPECT_EQ(p[1], p[3]) << "grey: blue equals red";
    EXPECT_EQ(p[48 * 4], 255) << "past the picture the buffer keeps its 255";
}

TEST_F(ClipTest, ChangingTheOutputModeRebuildsTheFrames)
{
    MemorySource source(theora_clip(16, 16, 4));
    TheoraVideoClip clip(&source, TH_BGRX, 4, false);
    fill(clip);
    clip.set_output_mode(TH_GREY);
    EXPECT_EQ(clip.get_output_mode(), TH_GREY);
    EXPECT_EQ(clip.ready_frame_count(), 0);
    EXPECT_EQ(clip.queue_size(), 4);
    EXPECT_FALSE(clip.is_busy());
}

TEST_F(ClipTest, LatenessWindowOfATenthOfASecond)
{
    MemorySource source(theora_clip(16, 16, 30));
    TheoraVideoClip clip(&source, TH_BGRX, 16, false);
    fill(clip);
    EXPECT_FALSE(clip.get_next_frame()) << "frame 0 shows at 1/30 s";
    // Frame 0 (time 1/30) just inside 0.1 s behind the clock is still shown.
    clip.get_timer()->seek(1.0f / 30 + 0.0999f);
    TheoraVideoFrame* frame = clip.get_next_frame();
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->get_time(), 1.0f / 30, 1e-6);
    // A little later it is dropped and the next frame in the window answers.
    clip.get_timer()->seek(2.0f / 30 + 0.1f + 0.001f);
    frame = clip.get_next_frame();
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->get_time(), 3.0f / 30, 1e-6);
    clip.pop_frame();
    EXPECT_EQ(clip.ready_frame_count(), 13);
}

TEST_F(ClipTest, FramesAlreadyLateAreNotConverted)
{
    MemorySource source(theora_clip(16, 16, 30));
    TheoraVideoClip clip(&source, TH_BGRX, 4, false);
    clip.get_timer()->seek(0.5f);
    clip.decode_next_frame();
    TheoraVideoFrame* frame = clip.get_frame_queue()->front();
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->get_time(), 0.5f, 1e-5) << "frames before the clock were dropped";
}

TEST_F(ClipTest, WithoutLoopingDecodingStopsAtTheEnd)
{
    MemorySource source(theora_clip(16, 16, 6));
    TheoraVideoClip clip(&source, TH_BGRX, 16, false);
    fill(clip);
    EXPECT_EQ(clip.ready_frame_count(), 6);
    EXPECT_TRUE(clip.is_end_of_stream());
    clip.decode_next_frame();
    EXPECT_EQ(clip.ready_frame_count(), 6);
    clip.seek(0.0f);
    EXPECT_FALSE(clip.is_end_of_stream()) << "a seek clears the end";
}

namespace {

// A looping one-second clip decoded with the clock at `clock`: the end frames after the clock,
// then the next pass's first frames, 16 in all.
void decode_over_the_end(TheoraVideoClip& clip, float clock)
{
    clip.set_auto_restart(true);
    clip.get_timer()->seek(clock);  // frames before the clock are late
    for (int i = 0; i < 40 && clip.ready_frame_count() < 16; ++i)
        clip.decode_next_frame();
}

}  // namespace

TEST_F(ClipTest, LoopingKeepsTheNextPassWhileTheClockIsInTheLastOne)
{
    MemorySource source(theora_clip(16, 16, 30));
    TheoraVideoClip clip(&source, TH_BGRX, 16, false);
    decode_over_the_end(clip, 0.81f);
    EXPECT_TRUE(clip.is_restarted());
    EXPECT_FALSE(clip.is_end_of_stream());
    ASSERT_EQ(clip.ready_frame_count(), 16) << "6 end frames, then the next pass's first 10";

    clip.get_timer()->seek(0.9f);
    TheoraVideoFrame* frame = clip.get_next_frame();
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->get_time(), 25.0f / 30, 1e-5);
    for (int i = 0; i < 6; ++i)
        clip.pop_frame();
    // The next pass's first frame is long "late" for this clock, but waits.
    EXPECT_FALSE(clip.get_next_frame());
    EXPECT_EQ(clip.ready_frame_count(), 10);
}

TEST_F(ClipTest, ASmallWrapShowsTheFirstEndFrameAtTheNewTime)
{
    MemorySource source(theora_clip(16, 16, 30));
    TheoraVideoClip clip(&source, TH_BGRX, 16, false);
    decode_over_the_end(clip, 0.85f);
    ASSERT_TRUE(clip.is_restarted());
    clip.update(0.2f);  // 1.05 s: past the duration
    EXPECT_NEAR(clip.get_timer()->get_time(), 0.05f, 1e-5);
    EXPECT_FALSE(clip.is_restarted());
    TheoraVideoFrame* frame = clip.get_next_frame();
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->get_time(), 0.05f, 1e-5) << "the first end frame, retimed";
    EXPECT_TRUE(TheoraLogCapture::contains("dropped 1 end frames"));
}

TEST_F(ClipTest, ALargeWrapDropsEveryEndFrame)
{
    MemorySource source(theora_clip(16, 16, 30));
    TheoraVideoClip clip(&source, TH_BGRX, 16, false);
    decode_over_the_end(clip, 0.85f);  // end frames 26/30 .. 30/30
    clip.update(0.75f);                // 1.6 s: wraps to 0.6, above half a second
    EXPECT_NEAR(clip.get_timer()->get_time(), 0.6f, 1e-5);
    // The first end frame is met twice (before and after its new time), the other four once.
    EXPECT_TRUE(TheoraLogCapture::contains("dropped 6 end frames"));
    EXPECT_EQ(clip.ready_frame_count(), 11);
    TheoraVideoFrame* front = clip.get_frame_queue()->front();
    ASSERT_TRUE(front);
    EXPECT_NEAR(front->get_time(), 1.0f / 30, 1e-5) << "the next pass follows";
}

TEST_F(ClipTest, SeekLandsOnTheKeyframeBeforeTheTarget)
{
    MemorySource source(theora_clip(64, 64, 60, true, 16));
    TheoraVideoClip clip(&source, TH_BGRX, 4, false);
    ASSERT_FLOAT_EQ(clip.get_duration(), 2.0f);
    clip.seek(1.5f);
    clip.do_seek();
    EXPECT_EQ(clip.get_seek_time(), -2.0f);
    EXPECT_NEAR(clip.get_timer()->get_time(), 1.5f, 1e-5);
    clip.decode_next_frame();
    TheoraVideoFrame* frame = clip.get_frame_queue()->front();
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->get_time(), 1.5f, 0.04f);
    EXPECT_EQ(clip.get_seek_time(), -1.0f);
    // Back to the start decodes from the first frame.
    clip.seek(0.0f);
    clip.do_seek();
    EXPECT_EQ(clip.get_timer()->get_time(), 0.0f);
    clip.decode_next_frame();
    frame = clip.get_frame_queue()->front();
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->get_time(), 1.0f / 30, 1e-5);
}

TEST_F(ClipTest, WithoutAKnownDurationASeekIsDropped)
{
    // 48 KiB of another stream's pages after the video: no Theora page in the last 40960 bytes.
    std::vector<unsigned char> bytes = theora_clip(16, 16, 10);
    ogg_stream_state other;
    ogg_stream_init(&other, 99);
    std::vector<unsigned char> junk(4000, 0x5A);
    for (int i = 0; i < 12; ++i) {
        ogg_packet packet{junk.data(), static_cast<long>(junk.size()), i == 0, 0, i, i};
        ogg_stream_packetin(&other, &packet);
        ogg_page page;
        while (ogg_stream_flush(&other, &page)) {
            bytes.insert(bytes.end(), page.header, page.header + page.header_len);
            bytes.insert(bytes.end(), page.body, page.body + page.body_len);
        }
    }
    ogg_stream_clear(&other);
    MemorySource source(bytes);
    TheoraVideoClip clip(&source, TH_BGRX, 4, false);
    EXPECT_EQ(clip.get_duration(), -1.0f);
    EXPECT_TRUE(TheoraLogCapture::contains("clip.ogv: unable to determine file duration!"));
    clip.decode_next_frame();
    clip.seek(0.2f);
    clip.do_seek();
    EXPECT_EQ(clip.get_seek_time(), -1.0f) << "the request is dropped";
    EXPECT_EQ(clip.get_timer()->get_time(), 0.0f);
    // Decoding goes on where it was, and the decoded frames make the duration known.
    fill(clip);
    EXPECT_EQ(clip.ready_frame_count(), 4);
    EXPECT_NEAR(clip.get_duration(), 4.0f / 30, 1e-5);
}

TEST_F(ClipTest, StopPausesAndRewinds)
{
    MemorySource source(theora_clip(16, 16, 10));
    TheoraVideoClip clip(&source, TH_BGRX, 4, false);
    clip.stop();
    EXPECT_TRUE(clip.is_paused());
    EXPECT_EQ(clip.get_seek_time(), 0.0f);
    const float before = clip.get_timer()->get_time();
    clip.update(1.0f);
    EXPECT_EQ(clip.get_timer()->get_time(), before) << "a paused clip's clock stands";
    clip.play();
    clip.update(0.25f);
    EXPECT_FLOAT_EQ(clip.get_timer()->get_time(), before + 0.25f);
}

TEST(TheoraException, FullTextNamesTheFileAfterSrc)
{
    const _TheoraGenericException error("invalid theora stream", "/work/x/src/theora/theora_video_clip.cpp", 42);
    EXPECT_EQ(error.full_text(), "[theora/theora_video_clip.cpp:42] - invalid theora stream");
    EXPECT_EQ(error.message(), "invalid theora stream");
    EXPECT_STREQ(error.what(), error.full_text().c_str());
}
