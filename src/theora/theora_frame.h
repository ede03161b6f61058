#pragma once
// One preallocated picture of a clip's frame queue and the conversion of decoded Theora planes
// into it, in one of thirteen pixel layouts (output modes).
#include <theora/codec.h>

#include <atomic>
#include <cstdint>

class TheoraVideoClip;

// Output modes: bytes per pixel and the order of the bytes of each pixel; "x" is never written
// and keeps the 255 of creation.
enum TheoraOutputMode {
    TH_RGB = 1,      // R G B
    TH_RGBX = 2,     // R G B x
    TH_XRGB = 3,     // x R G B
    TH_BGR = 4,      // B G R
    TH_BGRX = 5,     // B G R x
    TH_XBGR = 6,     // x B G R
    TH_GREY = 7,     // Y
    TH_GREY3 = 8,    // Y Y Y
    TH_GREY3X = 9,   // Y Y Y x
    TH_XGREY3 = 10,  // x Y Y Y
    TH_YUV = 11,     // Y Cb Cr
    TH_YUVX = 12,    // Y Cb Cr x
    TH_XYUV = 13,    // x Y Cb Cr
};

// Bytes per pixel of a mode (0 for modes outside 1..13).
int theora_bytes_per_pixel(int mode);

// The five integer tables of the colour conversion, filled once per process.
struct TheoraConversionTables {
    std::int32_t luma[256];
    std::int32_t cr_to_red[256];
    std::int32_t cb_to_green[256];
    std::int32_t cr_to_green[256];
    std::int32_t cb_to_blue[256];
};
const TheoraConversionTables& theora_conversion_tables();

// Converts the picture region (x, y, width, height) of 4:2:0 planes into `out`, whose rows start
// every stride pixels. Modes outside 1..13 write nothing.
void theora_convert(const th_ycbcr_buffer planes, int x, int y, int width, int height, int mode, unsigned char* out,
                    int stride);

class TheoraVideoFrame {
public:
    explicit TheoraVideoFrame(TheoraVideoClip* clip);
    ~TheoraVideoFrame();
    TheoraVideoFrame(const TheoraVideoFrame&) = delete;
    TheoraVideoFrame& operator=(const TheoraVideoFrame&) = delete;

    // Converts in the clip's output mode and marks the frame ready.
    void convert(const th_ycbcr_buffer planes);
    void reset();

    unsigned char* get_buffer() { return buffer_; }
    int get_buffer_size() const { return size_; }
    float get_time() const { return time_; }
    void set_time(float time) { time_ = time; }
    bool is_ready() const { return ready_; }
    bool is_in_use() const { return in_use_; }
    void set_in_use(bool in_use) { in_use_ = in_use; }

private:
    TheoraVideoClip* clip_;
    unsigned char* buffer_;
    int size_;
    std::atomic<float> time_{0.0f};
    std::atomic<bool> ready_{false};
    std::atomic<bool> in_use_{false};
};
