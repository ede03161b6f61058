// Developer keys, the statistics overlay, program information, screenshots and the image dump.
#include "imagelib/image_lib.h"
#include "kit/app/app_test_fixture.h"
#include "kit/app/developer_overlay.h"
#include "kit/graphics/memory_image.h"
#include "kit/sound/fake_sound_manager.h"
#include "kit/text/font.h"
#include "kit/util/string_util.h"
#include "platform/message_box.h"
#include "platform/win32/input/virtual_keys.h"
#include "velto/log/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

using app_test::TestApp;

// Each test gets temporary user data and a TestApp whose app-data folder is a fresh temporary
// directory, so screenshots, dumps and logs stay out of real folders.
class DeveloperTools : public ::testing::Test {
protected:
    DeveloperTools()
    {
        app_test::use_temporary_user_data();
        // The trailing slash lets tests append names directly, as in "_screenshots" and "_dump/".
        app.mAppDataFolder = dir.path().string() + "/";
    }

    // The modifier state is written into the widget manager's key table before DebugKeyDown,
    // because the handler reads shift and control from there. The handler's return value is passed
    // back.
    bool press(int key, bool shift = false, bool control = false)
    {
        app.widgets->mKeyDown[VK_SHIFT] = shift;
        app.widgets->mKeyDown[VK_CONTROL] = control;
        return app.DebugKeyDown(key);
    }

    // Declared before app, so the directory is created first and outlives the application.
    test_support::TempDir dir;
    TestApp app;
};

TEST_F(DeveloperTools, ProgramInformation)
{
    app.mProductName = "Petalines";
    app.mProductVersion = "1.0.3";
    // The app is made 1 h 2 min 3 s plus 999 ms old. The 999 ms are dropped, so the display
    // truncates to 01:02:03 rather than rounding.
    app.mTimeLoaded = app.clock->now - (3600 + 2 * 60 + 3) * 1000 - 999;
    app.mIsWindowed = false;
    // The thread id is printed in upper-case hexadecimal with no prefix.
    app.mPrimaryThreadId = 0x1A2B;
    EXPECT_EQ(app.GetProgramInfo(), "Product: Petalines\r\nVersion: 1.0.3\r\nTime Loaded: 01:02:03\r\n"
                                    "Fullscreen: Yes\r\nPrimary ThreadId: 1A2B\r\n");
    app.mIsWindowed = true;
    // Hours do not wrap, so 100 hours show as 100.
    app.mTimeLoaded = app.clock->now - 100 * 3600 * 1000;
    EXPECT_NE(app.GetProgramInfo().find("Time Loaded: 100:00:00\r\nFullscreen: No\r\n"), std::string::npos);
}

TEST_F(DeveloperTools, OverlayPagesAndToggles)
{
    // Shift+F3 flips between pages 1 and 0 and shows the overlay. F3 alone toggles the overlay's
    // visibility. Each of these presses returns false.
    EXPECT_FALSE(press(VK_F3, true));
    EXPECT_EQ(app.mOverlayPage, 1);
    EXPECT_FALSE(press(VK_F3, true));
    EXPECT_EQ(app.mOverlayPage, 0);
    EXPECT_FALSE(press(VK_F3, true));
    EXPECT_EQ(app.mOverlayPage, 1);
    EXPECT_TRUE(app.mShowOverlay);
    // Each of the three page changes marks the widgets dirty once.
    EXPECT_EQ(app.widgets->mark_dirty, 3);
    EXPECT_FALSE(press(VK_F3));
    EXPECT_FALSE(app.mShowOverlay);
    EXPECT_FALSE(press(VK_F3));
    EXPECT_TRUE(app.mShowOverlay);
    // Showing the overlay again asks it to reset.
    EXPECT_TRUE(Kit::GetDeveloperOverlay().mReset);

    EXPECT_FALSE(press(VK_F5));
    EXPECT_TRUE(app.mDebugDrawing);
    EXPECT_FALSE(press('A'));
}

TEST_F(DeveloperTools, SpeedAndStepKeys)
{
    app.mUpdateMultiplier = 2.0;
    // Ctrl+F10 moves 2.0 to 0.25, 0.25 to 1.0 and 1.0 back to 0.25.
    EXPECT_TRUE(press(VK_F10, false, true));
    EXPECT_EQ(app.mUpdateMultiplier, 0.25);
    EXPECT_TRUE(press(VK_F10, false, true));
    EXPECT_EQ(app.mUpdateMultiplier, 1.0);
    EXPECT_TRUE(press(VK_F10, false, true));
    EXPECT_EQ(app.mUpdateMultiplier, 0.25);

    // F10 alone enters step mode.
    EXPECT_TRUE(press(VK_F10));
    EXPECT_EQ(app.mStepMode, 1);
    app.mUpdateFTimeAcc = 55.0;
    app.clock->now += 70;
    // Shift+F10 leaves step mode. It clears the accumulated update time and restarts the time
    // check at now, so the 70 ms that passed while stepping are not caught up.
    EXPECT_TRUE(press(VK_F10, true));
    EXPECT_EQ(app.mStepMode, 0);
    EXPECT_EQ(app.mUpdateFTimeAcc, 0.0);
    EXPECT_EQ(app.mLastTimeCheck, app.clock->now);
}

