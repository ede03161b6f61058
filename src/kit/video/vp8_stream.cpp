/*
 * Reads IVF files through the pak functions and decodes their VP8 frames with libvpx. Open checks
 * the 32-byte header (signature, a bounded picture size, timing), counts the frames when the
 * header gives none, and starts the decoder. A non-null mFile marks a stream whose decoder is
 * live. ReadFrame takes one 12-byte frame header and its payload per call, and CopyToImage
 * converts the decoder's latest picture into 4-byte pixels through the shared VP8ColorTables,
 * either as colour or, in alpha mode, as alpha only.
 */
#include "kit/video/vp8_stream.h"

#include "kit/graphics/image.h"
#include "kit/graphics/memory_image.h"
#include "velto/log/log.h"
#include "velto/time/profile.h"

#include <vpx/vp8dx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace Kit {

namespace {

constexpr int kHeaderSize = 32;
constexpr int kFrameHeaderSize = 12;
// The largest texture side the renderer takes; a larger header is damaged (or no texture). A
// picture also has no more pixels than a 4096 x 2304 frame.
constexpr int kMaxSide = 4096;
constexpr long long kMaxPixels = 4096LL * 2304;
// A key frame codes at least a bit and a half for each macroblock of 256 pixels (its mode
// probabilities are fixed), so no stream describes more pixels than this per byte after its header.
constexpr long long kMaxPixelsPerByte = 2048;
constexpr float kFallbackFrameDuration = 1.0f / 30.0f;

// Little-endian; the top byte is widened first so that shifting it by 24 cannot overflow a signed
// int.
std::uint32_t ReadU32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t ReadU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// A frame duration that is not a positive finite number would stall or race the update loop.
float SaneFrameDuration(float duration)
{
    // NaN, infinity, 0 and negative values all become 1/30 s.
    return std::isfinite(duration) && duration > 0.0f ? duration : kFallbackFrameDuration;
}

// Red and blue are shifted to whole units here, while the green terms stay in 16.16 so their sum
// is shifted once at use. Over all inputs blue spans -222..220, red -176..174 and summed green
// -131..132, so luma 0..255 plus any of them lands inside the clamp table's -227..481.
VP8ColorTables BuildTables()
{
    VP8ColorTables t{};
    for (int i = 0; i < 256; ++i) {
        t.mRedFromV[i] = static_cast<std::int16_t>((89858 * i - 11469056) >> 16);
        t.mBlueFromU[i] = static_cast<std::int16_t>((113618 * i - 14510336) >> 16);
        t.mGreenFromU[i] = 2850560 - 22014 * i;
        t.mGreenFromV[i] = 5858944 - 45773 * i;
    }
    // Each entry scales j - 16 in 16.16 fixed point, rounds it by adding half a unit and clamps it
    // to 0..255; index j is stored at j + 227.
    for (int j = -227; j <= 481; ++j)
        t.mClampTable[j + 227] = static_cast<unsigned char>(std::clamp((76283 * (j - 16) + 32768) >> 16, 0, 255));
    return t;
}

YUVPlanes PlanesOf(const vpx_image_t* picture, int maxWidth, int maxHeight)
{
    // Frames larger than the header's size are cut to the image made at that size.
    return YUVPlanes{picture->planes[VPX_PLANE_Y],
                     picture->planes[VPX_PLANE_U],
                     picture->planes[VPX_PLANE_V],
                     picture->stride[VPX_PLANE_Y],
                     picture->stride[VPX_PLANE_U],
                     picture->stride[VPX_PLANE_V],
                     std::min(static_cast<int>(picture->d_w), maxWidth),
                     std::min(static_cast<int>(picture->d_h), maxHeight)};
}

}  // namespace

const VP8ColorTables& VP8ColorTables::Get()
{
    // A function-local static, built on the first call and once per process.
    static const VP8ColorTables tables = BuildTables();
    return tables;
}

