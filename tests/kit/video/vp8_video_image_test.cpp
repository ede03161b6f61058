// VP8 video images: the IVF timing rules, the error texts, and pictures of clips encoded here
// with libvpx converted by the integer BT.601 formulas, with and without an alpha companion.
#include "kit/video/vp8_video_image.h"

#include "kit/video/vp8_stream.h"
#include "support/temp_dir.h"
#include "support/video_clips.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace video_clips;

namespace {

// The conversion as the formulas state it, written out here rather than taken from the tables.
int clamp_table(int j) { return std::clamp((76283 * (j - 16) + 32768) >> 16, 0, 255); }

struct Bgr {
    int b, g, r;
};

// Offsets for U and V are added to Y and clamped per channel. For Y, U and V all 128, each offset
// works out to 32768 >> 16 = 0, so every channel is clamp_table(128) = (76283 * 112 + 32768) >> 16
// = 130.
Bgr convert(int y, int u, int v)
{
    const int bu = (113618 * u - 14510336) >> 16;
    const int rv = (89858 * v - 11469056) >> 16;
    const int g = ((2850560 - 22014 * u) + (5858944 - 45773 * v)) >> 16;
    return {clamp_table(y + bu), clamp_table(y + g), clamp_table(y + rv)};
}

// Every picture of an IVF file as libvpx decodes it, as planes per frame.
struct Decoded {
    int width, height;
    std::vector<unsigned char> y, u, v;
    int ys, us, vs;
};

// Frames are read after the 32-byte file header. Each frame has a 12-byte header whose first four
// bytes give the payload size, little-endian. The loop stops once no full frame header is left,
// and it expects one picture back per frame.
std::vector<Decoded> decode_all(const std::string& path)
{
    const std::vector<unsigned char> file = read_file(path);
    vpx_codec_ctx_t codec;
    EXPECT_EQ(vpx_codec_dec_init(&codec, vpx_codec_vp8_dx(), nullptr, 0), VPX_CODEC_OK);
    std::vector<Decoded> out;
    std::size_t at = 32;
    while (at + 12 <= file.size()) {
        const std::uint32_t size = file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) | (file[at + 3] << 24);
        at += 12;
        vpx_codec_decode(&codec, file.data() + at, size, nullptr, 0);
        at += size;
        vpx_codec_iter_t iter = nullptr;
        const vpx_image_t* img = vpx_codec_get_frame(&codec, &iter);
        EXPECT_TRUE(img);
        Decoded d{static_cast<int>(img->d_w),
                  static_cast<int>(img->d_h),
                  {},
                  {},
                  {},
                  img->stride[0],
                  img->stride[1],
                  img->stride[2]};
        // Whole rows are copied at the decoder's stride, so lookups below index by stride and not
        // by width. The chroma planes have (height + 1) / 2 rows, so an odd height keeps its last
        // half row.
        d.y.assign(img->planes[0], img->planes[0] + static_cast<std::size_t>(img->stride[0]) * img->d_h);
        d.u.assign(img->planes[1], img->planes[1] + static_cast<std::size_t>(img->stride[1]) * ((img->d_h + 1) / 2));
        d.v.assign(img->planes[2], img->planes[2] + static_cast<std::size_t>(img->stride[2]) * ((img->d_h + 1) / 2));
        out.push_back(std::move(d));
    }
    vpx_codec_destroy(&codec);
    return out;
}

// The image's bits are one 32-bit pixel per position with rows exactly width long, so no stride
// enters the index.
std::uint32_t pixel(Kit::VP8VideoImage& image, int x, int y)
{
    return image.GetBits()[static_cast<std::size_t>(y) * image.GetWidth() + x];
}