TEST_F(DeveloperTools, FramesPerSecondAreCountedOverASecond)
{
    Kit::DeveloperOverlay overlay;
    overlay.Restart();
    EXPECT_TRUE(overlay.CountFrame(3.0));  // the restart redraws at once, at 0
    EXPECT_EQ(overlay.mFramesPerSecond, 0);
    // Frames at 0 to 280 ms fall inside the second, so none of them redraws.
    for (int i = 0; i < 29; ++i)
        EXPECT_FALSE(overlay.CountFrame(10.0 * i));
    // The 30th frame arrives at 1200 ms: 30 frames over 1.2 s gives 25 per second, and the frame
    // count restarts.
    EXPECT_TRUE(overlay.CountFrame(1200.0));
    EXPECT_EQ(overlay.mFramesPerSecond, 25);  // 30 frames in 1.2 s
    EXPECT_EQ(overlay.mFrameCount, 0);
}

// Reports fixed channel and sound counts for the statistics page.
class CountingSounds : public app_test::NullSoundManager {
public:
    // The three values differ, so the "c(a, p, f): 1, 3, 2" line proves the order total, playing,
    // free.
    void GetChannelCounts(int& total, int& free, int& playing) override
    {
        total = 1;
        free = 2;
        playing = 3;
    }
    int GetNumSounds() override { return 17; }
};

TEST_F(DeveloperTools, StatisticsPage)
{
    CountingSounds sounds;
    app.mSoundManager = &sounds;
    app.mPeakTriangles = 1200;
    app.mPeakRenderStates = 14;
    app.mPeakVP8Time = 3;
    app.mPeakDrawPrimitives = 88;
    const std::vector<std::string> lines = Kit::StatsOverlayLines(app, 60);
    // The pointer is cleared before sounds goes out of scope.
    app.mSoundManager = nullptr;
    // There are seven fixed lines, then the two memory lines checked by prefix, since their values
    // depend on the machine.
    ASSERT_EQ(lines.size(), 9u);
    const std::vector<std::string> first(lines.begin(), lines.begin() + 7);
    EXPECT_EQ(first, (std::vector<std::string>{"FPS: 60", "Triangles: 1200", "RenderStates: 14", "VP8 time: 3",
                                               "n_dp: 88", "c(a, p, f): 1, 3, 2", "snds: 17/ 512"}));
    // rfind at position 0 tests for a prefix.
    EXPECT_EQ(lines[7].rfind("memory (MB): ", 0), 0u);
    EXPECT_EQ(lines[7].find("memory (MB): 0 /"), std::string::npos);  // this process has memory
    EXPECT_EQ(lines[8].rfind("mem free (MB): ", 0), 0u);
}

TEST_F(DeveloperTools, OverlayImages)
{
    press(VK_F3);  // shows the overlay and asks for its first page at once
    app.PrepareDeveloperOverlay();
    Kit::MemoryImage* image = Kit::GetDeveloperOverlay().mImage;
    ASSERT_NE(image, nullptr);
    const int line = app.mOverlayFont->GetHeight();
    EXPECT_GE(image->GetWidth(), 150);
    // The height is eight text lines plus a fixed 32 pixels.
    EXPECT_EQ(image->GetHeight(), 8 * line + 32);
    // White text on opaque black.
    const std::uint32_t* bits = image->GetBits();
    int white = 0, black = 0;
    for (int i = 0; i < image->GetWidth() * image->GetHeight(); ++i) {
        white += bits[i] == 0xFFFFFFFF;
        black += bits[i] == 0xFF000000;
    }
    EXPECT_EQ(bits[0], 0xFF000000);
    EXPECT_GT(white, 50);
    // Opaque black background makes up more than half the image.
    EXPECT_GT(black, image->GetWidth() * image->GetHeight() / 2);

    // The mouse page draws into the same image; the destructor frees it.
    app.mOverlayPage = 1;
    app.widgets->mLastMouseX = 12;
    app.PrepareDeveloperOverlay();
    // Page 1 reuses the image object rather than allocating another.
    EXPECT_EQ(Kit::GetDeveloperOverlay().mImage, image);
    app.DeleteDeveloperOverlay();
    EXPECT_EQ(Kit::GetDeveloperOverlay().mImage, nullptr);
}

