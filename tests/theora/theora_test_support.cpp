/*
 * Builds an Ogg/Theora clip by writing it to a temporary file and reading the bytes back. Each
 * frame is flat grey 16 + 7f mod 220 with neutral chroma. With noise, the luma comes from a
 * generator seeded by the frame number, so runs repeat exactly.
 */
#include "theora/theora_test_support.h"

#include "support/temp_dir.h"

std::vector<unsigned char> theora_clip(int width, int height, int frames, bool noise, int keyframe_interval)
{
    test_support::TempDir dir;
    const std::string path = dir.file("clip.ogv");
    video_clips::write_theora_ogg(
        path, width, height, frames,
        [&](int f) {
            video_clips::Picture p(width, height, static_cast<unsigned char>(16 + (f * 7) % 220), 128, 128);
            if (noise) {
                unsigned state = 12345u + static_cast<unsigned>(f);
                for (unsigned char& y : p.y) {
                    state = state * 1103515245u + 12345u;
                    y = static_cast<unsigned char>((state >> 16) & 0xFF);
                }
            }
            return p;
        },
        30, 1, keyframe_interval);
    // The bytes are read while the temporary folder still exists.
    return video_clips::read_file(path);
}
