// Theora video images over a manager without workers: the test decodes in the worker's place,
// so the start rule, the seek rule, rewinds, the controls and the pixel layouts are exact.
#include "kit/video/theora_video_image.h"

#include "support/temp_dir.h"
#include "support/video_clips.h"
#include "theora/theora_exception.h"
#include "theora/theora_log.h"
#include "theora/theora_timer.h"
#include "theora/theora_video_clip.h"
#include "theora/theora_video_manager.h"

#include <gtest/gtest.h>

using namespace video_clips;

namespace {

// Swallows the library's log lines so the tests print nothing.
void quiet(const std::string&) {}

// The manager is built with 0 workers and is the one every image picks up. Frames are therefore
// decoded only when a test calls decode.
class TheoraImageTest : public ::testing::Test {
protected:
    // Installs the silent logger for each test and puts the default logger back afterwards.
    TheoraImageTest() { theora_log_function = &quiet; }
    ~TheoraImageTest() override { theora_log_function = &theora_default_log; }

    // Writes a 16x16 clip of one flat colour, given as Y, Cb and Cr, into the temp folder and
    // returns its path. The rate defaults to 30/1.
    std::string clip(const std::string& name, int frames, unsigned char y, unsigned char cb, unsigned char cr,
                     int fps_numerator = 30, int fps_denominator = 1)
    {
        const std::string path = dir_.file(name);
        // A corner pixel changes every frame so that no frame is a duplicate of the one before.
        write_theora_ogg(
            path, 16, 16, frames,
            [=](int f) {
                Picture p(16, 16, y, cb, cr);
                // The corner runs 16, 32, ..., 224 and repeats every 14 frames. It lies far from
                // the pixel that the tests read.
                p.y[15 * 16 + 15] = static_cast<unsigned char>(16 + (f * 16) % 224);
                return p;
            },
            fps_numerator, fps_denominator);
        return path;
    }
    static void decode(Kit::TheoraVideoImage& image, int frames)
    {
        // Each call decodes one frame into the clip's queue on this thread, in the worker's place.
        for (int i = 0; i < frames; ++i)
            image.mClip->decode_next_frame();
    }
    // Pixel (5,5) in row-major order, away from the changing corner.
    static std::uint32_t pixel(Kit::TheoraVideoImage& image) { return image.GetBits()[5 * 16 + 5]; }

    test_support::TempDir dir_;
    TheoraVideoManager manager_{0};
};

}  // namespace

TEST_F(TheoraImageTest, WaitsForHalfTheQueueThenFollowsTheTime)
{
    Kit::TheoraVideoImage image;
    // Y 81, Cb 90, Cr 240 is a saturated red.
    image.Open(clip("red.ogv", 30, 81, 90, 240));
    EXPECT_EQ(image.mManager, &manager_) << "the process-wide manager";
    EXPECT_EQ(image.GetWidth(), 16);
    EXPECT_FLOAT_EQ(image.GetDuration(), 1.0f);
    EXPECT_EQ(image.mClip->queue_size(), 16);
    EXPECT_EQ(image.mClip->get_output_mode(), TH_BGRX);

    // 7 ready frames is below half of the 16-frame queue, so SetTime neither starts the clip nor
    // applies the time.
    decode(image, 7);
    image.SetTime(0.1f);
    EXPECT_FALSE(image.mStarted);
    EXPECT_EQ(image.mAppliedTime, 0.0f) << "7 of 16 frames: nothing moves";
    EXPECT_EQ(pixel(image), 0u);

    // The eighth frame reaches half the queue. The next SetTime starts the clip and sets its timer
    // to the requested time.
    decode(image, 1);
    image.SetTime(0.1f + 1e-4f);
    EXPECT_TRUE(image.mStarted);
    EXPECT_FLOAT_EQ(image.mClip->get_timer()->get_time(), 0.1f + 1e-4f);
    // Mode 5: blue, green, red, 255 in memory: an opaque, strongly red pixel.
    const std::uint32_t p = pixel(image);
    EXPECT_EQ(p >> 24, 255u);
    EXPECT_GE((p >> 16) & 0xFF, 235u);
    EXPECT_LE((p >> 8) & 0xFF, 20u);
    EXPECT_LE(p & 0xFF, 20u);
    EXPECT_EQ(image.mClip->ready_frame_count(), 7) << "one frame shown and popped";

    // Once started, a low queue does not stop the clock.
    image.SetTime(0.2f);
    EXPECT_EQ(image.mAppliedTime, 0.2f);
}

