#pragma once
// Small video files made at test time: VP8 in IVF with libvpx's encoder, Theora in Ogg with
// libtheora's encoder, and raw IVF files whose frame payloads are arbitrary bytes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace video_clips {

// One 4:2:0 picture: full-size luma, chroma planes of ((w + 1) / 2) x ((h + 1) / 2).
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> y, u, v;

    Picture(int w, int h, unsigned char luma, unsigned char cb, unsigned char cr);
    int chroma_width() const { return (width + 1) / 2; }
    int chroma_height() const { return (height + 1) / 2; }
};

using PictureMaker = std::function<Picture(int frame)>;

// Encodes `frames` pictures with VP8 (nearly lossless) into an IVF file with the given header
// rate and scale; every frame is a key frame when `all_key_frames`.
void write_vp8_ivf(const std::string& path, int width, int height, int frames, const PictureMaker& make,
                   std::uint32_t rate = 60, std::uint32_t scale = 1, bool all_key_frames = false);

// One raw IVF frame: its time stamp and payload.
struct RawFrame {
    std::uint64_t timestamp = 0;
    std::vector<unsigned char> data;
};
// The IVF header and the frames as given (no encoding).
std::vector<unsigned char> raw_ivf(int width, int height, std::uint32_t rate, std::uint32_t scale,
                                   std::uint32_t frame_count, const std::vector<RawFrame>& frames,
                                   std::uint16_t version = 0);
void write_file(const std::string& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> read_file(const std::string& path);

// Encodes `frames` pictures with Theora at fps_numerator / fps_denominator frames per second
// into an Ogg file; a key frame at least every `keyframe_interval` frames.
void write_theora_ogg(const std::string& path, int width, int height, int frames, const PictureMaker& make,
                      int fps_numerator = 30, int fps_denominator = 1, int keyframe_interval = 64);

}  // namespace video_clips