// The statistics page is as wide as its widest line, so the memory line is never cut.
TEST_F(DeveloperTools, TheStatisticsPageFitsItsText)
{
    // Extreme peak values make the statistics lines wider than the 150-pixel minimum.
    app.mPeakTriangles = 2147483647;
    app.mPeakDrawPrimitives = -2147483647;
    press(VK_F3);
    app.PrepareDeveloperOverlay();
    Kit::MemoryImage* image = Kit::GetDeveloperOverlay().mImage;
    ASSERT_NE(image, nullptr);
    int widest = 0;
    for (const std::string& line : Kit::StatsOverlayLines(app, 60))
        widest = std::max(widest, app.mOverlayFont->StringWidth(Kit::StringToWString(line)));
    EXPECT_GE(image->GetWidth(), widest + 2);  // the text starts 2 pixels in
    EXPECT_GE(image->GetWidth(), 150);
    // The rightmost pixel of the top row is background, so the widened area is filled as well.
    EXPECT_EQ(image->GetBits()[image->GetWidth() - 1], 0xFF000000);  // the widened part is drawn too
    app.DeleteDeveloperOverlay();
}

TEST_F(DeveloperTools, ScreenshotsAreNumberedOnFromTheLargest)
{
    const std::string folder = app.mAppDataFolder + "_screenshots";
    std::filesystem::create_directories(folder);
    // Only imageN.png with plain digits counts. Otherwise image12x.png would make the next number
    // 13; instead the largest, 4, gives 5, even though 3 was listed after it.
    for (const char* name : {"image1.png", "image2.png", "image4.png", "image3.png", "image.png", "image12x.png",
                             "photo9.png", "image7.png.bak", "image8.jpg"})
        test_support::write_file(folder + "/" + name, "x");
    EXPECT_EQ(Kit::NextScreenshotNumber(folder + "/"), 5);

    app.mWidth = 40;
    app.mHeight = 30;
    EXPECT_EQ(app.SaveScreenshot(), folder + "/image5.png");
    std::unique_ptr<ImageLib::Image> png(ImageLib::ReadPngImage(folder + "/image5.png"));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->GetWidth(), 40);
    EXPECT_EQ(png->GetHeight(), 30);
    // Nothing has been drawn, so the first pixel reads 0.
    EXPECT_EQ(png->GetBits()[0], 0u);
    // The new file raises the next number to 6.
    EXPECT_EQ(Kit::NextScreenshotNumber(folder + "/"), 6);
    // An empty folder starts at 1.
    EXPECT_EQ(Kit::NextScreenshotNumber(app.mAppDataFolder + "none/"), 1);
}

TEST_F(DeveloperTools, ThumbnailsSampleTheCentresOfTheirCells)
{
    // Each pixel holds its own index, so every thumbnail value shows which source pixel was
    // sampled.
    std::vector<std::uint32_t> bits(128 * 2);
    for (int i = 0; i < 256; ++i)
        bits[i] = static_cast<std::uint32_t>(i);
    const std::vector<std::uint32_t> thumb = Kit::MakeThumbnail(bits.data(), 128, 2);
    // Column 2x + 1; row 0 for the top half, 1 for the bottom half.
    EXPECT_EQ(thumb[0], 1u);
    // Thumbnail column 63 reads source column 2 * 63 + 1 = 127.
    EXPECT_EQ(thumb[63], 127u);
    // Thumbnail row 31 still lies in the top half, so it reads source row 0. Column 5 maps to 2 *
    // 5 + 1 = 11.
    EXPECT_EQ(thumb[31 * 64 + 5], 11u);
    EXPECT_EQ(thumb[32 * 64 + 5], 128u + 11u);
}

TEST_F(DeveloperTools, AnEmptyImageDumpHoldsOnlyTheTotals)
{
    app.WriteImageDump();
    const std::string page = test_support::read_file(app.mAppDataFolder + "_dump/imagelist.html");
    EXPECT_EQ(page.rfind("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>", 0), 0u);
    // Everything after the bold title is compared exactly. With no images, only a totals row of
    // zeros and blank cells remains.
    const std::string rest = page.substr(page.find("</B></FONT><BR>\n"));
    EXPECT_EQ(rest, "</B></FONT><BR>\n"
                    "Total Image Allocation: 0 bytes<BR><TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4><TD>Totals</TD>\n"
                    "<TD>0</TD>\n<TD>0</TD>\n<TD>0</TD>\n<TD>0</TD>\n<TD>0</TD>\n"
                    "<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n"
                    "<TD>0</TD>\n<TD>0</TD>\n<TD>0</TD>\n<TD>&nbsp;</TD>\n"
                    "</TABLE></CENTER></BODY></HTML>\n");
}

