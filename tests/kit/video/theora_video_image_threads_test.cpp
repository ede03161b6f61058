// A Theora video image played on this thread while the manager's worker decodes: the picture
// follows the clip across a seek, a rewind and a change to alpha only.
#include "kit/video/theora_video_image.h"

#include "support/temp_dir.h"
#include "support/video_clips.h"
#include "theora/theora_log.h"
#include "theora/theora_video_clip.h"
#include "theora/theora_video_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace video_clips;

namespace {

void quiet(const std::string&) {}

// Waits (bounded) until the clip's queue is half full, as the image's start rule wants.
bool wait_for_frames(Kit::TheoraVideoImage& image)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (image.mClip->ready_frame_count() < 8 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return image.mClip->ready_frame_count() >= 8;
}

}  // namespace

TEST(TheoraImageThreads, PictureFollowsTheTimeWhileTheWorkerDecodes)
{
    theora_log_function = &quiet;
    test_support::TempDir dir;
    const std::string path = dir.file("steps.ogv");
    // Luma steps up by 2 each frame: the picture's brightness tells the frame.
    write_theora_ogg(path, 32, 32, 90,
                     [](int f) { return Picture(32, 32, static_cast<unsigned char>(40 + 2 * f), 128, 128); });
    {
        TheoraVideoManager manager(1);
        Kit::TheoraVideoImage image;
        image.Open(path);
        ASSERT_TRUE(wait_for_frames(image));
        int previous = -1;
        int changes = 0;
        for (int step = 1; step <= 120; ++step) {
            image.SetTime(step / 60.0f);
            const int blue = static_cast<int>(image.GetBits()[0] & 0xFF);
            if (blue != previous) {
                EXPECT_GT(blue, previous) << "step " << step;
                ++changes;
            }
            previous = blue;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_GT(changes, 5);
        image.SetTime(0.0f);  // rewinds: the clip is made afresh
        ASSERT_TRUE(wait_for_frames(image));
        image.SetAlphaOnly(true);
        for (int step = 1; step <= 30; ++step) {
            image.SetTime(step / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(image.mClip->get_output_mode(), 3);
        image.Close();
    }
    theora_log_function = &theora_default_log;
}