// Every pixel's colour follows the formulas over the decoded planes; alpha is as expected.
void expect_picture(Kit::VP8VideoImage& image, const Decoded& d, const Decoded* alpha)
{
    ASSERT_EQ(image.GetWidth(), d.width);
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            // Chroma is sampled at (x / 2, y / 2): each U and V sample covers a 2x2 block of
            // pixels.
            const Bgr c = convert(d.y[y * d.ys + x], d.u[(y / 2) * d.us + x / 2], d.v[(y / 2) * d.vs + x / 2]);
            // The expected alpha is the blue channel of the companion picture, converted from its
            // Y and U with V fixed at 128; with no companion it is fully opaque.
            const std::uint32_t want_alpha =
                alpha ? static_cast<std::uint32_t>(
                            convert(alpha->y[y * alpha->ys + x], alpha->u[(y / 2) * alpha->us + x / 2], 128).b)
                      : 255u;
            // Packed from the high byte down as alpha, red, green, blue.
            const std::uint32_t want = (want_alpha << 24) | (c.r << 16) | (c.g << 8) | c.b;
            ASSERT_EQ(pixel(image, x, y), want) << "at " << x << "," << y;
        }
}

// Luma rises by 24 per frame from 16, with neutral chroma, so neighbouring frames differ and a
// wrong frame shows in the comparison.
Picture grey(int w, int h, int frame) { return Picture(w, h, static_cast<unsigned char>(16 + frame * 24), 128, 128); }

class VP8Test : public ::testing::Test {
protected:
    test_support::TempDir dir_;
    std::string file(const std::string& name) { return dir_.file(name); }
};

}  // namespace

// The two offset tables are checked against the formulas at all 256 indices; the clamp checks
// cover both ends of its range and one middle value, where Clamp(128) = 130.
TEST(VP8Tables, FollowTheFormulasOverTheWholeIndexRange)
{
    const Kit::VP8ColorTables& t = Kit::VP8ColorTables::Get();
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(t.mRedFromV[i], (89858 * i - 11469056) >> 16);
        EXPECT_EQ(t.mBlueFromU[i], (113618 * i - 14510336) >> 16);
    }
    EXPECT_EQ(t.Clamp(-227), 0);
    EXPECT_EQ(t.Clamp(16), 0);
    EXPECT_EQ(t.Clamp(235), 255);
    EXPECT_EQ(t.Clamp(128), clamp_table(128));
    EXPECT_EQ(t.Clamp(481), 255);
    // Every sum the conversion forms stays inside the clamp table.
    EXPECT_GE(0 + t.mBlueFromU[0], -227);
    EXPECT_LE(255 + t.mBlueFromU[255], 481);
}

// With three pixels and two chroma samples, pixels 0 and 1 share chroma sample 0 and pixel 2 uses
// sample 1, as the expected values show. The 16 bytes hold four 4-byte pixels, and the fourth is
// the guard.
TEST(VP8Conversion, OddWidthConvertsExactlyThatManyPixelsPerRow)
{
    // Three pixels, two chroma samples; a guard pixel after the row must stay untouched.
    const unsigned char y[3] = {16, 128, 235};
    const unsigned char u[2] = {128, 90};
    const unsigned char v[2] = {128, 240};
    unsigned char bits[16];
    std::fill(bits, bits + 16, 0xAB);
    Kit::ConvertVP8Colour(Kit::YUVPlanes{y, u, v, 3, 2, 2, 3, 1}, bits, 16);
    const Bgr expected[3] = {convert(16, 128, 128), convert(128, 128, 128), convert(235, 90, 240)};
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(bits[x * 4 + 0], expected[x].b);
        EXPECT_EQ(bits[x * 4 + 1], expected[x].g);
        EXPECT_EQ(bits[x * 4 + 2], expected[x].r);
        EXPECT_EQ(bits[x * 4 + 3], 0xAB) << "alpha left as it is";
    }
    for (int i = 12; i < 16; ++i)
        EXPECT_EQ(bits[i], 0xAB);
}

// One IVF header setting (rate, scale, frame count) and the frame timestamps, with the frame
// duration and total duration the stream should derive from them.
struct TimingCase {
    const char* name;
    std::uint32_t rate, scale, count;
    std::vector<std::uint64_t> stamps;
    float frame_duration;
    float duration;
};