TEST_F(DeveloperTools, ImageDumpRowsLargestFirstWithThumbnailsAndPictures)
{
    // The small image carries two distinct pixels, a file path and the volatile flag. The large
    // one has its bits made by GetBits.
    Kit::MemoryImage small(&app), large(&app);
    small.Create(2, 2);
    std::uint32_t* bits = small.GetBits();
    bits[0] = 0xFF102030;
    bits[3] = 0x80FFFFFF;
    small.BitsChanged();
    small.mFilePath = "images/small";
    small.SetVolatile(true);
    large.Create(100, 20);
    large.GetBits();
    // The set lists small first, but rows go largest first, so img0000 and thumb0000 belong to the
    // 100 by 20 image.
    app.mMemoryImageSet = {&small, &large};
    app.WriteImageDump();
    // The set is cleared before the stack images are destroyed.
    app.mMemoryImageSet.clear();

    const std::string dump = app.mAppDataFolder + "_dump/";
    const std::string page = test_support::read_file(dump + "imagelist.html");
    // 100 * 20 * 4 = 8,000 bytes plus 2 * 2 * 4 = 16 gives 8,016, printed with thousands
    // separators.
    EXPECT_NE(page.find("Total Image Allocation: 8,016 bytes<BR>"), std::string::npos) << page;
    const std::string first_row = "<TR>\n<TD><A HREF=img0000.png><IMG SRC=thumb0000.jpg WIDTH=64 HEIGHT=64></A></TD>\n"
                                  "<TD ALIGN=RIGHT>100 x 20<BR>8,000 bytes</TD>\n<TD>mBits<BR>8,000</TD>\n";
    EXPECT_NE(page.find(first_row), std::string::npos) << page;
    EXPECT_NE(page.find("<TD ALIGN=RIGHT>2 x 2<BR>16 bytes</TD>\n<TD>mBits<BR>16</TD>\n<TD>&nbsp;</TD>\n"
                        "<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>Volatile</TD>\n"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<TD>images/small</TD>\n</TR>\n<TD>Totals</TD>\n<TD>8,016</TD>\n<TD>8,016</TD>\n"),
              std::string::npos)
        << page;

    std::unique_ptr<ImageLib::Image> picture(ImageLib::ReadPngImage(dump + "img0001.png"));
    ASSERT_NE(picture, nullptr);
    // The saved PNG keeps the exact colour and the partial alpha of 0x80.
    EXPECT_EQ(picture->GetBits()[0], 0xFF102030u);
    EXPECT_EQ(picture->GetBits()[3], 0x80FFFFFFu);
    // Thumbnails are JPEG files 64 pixels wide.
    std::unique_ptr<ImageLib::Image> thumb(ImageLib::ReadJpegImage(dump + "thumb0000.jpg"));
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->GetWidth(), 64);
    EXPECT_TRUE(std::filesystem::exists(dump + "thumb0001.jpg"));
}

TEST_F(DeveloperTools, VideoStatsWithoutTextures)
{
    Kit::MemoryImage image(&app);
    image.Create(4, 4);
    app.mMemoryImageSet = {&image};
    app.mVSyncUpdates = true;
    // An image with no texture adds nothing to any texture memory line.
    EXPECT_EQ(app.GetVideoStatsText(), "3D-Mode is On (3D is Recommended on this system)\r\n"
                                       "VSyncUpdates is On\r\n\r\n"
                                       "Num Images: 1\r\n"
                                       "Num Sounds: 0\r\n"
                                       "Texture Memory: 0 KB\r\n"
                                       "Usage memmory:\n"
                                       "A8R8G8B8: 0 - 0 KB\r\n"
                                       "A4R4G4B4: 0 - 0 KB\r\n"
                                       "R5G6B5: 0 - 0 KB\r\n"
                                       "Palette8: 0 - 0 KB\r\n"
                                       "Texture Packed Memory: 0 KB\r\n"
                                       "Texture UnPacked Memory: 0 KB\r\n");
    app.mMemoryImageSet.clear();
}

