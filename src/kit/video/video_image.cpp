#include "kit/video/video_image.h"

namespace Kit {

VideoImage::VideoImage()
{
    // A video's pixels change every frame: no scan for transparency.
    SetTransparencyFlags(false, false);
}

VideoImage::~VideoImage() = default;

void VideoImage::SetTime(float t)
{
    mPreviousTime = mTime;
    mTime = t;
    TimeChanged(mPreviousTime);
}

}  // namespace Kit