void ConvertVP8Colour(const YUVPlanes& p, unsigned char* bits, int pitch)
{
    const VP8ColorTables& t = VP8ColorTables::Get();
    for (int y = 0; y < p.mHeight; ++y) {
        const unsigned char* lumaRow = p.mY + static_cast<std::ptrdiff_t>(y) * p.mYStride;
        const unsigned char* uRow = p.mU + static_cast<std::ptrdiff_t>(y / 2) * p.mUStride;
        const unsigned char* vRow = p.mV + static_cast<std::ptrdiff_t>(y / 2) * p.mVStride;
        unsigned char* out = bits + static_cast<std::ptrdiff_t>(y) * pitch;
        // Two pixels per step. With an odd width such as 5, the last step at x = 4 writes only
        // pixel 4 because of the inner bound.
        for (int x = 0; x < p.mWidth; x += 2) {
            const int u = uRow[x / 2];
            const int v = vRow[x / 2];
            const int blue = t.mBlueFromU[u];
            // Both 16.16 green terms are summed before the single shift, so neither fraction is
            // lost.
            const int green = (t.mGreenFromU[u] + t.mGreenFromV[v]) >> 16;
            const int red = t.mRedFromV[v];
            // Each chroma sample serves two neighbouring pixels.
            for (int k = x; k < x + 2 && k < p.mWidth; ++k) {
                const int luma = lumaRow[k];
                unsigned char* pixel = out + k * 4;
                // Bytes 0..2 of each 4-byte pixel take blue, green and red; byte 3 is left as it
                // was.
                pixel[0] = t.Clamp(luma + blue);
                pixel[1] = t.Clamp(luma + green);
                pixel[2] = t.Clamp(luma + red);
            }
        }
    }
}

void ConvertVP8Alpha(const YUVPlanes& p, unsigned char* bits, int pitch)
{
    const VP8ColorTables& t = VP8ColorTables::Get();
    for (int y = 0; y < p.mHeight; ++y) {
        const unsigned char* lumaRow = p.mY + static_cast<std::ptrdiff_t>(y) * p.mYStride;
        const unsigned char* uRow = p.mU + static_cast<std::ptrdiff_t>(y / 2) * p.mUStride;
        unsigned char* out = bits + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < p.mWidth; ++x)
            out[x * 4 + 3] = t.Clamp(lumaRow[x] + t.mBlueFromU[uRow[x / 2]]);
    }
}

float IVFFrameDuration(std::uint32_t rate, std::uint32_t scale)
{
    // Rate 60 with scale 1 halves to 30 and gives 1/30 s per frame. A rate of 0 or 1 halves to 0
    // and takes the fallback instead of dividing by zero.
    const std::uint32_t halfRate = rate / 2;
    if (halfRate == 0)
        return kFallbackFrameDuration;
    return SaneFrameDuration(static_cast<float>(scale) / static_cast<float>(halfRate));
}

VideoStream::~VideoStream() = default;

VP8Stream::VP8Stream(const std::string& path) { Open(path); }

VP8Stream::~VP8Stream()
{
    // Close destroys the decoder only while a file is open; the frame buffer outlives every Close
    // and Open and is freed only here.
    Close();
    std::free(mFrameBuffer);
}

bool VP8Stream::OpenFile()
{
    mFile = pak_fopen(mPath.c_str(), "rb");
    if (!mFile)
        return false;
    pak_fseek(mFile, 0, 2);
    mFileSize = pak_ftell(mFile);
    pak_fseek(mFile, 0, 0);
    return true;
}

void VP8Stream::CloseFile()
{
    if (mFile)
        pak_fclose(mFile);
    mFile = nullptr;
}

bool VP8Stream::ReadHeader()
{
    unsigned char header[kHeaderSize];
    if (pak_fread(header, 1, kHeaderSize, mFile) < kHeaderSize || std::memcmp(header, "DKIF", 4) != 0)
        return false;
    if (ReadU16(header + 4) != 0)
        std::cerr << "Error: Unrecognized IVF version! This file may not decode properly." << std::endl;
    mWidth = ReadU16(header + 12);
    mHeight = ReadU16(header + 14);
    if (!SizeFits())
        return false;
    const std::uint32_t rate = ReadU32(header + 16);
    const std::uint32_t scale = ReadU32(header + 20);
    mFrameCount = ReadU32(header + 24);
    // Rate 1000 with scale 1 means millisecond time stamps, so the frame step is measured from the
    // frames themselves.
    if (rate == 1000 && scale == 1)
        MeasureMillisecondFrames();
    else
        mFrameDuration = IVFFrameDuration(rate, scale);
    // A header frame count of 0 gives a duration of 0, which Open takes as the cue to count the
    // frames.
    mDuration = static_cast<float>(mFrameCount) * mFrameDuration;
    return true;
}