TEST_F(TheoraImageTest, AClipShorterThanHalfTheQueueStartsAtItsEnd)
{
    Kit::TheoraVideoImage image;
    image.Open(clip("short.ogv", 4, 128, 128, 128));
    // Five decode calls on a four-frame clip run it to the end of its stream.
    decode(image, 5);
    ASSERT_TRUE(image.mClip->is_end_of_stream());
    // The end of the stream counts as enough frames, even with only 4 queued.
    image.SetTime(0.05f);
    EXPECT_TRUE(image.mStarted);
    // Y 128 with neutral chroma expands to about 130 in each channel.
    EXPECT_NEAR(static_cast<int>(pixel(image) & 0xFF), 130, 3);
}

TEST_F(TheoraImageTest, LongForwardJumpsSeekShortOnesOnlyAdvance)
{
    Kit::TheoraVideoImage image;
    image.Open(clip("grey.ogv", 60, 128, 128, 128));
    decode(image, 8);
    image.SetTime(0.05f);
    // 30 frames per second, 16 frames queued: 0.48 s.
    EXPECT_FLOAT_EQ(image.SeekThreshold(), 0.48f);
    // A 0.45 s jump is under the 0.48 s threshold. No seek is requested, and the seek time stays
    // negative.
    image.SetTime(0.05f + 0.45f);
    EXPECT_LT(image.mClip->get_seek_time(), 0.0f);
    // A jump of 1.15 s is past the threshold, so a seek to 1.2 s is queued.
    image.SetTime(1.2f);
    EXPECT_FLOAT_EQ(image.mClip->get_seek_time(), 1.2f);
    // Backward, but not to the start: a seek.
    image.mClip->do_seek();
    image.SetTime(0.7f);
    EXPECT_FLOAT_EQ(image.mClip->get_seek_time(), 0.7f);
    // The applied time follows the requested time even when it seeks.
    EXPECT_EQ(image.mAppliedTime, 0.7f);
}

TEST_F(TheoraImageTest, SeekThresholdOfAFractionalFrameRate)
{
    Kit::TheoraVideoImage image;
    image.Open(clip("ntsc.ogv", 30, 128, 128, 128, 30000, 1001));
    // 16 frames at 29.97 per second rather than 30000 x 16 / 1000 seconds.
    EXPECT_NEAR(image.SeekThreshold(), 16 * 1001 / 30000.0f, 1e-5);
    decode(image, 8);
    // 0.6 s ahead exceeds the threshold of about 0.534 s, so this jump seeks.
    image.SetTime(0.01f + 0.6f);
    EXPECT_GE(image.mClip->get_seek_time(), 0.0f);
}

TEST_F(TheoraImageTest, TimeZeroAfterPlaybackReopensTheFile)
{
    Kit::TheoraVideoImage image;
    image.Open(clip("grey.ogv", 30, 128, 128, 128));
    decode(image, 8);
    image.SetTime(0.3f);
    ASSERT_TRUE(image.mStarted);
    // Time zero after playback replaces the clip with a fresh one from the file. The manager still
    // counts one clip, so the old one was removed.
    image.SetTime(0.0f);
    EXPECT_FALSE(image.mStarted) << "a fresh clip waits for its queue again";
    ASSERT_TRUE(image.mClip);
    EXPECT_EQ(image.mClip->ready_frame_count(), 0);
    EXPECT_EQ(image.mAppliedTime, 0.0f);
    EXPECT_EQ(manager_.get_clip_count(), 1);
}

