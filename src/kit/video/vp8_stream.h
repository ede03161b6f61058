#pragma once
// A VP8 video in an IVF file, decoded frame by frame with libvpx and converted from YUV 4:2:0
// into an image's 32-bit pixels through fixed-point lookup tables.
#include "kit/pak/pak_file.h"
#include "kit/video/video_stream.h"

#include <vpx/vpx_decoder.h>

#include <cstdint>
#include <string>

namespace Kit {

// The integer conversion tables of the VP8 pictures, built once per process.
struct VP8ColorTables {
    std::int16_t mRedFromV[256];
    std::int16_t mBlueFromU[256];
    std::int32_t mGreenFromU[256];  // 16.16 fixed point
    std::int32_t mGreenFromV[256];
    // Indexed -227..481 through Clamp().
    unsigned char mClampTable[709];

    unsigned char Clamp(int index) const { return mClampTable[index + 227]; }
    static const VP8ColorTables& Get();
};

// The planes of one 4:2:0 picture.
struct YUVPlanes {
    const unsigned char* mY;
    const unsigned char* mU;
    const unsigned char* mV;
    int mYStride, mUStride, mVStride;
    int mWidth, mHeight;
};

// Writes blue, green and red of every pixel (alpha untouched) into rows of `pitch` bytes.
void ConvertVP8Colour(const YUVPlanes& planes, unsigned char* bits, int pitch);
// Writes only the alpha byte of every pixel, from the luma and blue difference of the picture.
void ConvertVP8Alpha(const YUVPlanes& planes, unsigned char* bits, int pitch);

// The timing an IVF header gives: seconds per frame from rate and scale (or, for millisecond
// time stamps, from the first frames' stamps), and the duration of `frameCount` frames.
float IVFFrameDuration(std::uint32_t rate, std::uint32_t scale);

class VP8Stream : public VideoStream {
public:
    // Opens the file; throws as Open does.
    explicit VP8Stream(const std::string& path);
    ~VP8Stream() override;
    VP8Stream(const VP8Stream&) = delete;
    VP8Stream& operator=(const VP8Stream&) = delete;

    void Open(const std::string& path) override;
    void Close() override;
    float GetDuration() override { return mDuration; }
    float GetFrameDuration() override { return mFrameDuration; }
    bool ReadFrame() override;
    bool CopyToImage(MemoryImage* image) override;
    int GetWidth() override { return mWidth; }
    int GetHeight() override { return mHeight; }

    void SetAlphaMode(bool alphaMode) { mAlphaMode = alphaMode; }
    bool IsAlphaMode() const { return mAlphaMode; }

    bool mAlphaMode = false;
    vpx_codec_ctx_t mDecoder{};
    vpx_codec_iter_t mFrameIterator = nullptr;
    unsigned char mFrameHeader[12] = {};
    PakFile* mFile = nullptr;
    unsigned char* mFrameBuffer = nullptr;
    int mFrameBufferSize = 0;
    float mDuration = 0.0f;
    float mFrameDuration = 0.0f;
    int mWidth = 0;
    int mHeight = 0;
    std::string mPath;

private:
    bool OpenFile();
    // Reads the 32-byte header and the timing; false when the file is not IVF or its picture
    // size is refused.
    bool ReadHeader();
    // Whether the header's picture size is one a game shows and the file's bytes can describe;
    // a refusal is logged and kept in mRefusal, naming the bounds.
    bool SizeFits();
    void MeasureMillisecondFrames();
    // Reads the next frame header; false when it comes short or names more bytes than remain.
    bool ReadFrameHeader(std::uint32_t& frameSize);
    // True for a key frame whose own picture size is not the stream's.
    bool KeyFrameSizeDiffers(const unsigned char* frame, std::uint32_t size) const;
    void CloseFile();

    std::uint32_t mFrameCount = 0;
    bool mFrameHeaderComplete = false;
    long long mFileSize = 0;
    std::string mRefusal;
};

}  // namespace Kit