TEST_F(VP8Test, HeaderTimingRules)
{
    auto steps = [](int n, int step) {
        std::vector<std::uint64_t> s;
        for (int i = 0; i < n; ++i)
            s.push_back(static_cast<std::uint64_t>(i) * step);
        return s;
    };
    std::vector<std::uint64_t> tenth_300 = steps(10, 33);
    tenth_300[9] = 300;
    std::vector<std::uint64_t> tenth_270 = steps(10, 30);
    // The expected values show the rules. A rate over scale gives a frame duration of 2 * scale /
    // rate, so 60 gives 1/30 and 300 frames last 10 s. With rate 1000 the duration comes from the
    // tenth timestamp over nine steps: 300 ms gives 0.3/9, and 90 frames last 3 s. With a count of
    // 0, the 45 frames found give the total. Scale 0, rate 1 or a single stamp fall back to 1/30.
    const TimingCase cases[] = {
        {"rate 60 scale 1", 60, 1, 300, steps(3, 0), 1.0f / 30, 10.0f},
        {"rate 30 plays 1/15", 30, 1, 30, steps(3, 0), 1.0f / 15, 2.0f},
        {"milliseconds, tenth stamp 300", 1000, 1, 90, tenth_300, 0.3f / 9, 3.0f},
        {"milliseconds, tenth stamp 270", 1000, 1, 10, tenth_270, 0.03f, 0.3f},
        {"milliseconds, no count", 1000, 1, 0, steps(45, 33), 0.297f / 9, 45 * (0.297f / 9)},
        {"scale 0 falls back", 30, 0, 30, steps(3, 0), 1.0f / 30, 1.0f},
        {"rate below 2 falls back", 1, 1, 30, steps(3, 0), 1.0f / 30, 1.0f},
        {"one millisecond frame falls back", 1000, 1, 3, {40}, 1.0f / 30, 0.1f},
    };
    for (const TimingCase& c : cases) {
        std::vector<RawFrame> frames;
        for (std::uint64_t stamp : c.stamps)
            frames.push_back({stamp, {1, 2, 3}});
        const std::string path = file("timing.ivf");
        // The payloads are three dummy bytes; only the headers and timestamps matter for timing.
        write_file(path, raw_ivf(64, 48, c.rate, c.scale, c.count, frames));
        Kit::VP8Stream stream(path);
        EXPECT_NEAR(stream.GetFrameDuration(), c.frame_duration, 1e-6) << c.name;
        EXPECT_NEAR(stream.GetDuration(), c.duration, 1e-5) << c.name;
        EXPECT_EQ(stream.GetWidth(), 64);
        EXPECT_EQ(stream.GetHeight(), 48);
        // The stream stands before the first frame.
        EXPECT_TRUE(stream.ReadFrame()) << c.name;
    }
}

// A missing file, a file of six bytes and a file with a wrong signature all fail in the stream
// constructor with the same message that names the path; the video image throws too.
TEST_F(VP8Test, FilesThatAreNotIVFAreRefusedWithThePath)
{
    const std::string missing = file("missing.ivf");
    const std::string short_file = file("short.ivf");
    const std::string wrong = file("wrong.ivf");
    write_file(short_file, {'D', 'K', 'I', 'F', 0, 0});
    std::vector<unsigned char> bytes = raw_ivf(8, 8, 60, 1, 1, {});
    bytes[0] = 'R';
    write_file(wrong, bytes);
    for (const std::string& path : {missing, short_file, wrong}) {
        try {
            Kit::VP8Stream stream(path);
            ADD_FAILURE() << path << " opened";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), path + " is not an IVF file.");
        }
        Kit::VP8VideoImage image;
        EXPECT_THROW(image.Open(path), std::runtime_error);
        image.SetTime(1.0f);  // a video that failed to open stays still
        image.Update();
    }
}

