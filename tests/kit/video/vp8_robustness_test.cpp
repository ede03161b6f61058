// Damaged IVF files: frame sizes past the end of the file, cut frames and garbage payloads stop
// or disturb the video without reading outside the file's bytes.
#include "kit/video/vp8_video_image.h"
#include "support/temp_dir.h"
#include "support/video_clips.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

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

// A small file whose header declares a huge picture once had the image made and cleared at that
// size on every open (seconds and hundreds of MB for one input). The picture is refused before
// anything is made when it exceeds 4096 a side, 4096 x 2304 pixels, or 2048 pixels for each byte
// after the header (no key frame codes more).
TEST(VP8Robustness, APictureBeyondTheBoundsOrTheBytesIsRefusedBeforeItIsMade)
{
    struct Case {
        int width, height;
        std::size_t bytes_after_header;
        bool opens;
    };
    const Case cases[] = {
        {4096, 2304, 4608, true},  {2304, 4096, 4608, true}, {4096, 2304, 4607, false},
        {4096, 2305, 5000, false}, {4097, 16, 5000, false},  {16, 4097, 5000, false},
        {65535, 65535, 64, false}, {16, 16, 0, false},       {16, 16, 1, true},
    };
    test_support::TempDir dir;
    const std::string path = dir.file("declared.ivf");
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = raw_ivf(c.width, c.height, 30, 1, 1, {});
        bytes.resize(32 + c.bytes_after_header, 0x55);
        write_file(path, bytes);
        DefaultLogCapture log;
        Kit::VP8VideoImage image;
        std::string error;
        try {
            image.Open(path);
        } catch (const std::exception& e) {
            error = e.what();
        }
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) + " + " +
                                  std::to_string(c.bytes_after_header);
        if (c.opens) {
            EXPECT_EQ(error, "") << label;
            EXPECT_EQ(image.GetWidth(), c.width) << label;
        } else {
            EXPECT_NE(error.find(path + ": a picture of " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                                 " exceeds 4096 a side, 9437184 pixels or 2048 pixels for each of the " +
                                 std::to_string(c.bytes_after_header) + " bytes after the header"),
                      std::string::npos)
                << label << ": " << error;
            EXPECT_NE(log.text().find(error), std::string::npos) << log.text();
            EXPECT_EQ(image.GetWidth() * image.GetHeight(), 0) << label;
        }
    }
}

// The bytes bound leaves room for real streams: a flat picture, the cheapest to code, opens.
TEST(VP8Robustness, AFlatEncodedPictureIsWithinTheBytesBound)
{
    test_support::TempDir dir;
    const std::string path = dir.file("flat.ivf");
    write_vp8_ivf(path, 640, 368, 1, [](int) { return Picture(640, 368, 128, 128, 128); });
    Kit::VP8VideoImage image;
    image.Open(path);
    EXPECT_EQ(image.GetWidth(), 640);
    EXPECT_EQ(image.GetHeight(), 368);
}