// Sounds of known sizes at the first, a middle and the last id.
class SizedSoundManager : public app_test::NullSoundManager {
public:
    // Ids 0, 7 and 511 sum to 3,000 + 5,000 + 2,240 = 10,240 bytes, reported as 10 KB. Id 512
    // returns 1 GB, so counting past 511 would show in the total.
    int GetSoundDataSize(Kit::SoundId id) override
    {
        return id == 0 ? 3000 : id == 7 ? 5000 : id == 511 ? 2240 : id == 512 ? 1 << 30 : 0;
    }
    int GetNumSounds() override { return 3; }
};

// The log's lines under "Video Stats" written since `from` bytes into it.
std::vector<std::string> video_stats_lines(std::size_t from)
{
    const char* log = velto::message_log.file_name();
    // Without a log file there is nothing to read.
    if (!log)
        return {};
    // Only output after the recorded offset is read, so lines from earlier tests are skipped.
    const std::string text = test_support::read_file(log).substr(from);
    std::vector<std::string> lines;
    const std::string key = "Video Stats: ";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
        const std::size_t end = text.find('\n', at);
        // On a last line with no newline, end is npos. The length then exceeds the string, substr
        // stops at its end, and setting at to npos ends the loop.
        lines.push_back(text.substr(at + key.size(), end - at - key.size()));
        at = end;
    }
    return lines;
}

std::size_t log_size()
{
    const char* log = velto::message_log.file_name();
    // The log's current size marks where this test's output starts.
    return log ? test_support::read_file(log).size() : 0;
}

TEST_F(DeveloperTools, TheReportShowsItsTextUnchangedAndLogsItWithTheSystemMemoryBesideIt)
{
    std::vector<std::uint32_t> pixels(64 * 64);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    // Bits only: 64 x 64 words and the guard word.
    Kit::MemoryImage plain(&app), second(&app);
    // Two images share the same pixels but are counted separately, each with its own bits.
    plain.SetBits(pixels.data(), 64, 64, true);
    second.SetBits(pixels.data(), 64, 64, true);
    // A colour table (1 KB) and one index a pixel, no bits.
    Kit::MemoryImage indexed(&app);
    std::vector<std::uint32_t> few(100 * 100, 0xFF336699u);
    indexed.SetBits(few.data(), 100, 100, true);
    // A single-colour image can be palettised, which leaves a colour table and indices in place of
    // bits.
    ASSERT_TRUE(indexed.Palletize());
    // The run lengths of its alpha, a byte a pixel, beside its bits.
    Kit::MemoryImage cached(&app);
    cached.SetBits(few.data(), 100, 100, true);
    // Asking for the run-length alpha data builds that cache.
    ASSERT_NE(cached.GetRLAlphaData(), nullptr);
    // A region of another picture holds nothing of its own.
    auto parent = boost::make_shared<Kit::MemoryImage>(&app);
    parent->Create(8, 8);
    Kit::MemoryImage region(&app);
    region.SetParentRegion(parent, 0, 0, 4, 4);
    delete app.mSoundManager;
    app.mSoundManager = new SizedSoundManager;

    std::string shown, caption;
    // The handler records the box's text and title and answers OK at once, so the report never
    // waits for a user.
    platform::set_message_box_handler([&](const std::string& text, const std::string& title, unsigned) {
        shown = text;
        caption = title;
        return IDOK;
    });
    const std::size_t from = log_size();
    EXPECT_TRUE(press(VK_F8));
    // The handler is removed before shown and caption go out of scope.
    platform::set_message_box_handler(nullptr);

    const std::string report = app.GetVideoStatsText();
    EXPECT_EQ(caption, "Video Stats");
    EXPECT_EQ(shown, report);
    EXPECT_EQ(report.find("Image Bits"), std::string::npos) << "the box keeps its own lines";
    // The report's lines, then the system memory; headless, the box logs its text after them.
    const std::vector<std::string> lines = video_stats_lines(from);
    ASSERT_GE(lines.size(), 16u);
    EXPECT_EQ(lines[0], "3D-Mode is On (3D is Recommended on this system)");
    // The six images are plain, second, indexed, cached, parent and region.
    EXPECT_EQ(lines[2], "Num Images: 6");
    EXPECT_EQ(lines[3], "Num Sounds: 3");
    EXPECT_EQ(lines[11], "Texture UnPacked Memory: 0 KB");
    // 2 x 4,097 x 4 + 10,001 x 4 bytes of bits (the guard word with each); 1,024 + 10,000 of
    // colours; 10,000 of runs; 10,240 of sounds. The parent's pixels are made on demand, not yet.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 12, lines.begin() + 16),
              (std::vector<std::string>{"Image Bits Memory: 71 KB", "Image Palette Memory: 10 KB",
                                        "Image Cache Memory: 9 KB", "Sound Memory: 10 KB"}));
}

}  // namespace