TEST_F(TheoraImageTest, ControlsAndLoopingPlayMode)
{
    Kit::TheoraVideoImage image;
    // Setting Loop before Open makes the new clip restart on its own when it ends.
    image.SetPlayMode(Kit::VideoImage::Loop);
    image.Open(clip("grey.ogv", 10, 128, 128, 128));
    EXPECT_TRUE(image.mClip->get_auto_restart());
    image.Control(Kit::TheoraVideoImage::Command_PlayOnce);
    EXPECT_FALSE(image.mClip->get_auto_restart());
    image.Control(Kit::TheoraVideoImage::Command_Pause);
    EXPECT_TRUE(image.mClip->is_paused());
    image.Control(Kit::TheoraVideoImage::Command_PlayLooping);
    EXPECT_TRUE(image.mClip->get_auto_restart());
    EXPECT_FALSE(image.mClip->is_paused());
    // Stop pauses the clip and seeks it back to 0.
    image.Control(Kit::TheoraVideoImage::Command_Stop);
    EXPECT_TRUE(image.mClip->is_paused());
    EXPECT_EQ(image.mClip->get_seek_time(), 0.0f);
    image.Control(7);  // unknown: nothing
    EXPECT_TRUE(image.mClip->is_paused());
}

TEST_F(TheoraImageTest, AlphaOnlyCarriesBlueInTheAlphaByte)
{
    Kit::TheoraVideoImage image;
    // Alpha only is requested before Open, yet the mode switch happens on a later SetTime.
    image.SetAlphaOnly(true);
    image.Open(clip("mask.ogv", 30, 128, 128, 128));
    decode(image, 8);
    image.SetTime(0.001f);  // the mode changes: the frames are rebuilt empty
    EXPECT_EQ(image.mClip->get_output_mode(), TH_XRGB);
    EXPECT_EQ(image.mClip->ready_frame_count(), 0);
    image.mClip->seek(0.0f);  // decode from the first frame again, in the new mode
    image.mClip->do_seek();
    decode(image, 8);
    image.SetTime(0.04f);
    const std::uint32_t p = pixel(image);
    // Mode 3 in memory: 255, red, green, blue -> blue 255, green <- red, red <- green, alpha <- blue.
    EXPECT_EQ(p & 0xFF, 255u);
    // Alpha carries the blue byte of the decoded grey, about 130.
    EXPECT_NEAR(static_cast<int>(p >> 24), 130, 3);
    EXPECT_EQ(p >> 24, (p >> 16) & 0xFF) << "a grey picture: alpha equals its brightness";
}

TEST_F(TheoraImageTest, FilesThatCannotBeOpenedThrowAndLeaveNoClip)
{
    Kit::TheoraVideoImage image;
    const std::string missing = dir_.file("missing.ogv");
    // Open throws a std::string that names the file when the file cannot be opened.
    try {
        image.Open(missing);
        ADD_FAILURE() << "opened";
    } catch (const std::string& error) {
        EXPECT_EQ(error, "Can't open video file: " + missing);
    }
    EXPECT_FALSE(image.mClip);
    const std::string broken = dir_.file("broken.ogv");
    write_file(broken, std::vector<unsigned char>(100, 'x'));
    // A file of junk bytes makes the library throw its own exception type.
    EXPECT_THROW(image.Open(broken), _TheoraGenericException);
    EXPECT_FALSE(image.mClip);
    // Neither failure leaves a clip, either in the image or in the manager.
    EXPECT_EQ(manager_.get_clip_count(), 0);
    // These calls must return even though the image has no clip.
    image.SetTime(1.0f);
    image.Update();
    image.Control(3);
}
