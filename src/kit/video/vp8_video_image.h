#pragma once
// The video image of VP8 videos in IVF files. A file "_" + name beside the video gives the alpha
// channel through its luma; an alpha-only image uses its own video as the alpha of opaque white.
#include "kit/video/video_image.h"

namespace Kit {

class VP8Stream;

class VP8VideoImage : public VideoImage {
public:
    VP8VideoImage();
    ~VP8VideoImage() override;

    float GetDuration() override { return mDuration; }
    // Throws when the file (or its alpha companion) is not a readable IVF file.
    void Open(const std::string& path) override;
    void Close() override;
    void TimeChanged(float previousTime) override;
    void Update() override;
    void Control(int) override {}

    // The path of the alpha companion of a video: "_" before the file name.
    static std::string CompanionPath(const std::string& path);

    VP8Stream* mColorStream = nullptr;
    VP8Stream* mAlphaStream = nullptr;
    float mFrameDuration = 0.0f;
    int mVideoWidth = 0;
    int mVideoHeight = 0;
    int mDecodedFrames = 0;
    float mVideoTime = 0.0f;
    float mLastClock = 0.0f;
    float mDuration = 0.0f;
    int mShownFrame = 0;

private:
    // Decodes every frame whose start has passed and shows the last of them.
    void DoUpdate();
    bool ReadFrames();
    // Close and Open again; a file that can no longer be opened leaves the image closed.
    bool Reopen();
};

}  // namespace Kit
