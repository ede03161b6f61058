#pragma once
// One coded video file read frame by frame: the VP8 video image keeps one for its colour and one
// for its alpha companion.
#include <string>

namespace Kit {

class MemoryImage;

class VideoStream {
public:
    virtual ~VideoStream();
    // Opens the file at path and stands before its first frame; throws when it cannot.
    virtual void Open(const std::string& path) = 0;
    virtual void Close() = 0;
    virtual float GetDuration() = 0;
    virtual float GetFrameDuration() = 0;
    // Reads and decodes the next frame; false at the end of the file.
    virtual bool ReadFrame() = 0;
    // Converts the last decoded picture into the image; false when there is none.
    virtual bool CopyToImage(MemoryImage* image) = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
};

}  // namespace Kit
