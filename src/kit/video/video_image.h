#pragma once
// A video image: a memory image whose pixels show the current picture of a video, so anything
// that draws images or textures with them can show a video. It runs no clock of its own: its
// owner sets the time and the kind (VP8 in IVF files, Theora in Ogg files) brings the picture
// up to it.
#include "kit/graphics/memory_image.h"

#include <string>

namespace Kit {

class VideoImage : public MemoryImage {
public:
    // Play modes: the kind sets `Ended` when a video played once reaches its end; `Loop` reopens
    // the file and plays it again.
    enum PlayMode { Ended = 0, PlayOnce = 1, Loop = 3 };

    VideoImage();
    ~VideoImage() override;

    // Length of the video in seconds.
    virtual float GetDuration() = 0;
    // Stores the path as the image's file path, opens the video there and makes the pixels at
    // the video's size.
    virtual void Open(const std::string& path) = 0;
    // Ends decoding; the pixels stay.
    virtual void Close() = 0;
    // Brings the picture up to the current time after SetTime moved it from `previousTime`.
    virtual void TimeChanged(float previousTime) = 0;
    // Brings the picture up to the current time by the time elapsed since the last update.
    virtual void Update() = 0;
    virtual void Control(int command) = 0;

    void SetTime(float t);
    float GetTime() const { return mTime; }
    float GetPreviousTime() const { return mPreviousTime; }
    void SetPlayMode(int mode) { mPlayMode = mode; }
    int GetPlayMode() const { return mPlayMode; }
    // Read by the kinds when they open their file: the video gives only the alpha channel.
    void SetAlphaOnly(bool alphaOnly) { mAlphaOnly = alphaOnly; }
    bool IsAlphaOnly() const { return mAlphaOnly; }

protected:
    float mTime = 0.0f;
    float mPreviousTime = -1.0f;
    int mPlayMode = PlayOnce;
    bool mAlphaOnly = false;
};

}  // namespace Kit