TEST_F(VP8Test, UnknownVersionWarnsAndPlays)
{
    const std::string path = file("v1.ivf");
    write_vp8_ivf(path, 16, 16, 2, [](int f) { return grey(16, 16, f); });
    std::vector<unsigned char> bytes = read_file(path);
    // Byte 4 follows the four-byte signature and holds the IVF version, so this leaves the header
    // valid but of an unknown version.
    bytes[4] = 1;
    write_file(path, bytes);
    testing::internal::CaptureStderr();
    Kit::VP8VideoImage image;
    image.Open(path);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Error: Unrecognized IVF version! This file may not decode properly."), std::string::npos);
    // 0.04 s falls inside the second frame at 1/30 s per frame (0.033 to 0.067).
    image.SetTime(0.04f);
    expect_picture(image, decode_all(path)[1], nullptr);
}

TEST_F(VP8Test, GreyStepsAndASaturatedColourFollowTheFormulas)
{
    const std::string path = file("steps.ivf");
    // Frames 0..8: grey steps; frame 9: a saturated red (Y 81, Cb 90, Cr 240); odd width.
    auto make = [](int f) { return f < 9 ? grey(33, 18, f) : Picture(33, 18, 81, 90, 240); };
    write_vp8_ivf(path, 33, 18, 10, make);
    const std::vector<Decoded> decoded = decode_all(path);
    ASSERT_EQ(decoded.size(), 10u);

    Kit::VP8VideoImage image;
    image.Open(path);
    EXPECT_NEAR(image.GetDuration(), 10.0f / 30, 1e-5);
    EXPECT_EQ(image.GetWidth(), 33);
    EXPECT_EQ(pixel(image, 0, 0), 0xFFFFFFFFu) << "white until the first update";
    for (int f = 0; f < 10; ++f) {
        // The extra 0.001 s puts each time just inside frame f rather than on its boundary.
        image.SetTime(f / 30.0f + 0.001f);
        expect_picture(image, decoded[f], nullptr);
    }
    // The encoder keeps flat pictures close to their input: the steps are real greys and the
    // last picture is strongly red.
    const std::uint32_t red = pixel(image, 5, 5);
    EXPECT_GE((red >> 16) & 0xFF, 240u);
    EXPECT_LE((red >> 8) & 0xFF, 15u);
    EXPECT_LE(red & 0xFF, 15u);
    EXPECT_EQ(image.GetPlayMode(), Kit::VideoImage::PlayOnce);
    // 1.0 s is past the 10/30 s the clip lasts.
    image.SetTime(1.0f);
    EXPECT_EQ(image.GetPlayMode(), Kit::VideoImage::Ended) << "a video played once ends";
    expect_picture(image, decoded[9], nullptr);  // and keeps its last picture
}

TEST_F(VP8Test, RewindDecodesFromTheFirstFrameAgain)
{
    const std::string path = file("rewind.ivf");
    write_vp8_ivf(path, 16, 16, 8, [](int f) { return grey(16, 16, f); });
    const std::vector<Decoded> decoded = decode_all(path);
    Kit::VP8VideoImage image;
    image.Open(path);
    // 0.201 s falls in frame 6, which starts at 0.2 s. Going back to 0.05 s (frame 1) restarts
    // decoding at frame 0, so two frames are counted after the rewind.
    image.SetTime(0.201f);
    expect_picture(image, decoded[6], nullptr);
    image.SetTime(0.05f);
    expect_picture(image, decoded[1], nullptr);
    EXPECT_EQ(image.mDecodedFrames, 2);
}

TEST_F(VP8Test, LoopingStartsOverAtTheEnd)
{
    const std::string path = file("loop.ivf");
    write_vp8_ivf(path, 16, 16, 4, [](int f) { return grey(16, 16, f); });
    const std::vector<Decoded> decoded = decode_all(path);
    Kit::VP8VideoImage image;
    image.SetPlayMode(Kit::VideoImage::Loop);
    image.Open(path);
    // Four frames last 4/30 = 0.133 s; 0.11 s is in frame 3, which starts at 0.1 s.
    image.SetTime(0.11f);
    expect_picture(image, decoded[3], nullptr);
    image.SetTime(0.14f);  // past the end: the file is reopened and its first frame shown
    EXPECT_EQ(image.GetPlayMode(), Kit::VideoImage::Loop);
    expect_picture(image, decoded[0], nullptr);
    // After the loop the time counts from the restart at 0.14 s, so two frame durations later
    // frame 2 shows.
    image.SetTime(0.14f + 2 / 30.0f + 0.001f);
    expect_picture(image, decoded[2], nullptr);
}