bool VP8Stream::SizeFits()
{
    // A 640x360 picture has 230400 pixels and needs at least 113 bytes after the header (230400 /
    // 2048, rounded up). A file shorter than its header gives 0 bytes and refuses every size with
    // pixels.
    const long long pixels = static_cast<long long>(mWidth) * mHeight;
    const long long frameBytes = std::max<long long>(mFileSize - kHeaderSize, 0);
    if (mWidth <= kMaxSide && mHeight <= kMaxSide && pixels <= kMaxPixels && pixels <= frameBytes * kMaxPixelsPerByte)
        return true;
    mRefusal = mPath + ": a picture of " + std::to_string(mWidth) + "x" + std::to_string(mHeight) + " exceeds " +
               std::to_string(kMaxSide) + " a side, " + std::to_string(kMaxPixels) + " pixels or " +
               std::to_string(kMaxPixelsPerByte) + " pixels for each of the " + std::to_string(frameBytes) +
               " bytes after the header";
    velto::log_line(velto::message_log, "VP8 video ") << mRefusal << std::endl;
    return false;
}

void VP8Stream::MeasureMillisecondFrames()
{
    // Time stamps in milliseconds: the mean step over the first ten frames.
    mFrameDuration = 0.03f;
    const int start = pak_ftell(mFile);
    int headers = 0;
    std::uint32_t frameSize = 0;
    // Up to ten headers are read with their payloads skipped; the stamp is then taken from
    // mFrameHeader as the loop left it.
    while (headers < 10 && ReadFrameHeader(frameSize)) {
        ++headers;
        pak_fseek(mFile, static_cast<int>(frameSize), 1);
    }
    if (headers > 0) {
        // Bytes 4..7 of a frame header hold the stamp. With ten headers and a last stamp of 300,
        // the step is 0.3 s / 9 = 0.0333 s. With one header the division by 0 gives infinity, so
        // the 1/30 s fallback applies. A stamp of 0 keeps 0.03 s.
        const std::uint32_t stamp = ReadU32(mFrameHeader + 4);
        const std::uint32_t milliseconds = stamp * 1000u / 1000u;
        if (milliseconds > 0)
            mFrameDuration = SaneFrameDuration((milliseconds / 1000.0f) / static_cast<float>(headers - 1));
    }
    pak_fseek(mFile, start, 0);
}

bool VP8Stream::ReadFrameHeader(std::uint32_t& frameSize)
{
    // mFrameHeaderComplete tells a normal end of file (a short header) apart from a full header
    // whose size runs past the end, which ReadFrame logs.
    mFrameHeaderComplete = pak_fread(mFrameHeader, 1, kFrameHeaderSize, mFile) == kFrameHeaderSize;
    if (!mFrameHeaderComplete)
        return false;
    frameSize = ReadU32(mFrameHeader);
    // The size is compared with the bytes left after the header, so an oversized frame is refused
    // before anything is allocated.
    const long long remaining = mFileSize - pak_ftell(mFile);
    return frameSize <= remaining;
}

void VP8Stream::Open(const std::string& path)
{
    // Close releases any previous file and decoder, and clearing mRefusal keeps an earlier refusal
    // from becoming this file's error.
    Close();
    mPath = path;
    mRefusal.clear();
    if (!OpenFile() || !ReadHeader()) {
        CloseFile();
        throw std::runtime_error(mRefusal.empty() ? path + " is not an IVF file." : mRefusal);
    }
    if (mDuration == 0.0f) {
        // No frame count in the header: count the frames, then stand before the first again.
        int frames = 0;
        std::uint32_t frameSize = 0;
        while (ReadFrameHeader(frameSize)) {
            ++frames;
            pak_fseek(mFile, static_cast<int>(frameSize), 1);
        }
        // ReadHeader below sets mDuration from the header's zero count again, so the counted value
        // is kept aside and stored afterwards.
        const float counted = static_cast<float>(frames) * mFrameDuration;
        // Counting consumed the file, so it is reopened and its header read again to stand before
        // the first frame.
        CloseFile();
        if (!OpenFile() || !ReadHeader()) {
            CloseFile();
            throw std::runtime_error(path + " is not an IVF file.");
        }
        mDuration = counted;
    }
    // The decoder starts only after every file check passes. On failure the file is closed, so
    // Close never destroys a decoder that did not start.
    if (vpx_codec_dec_init(&mDecoder, vpx_codec_vp8_dx(), nullptr, 0) != VPX_CODEC_OK) {
        CloseFile();
        throw std::runtime_error("Failed to initialize decoder");
    }
    VP8ColorTables::Get();
}

