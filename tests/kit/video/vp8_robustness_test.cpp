// Damaged IVF files: frame sizes past the end of the file, cut frames and garbage payloads stop
// or disturb the video without reading outside the file's bytes.
#include <gtest/gtest.h>

#include "kit/video/vp8_video_image.h"
#include "support/temp_dir.h"
#include "support/video_clips.h"
#include "velto/log_capture.h"

using namespace video_clips;

TEST(VP8Robustness, DamagedFilesStopTheVideoWithoutACrash)
{
    test_support::TempDir dir;
    const std::string good = dir.file("good.ivf");
    write_vp8_ivf(good, 16, 16, 6,
                  [](int f) { return Picture(16, 16, static_cast<unsigned char>(40 + f * 20), 128, 128); });
    const std::vector<unsigned char> bytes = read_file(good);

    std::vector<std::vector<unsigned char>> damaged;
    // The second frame claims four gigabytes.
    {
        std::vector<unsigned char> b = bytes;
        const std::uint32_t first = b[32] | (b[33] << 8) | (b[34] << 16) | (b[35] << 24);
        const std::size_t second = 32 + 12 + first;
        b[second] = b[second + 1] = b[second + 2] = b[second + 3] = 0xFF;
        damaged.push_back(b);
    }
    // Cut in the middle of a frame, and in the middle of a frame header.
    damaged.emplace_back(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() - 7));
    damaged.emplace_back(bytes.begin(), bytes.begin() + 32 + 5);
    // Garbage payloads after a valid header; a header claiming a huge picture.
    {
        std::vector<unsigned char> b(bytes.begin(), bytes.begin() + 32);
        for (int i = 0; i < 200; ++i)
            b.push_back(static_cast<unsigned char>(i * 37 + 11));
        damaged.push_back(b);
        std::vector<unsigned char> huge = bytes;
        huge[12] = huge[13] = huge[14] = huge[15] = 0xFF;
        damaged.push_back(huge);
    }
    // Frame count 0 with a broken frame size: the count stops at the damage.
    {
        std::vector<unsigned char> b = damaged.front();
        b[24] = b[25] = b[26] = b[27] = 0;
        damaged.push_back(b);
    }

    int index = 0;
    for (const std::vector<unsigned char>& b : damaged) {
        const std::string path = dir.file("damaged" + std::to_string(index++) + ".ivf");
        write_file(path, b);
        DefaultLogCapture log;
        Kit::VP8VideoImage image;
        image.SetPlayMode(Kit::VideoImage::Loop);
        try {
            image.Open(path);
        } catch (const std::exception& error) {
            // Only the picture size beyond VP8's limit is refused at opening.
            EXPECT_EQ(index, 5) << error.what();
            continue;
        }
        for (float t = 0.0f; t < 0.6f; t += 0.02f)
            image.SetTime(t);
        image.Update();
        EXPECT_EQ(image.GetWidth() * image.GetHeight() > 0, true);
    }
    // The four-gigabyte frame is reported.
    DefaultLogCapture log;
    Kit::VP8VideoImage image;
    image.Open(dir.file("damaged0.ivf"));
    image.SetTime(0.5f);
    EXPECT_NE(log.text().find("damaged frame of 4294967295 bytes"), std::string::npos) << log.text();
    EXPECT_EQ(image.GetPlayMode(), Kit::VideoImage::Ended);
    EXPECT_EQ(image.mDecodedFrames, 1);
}

// A key frame whose own header claims another picture size than the stream's is skipped with a
// log line and not handed to the decoder (which would make and fill a picture of any size up to
// 16383 x 16383); the video keeps the stream's size.
TEST(VP8Robustness, AKeyFrameOfAnotherSizeIsSkipped)
{
    test_support::TempDir dir;
    const std::string good = dir.file("good.ivf");
    write_vp8_ivf(good, 16, 16, 4,
                  [](int f) { return Picture(16, 16, static_cast<unsigned char>(40 + f * 20), 128, 128); });
    std::vector<unsigned char> b = read_file(good);
    // The first frame is a key frame; it now claims a 16144 x 4095 picture.
    const std::size_t first = 32 + 12;
    ASSERT_EQ(b[first] & 1, 0) << "the first frame is a key frame";
    ASSERT_EQ(b[first + 3], 0x9D);
    b[first + 6] = 0x10;
    b[first + 7] = 0xFF;
    b[first + 8] = 0xFF;
    b[first + 9] = 0xCF;
    const std::string path = dir.file("other_size.ivf");
    write_file(path, b);

    DefaultLogCapture log;
    Kit::VP8VideoImage image;
    image.Open(path);
    for (float t = 0.0f; t < 0.2f; t += 0.02f)
        image.SetTime(t);
    image.Update();
    EXPECT_NE(log.text().find("key frame of another size than the stream's skipped"), std::string::npos) << log.text();
    EXPECT_EQ(image.GetWidth(), 16);
    EXPECT_EQ(image.GetHeight(), 16);
}