TEST_F(VP8Test, AlphaCompanionGivesTheAlphaChannel)
{
    const std::string path = file("logo.ivf");
    write_vp8_ivf(path, 16, 16, 3, [](int) { return Picture(16, 16, 81, 90, 240); });
    // The companion has the main file's name with an underscore in front, and Open finds it
    // without being told. Its left half has luma 16 + 8 per frame and its right half 235.
    write_vp8_ivf(file("_logo.ivf"), 16, 16, 3, [](int f) {
        Picture p(16, 16, 128, 128, 128);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                p.y[y * 16 + x] = static_cast<unsigned char>(x < 8 ? 16 + f * 8 : 235);
        return p;
    });
    const std::vector<Decoded> colour = decode_all(path);
    const std::vector<Decoded> alpha = decode_all(file("_logo.ivf"));
    Kit::VP8VideoImage image;
    image.Open(path);
    ASSERT_TRUE(image.mAlphaStream);
    image.SetTime(0.04f);
    expect_picture(image, colour[1], &alpha[1]);
    // In frame 1 the left luma is 24, which converts to (76283 * 8 + 32768) >> 16 = 9; the bound
    // of 40 leaves room for encoder drift. Luma 235 clamps to 255.
    EXPECT_LE(pixel(image, 0, 0) >> 24, 40u);
    EXPECT_EQ(pixel(image, 15, 0) >> 24, 255u);
}

TEST_F(VP8Test, AlphaOnlyVideoMasksOpaqueWhite)
{
    const std::string path = file("mask.ivf");
    write_vp8_ivf(path, 16, 16, 2, [](int) { return Picture(16, 16, 128, 128, 128); });
    // A companion exists here too, yet alpha-only mode leaves it unused: the file's own luma
    // becomes the alpha over opaque white, and no colour stream is kept.
    write_vp8_ivf(file("_mask.ivf"), 16, 16, 2, [](int) { return Picture(16, 16, 16, 128, 128); });
    const std::vector<Decoded> own = decode_all(path);
    Kit::VP8VideoImage image;
    image.SetAlphaOnly(true);
    image.Open(path);
    EXPECT_FALSE(image.mColorStream);
    image.SetTime(0.01f);
    const int a = convert(own[0].y[0], own[0].u[0], 128).b;
    EXPECT_EQ(pixel(image, 3, 3), (static_cast<std::uint32_t>(a) << 24) | 0xFFFFFFu) << "no companion looked for";
}

TEST_F(VP8Test, CompanionOfAnotherSizeIsIgnoredWithALogLine)
{
    const std::string path = file("tv.ivf");
    write_vp8_ivf(path, 16, 16, 2, [](int f) { return grey(16, 16, f); });
    // The companion is 32 wide against 16, so it is dropped; the picture is then checked with
    // every alpha at 255.
    write_vp8_ivf(file("_tv.ivf"), 32, 16, 2, [](int f) { return grey(32, 16, f); });
    DefaultLogCapture log;
    Kit::VP8VideoImage image;
    image.Open(path);
    EXPECT_FALSE(image.mAlphaStream);
    EXPECT_NE(log.text().find("_tv.ivf: alpha video of 32x16 does not match 16x16"), std::string::npos) << log.text();
    image.SetTime(0.01f);
    expect_picture(image, decode_all(path)[0], nullptr);
}

TEST(VP8Companion, PathPutsTheUnderscoreBeforeTheFileName)
{
    // The underscore goes after the last separator, whether that is a slash or a backslash; with
    // no separator it goes at the front.
    EXPECT_EQ(Kit::VP8VideoImage::CompanionPath("a/b\\c.ivf"), "a/b\\_c.ivf");
    EXPECT_EQ(Kit::VP8VideoImage::CompanionPath("a\\b/c.ivf"), "a\\b/_c.ivf");
    EXPECT_EQ(Kit::VP8VideoImage::CompanionPath("c.ivf"), "_c.ivf");
}