void VP8Stream::Close()
{
    if (!mFile)
        return;
    CloseFile();
    vpx_codec_destroy(&mDecoder);
}

bool VP8Stream::KeyFrameSizeDiffers(const unsigned char* frame, std::uint32_t size) const
{
    // Frame tag (3 bytes, bit 0 clear on a key frame), start code 9D 01 2A, then 14-bit width
    // and height, each with two scaling bits above.
    if (size < 10 || (frame[0] & 1) != 0 || frame[3] != 0x9D || frame[4] != 0x01 || frame[5] != 0x2A)
        return false;
    // The mask drops the two scaling bits: bytes 0x80 0x02 give 0x0280, a width of 640. Frames
    // under 10 bytes and inter frames never count as differing and go to the decoder.
    const int width = (frame[6] | frame[7] << 8) & 0x3FFF;
    const int height = (frame[8] | frame[9] << 8) & 0x3FFF;
    return width != mWidth || height != mHeight;
}

bool VP8Stream::ReadFrame()
{
    if (!mFile)
        return false;
    std::uint32_t frameSize = 0;
    if (!ReadFrameHeader(frameSize)) {
        if (mFrameHeaderComplete)
            velto::log_line(velto::message_log, "VP8 video ")
                << mPath << ": damaged frame of " << frameSize << " bytes past the end of the file" << std::endl;
        return false;
    }
    // The buffer only grows, to the largest frame so far. A failed realloc keeps the old buffer
    // and ends the stream for the caller.
    if (static_cast<std::uint32_t>(mFrameBufferSize) < frameSize) {
        void* grown = std::realloc(mFrameBuffer, frameSize);
        if (!grown)
            return false;
        mFrameBuffer = static_cast<unsigned char*>(grown);
        mFrameBufferSize = static_cast<int>(frameSize);
    }
    pak_fread(mFrameBuffer, 1, static_cast<int>(frameSize), mFile);
    // A key frame states its own picture size; one that is not the stream's is damage, and
    // decoding it would allocate and fill whatever size it claims (up to 16383 x 16383).
    if (KeyFrameSizeDiffers(mFrameBuffer, frameSize)) {
        velto::log_line(velto::message_log, "VP8 video ")
            << mPath << ": key frame of another size than the stream's skipped" << std::endl;
        // Returning true lets the caller count the frame, so timing stays in step while the
        // decoder keeps its previous picture.
        return true;
    }
    // A damaged frame leaves the previous picture; decoding goes on with the next.
    vpx_codec_decode(&mDecoder, mFrameBuffer, frameSize, nullptr, 1);
    return true;
}

bool VP8Stream::CopyToImage(MemoryImage* image)
{
    if (!mFile)
        return false;
    // Resetting the iterator makes every call fetch the last decode's first picture again rather
    // than continuing past it.
    mFrameIterator = nullptr;
    const vpx_image_t* picture = vpx_codec_get_frame(&mDecoder, &mFrameIterator);
    if (!picture)
        return false;
    const YUVPlanes planes = PlanesOf(picture, image->GetWidth(), image->GetHeight());
    Image::Lock lock(image, Rect(0, 0, planes.mWidth, planes.mHeight), Image::Lock::Mode_Write);
    if (!lock.mBits)
        return false;
    unsigned char* bits = reinterpret_cast<unsigned char*>(lock.mBits);
    // Each conversion leaves the other bytes of a pixel alone, so a colour stream and an alpha
    // stream can write the same image in turn.
    if (mAlphaMode) {
        velto::ProfileScope scope("VP8VideoImage::copy_to_texture_alpha_mode");
        ConvertVP8Alpha(planes, bits, lock.mPitch);
    } else {
        velto::ProfileScope scope("VP8VideoImage::copy_to_texture");
        ConvertVP8Colour(planes, bits, lock.mPitch);
    }
    return true;
}

}  // namespace Kit
