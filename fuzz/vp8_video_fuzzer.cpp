// VP8 videos: the input is an IVF file, opened by a VP8 video image and played through, with a
// rewind and a loop.
#include "fuzz_support.h"
#include "kit/video/vp8_video_image.h"

#include <exception>

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = fuzz::write_input(data, size, "input.ivf");
    Kit::VP8VideoImage image;
    image.SetPlayMode(Kit::VideoImage::Loop);
    try {
        image.Open(path);
    } catch (const std::exception&) {
        return 0;
    }
    for (int step = 1; step <= 12; ++step)
        image.SetTime(step * 0.05f);
    image.SetTime(0.02f);
    image.Update();
    return 0;
}
