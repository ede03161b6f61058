// The video image base: its time model and defaults, which every video kind shares.
#include "kit/video/video_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A minimal concrete video kind: every abstract hook does nothing except TimeChanged, which stores
// the previous time it is handed, so the tests can see what SetTime passes to the kind.
struct RecordingVideo : Kit::VideoImage {
    std::vector<float> previous_times;
    float GetDuration() override { return 0; }
    void Open(const std::string&) override {}
    void Close() override {}
    void TimeChanged(float previousTime) override { previous_times.push_back(previousTime); }
    void Update() override {}
    void Control(int) override {}
};

}  // namespace

TEST(VideoImage, Defaults)
{
    RecordingVideo video;
    EXPECT_EQ(video.GetTime(), 0.0f);
    // Before any SetTime the previous time is -1, while the current time starts at 0.
    EXPECT_EQ(video.GetPreviousTime(), -1.0f);
    EXPECT_EQ(video.GetPlayMode(), Kit::VideoImage::PlayOnce);
    EXPECT_FALSE(video.IsAlphaOnly());
    EXPECT_TRUE(video.mFlagsFixed) << "no transparency scan of video pictures";
    EXPECT_FALSE(video.mHasTransparent);
    EXPECT_FALSE(video.mHasTranslucent);
}

TEST(VideoImage, SetTimeTellsTheKindWhereTheTimeCameFrom)
{
    RecordingVideo video;
    video.SetTime(2.5f);
    EXPECT_EQ(video.GetTime(), 2.5f);
    EXPECT_EQ(video.GetPreviousTime(), 0.0f);
    video.SetTime(1.0f);
    // The first SetTime moves from the default 0 to 2.5 and hands over 0; the second moves from
    // 2.5 to 1.0 and hands over 2.5, giving {0, 2.5}.
    EXPECT_EQ(video.previous_times, (std::vector<float>{0.0f, 2.5f}));
    video.SetPlayMode(Kit::VideoImage::Loop);
    // Comparing with 3 fixes Loop's numeric value as well as its name.
    EXPECT_EQ(video.GetPlayMode(), 3);
}
