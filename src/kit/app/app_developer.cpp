// Developer tools of the application object: the function keys, the statistics overlay, the
// "Video Stats" report and the system memory logged beside it, screenshots, the image dump and the program information.
#include "imagelib/image_lib.h"
#include "kit/app/developer_overlay.h"
#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/renderer/d3d_interface.h"
#include "kit/sound/dsound_manager.h"
#include "kit/sound/sound_manager.h"
#include "kit/text/sys_font.h"
#include "kit/util/path_util.h"
#include "kit/util/string_util.h"
#include "kit/widgets/widget_manager.h"
#include "platform/message_box.h"
#include "platform/process_memory.h"
#include "platform/saved_files.h"
#include "platform/win32/input/virtual_keys.h"
#include "velto/log/log.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sstream>

namespace Kit {

namespace {

// This is set through SetTextureStatsReader; while it is null, GetTextureStats reports no texture
// for any image.
TextureStatsReader g_texture_stats = nullptr;

// Values above the int range are clamped to 2147483647 before grouping.
std::string grouped(std::int64_t value)
{
    return WStringToString(GroupThousands(static_cast<int>(std::min<std::int64_t>(value, 0x7FFFFFFF))));
}

// The text is formatted into a 256-byte buffer, so longer results are cut off.
std::string format(const char* pattern, auto... values)
{
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// Unknown codes give an empty name.
const char* texture_format_name(int format)
{
    switch (format) {
    case 1:
        return "A8R8G8B8";
    case 2:
        return "A4R4G4B4";
    case 4:
        return "R5G6B5";
    case 8:
        return "Palette8";
    default:
        return "";
    }
}

// The pixels are copied into an ImageLib image so that SavePngFile can write them. No bits or no
// area gives false.
bool save_png(const std::string& name, const std::uint32_t* bits, int width, int height)
{
    if (!bits || width <= 0 || height <= 0)
        return false;
    ImageLib::Image out(width, height);
    std::memcpy(out.GetBits(), bits, static_cast<std::size_t>(width) * height * 4);
    return ImageLib::SavePngFile(name, out);
}

// What one image of the texture-image set holds, in bytes.
struct ImageAllocation {
    MemoryImage* image;
    // These are byte estimates per storage kind, zero where the image has none.
    std::int64_t bits = 0, palettized = 0, native_alpha = 0, rl_alpha = 0, rl_additive = 0, texture = 0, packed = 0;
    int texture_format = 0;
    std::int64_t total() const { return bits + palettized + native_alpha + rl_alpha + rl_additive + texture + packed; }
};

// The figures are estimated from the image size. A 100 by 50 image counts 20000 bytes of bits,
// 6024 for a palettized copy, and 20000 of native alpha, or 1024 when a colour table exists.
// Run-length caches count one byte per pixel.
ImageAllocation allocation_of(MemoryImage* image)
{
    ImageAllocation a{image};
    const std::int64_t pixels = static_cast<std::int64_t>(image->GetWidth()) * image->GetHeight();
    if (image->mBits)
        a.bits = pixels * 4;
    if (image->mColorTable)
        a.palettized = pixels + 1024;
    if (image->mNativeAlphaData)
        a.native_alpha = image->mColorTable ? 1024 : pixels * 4;
    if (image->mRLAlphaData)
        a.rl_alpha = pixels;
    if (image->mRLNativeData)
        a.rl_additive = pixels;
    GetTextureStats(image, &a.texture_format, &a.texture);
    if (image->mCompressedBits)
        a.packed = static_cast<std::int64_t>(image->mCompressedSize);
    return a;
}

}  // namespace

// The next CountFrame call then reports 0 and starts a fresh one-second window.
void DeveloperOverlay::Restart()
{
    mTimer.Start();
    mFrameCount = 0;
    mFramesPerSecond = 0;
    mReset = true;
}

// Returns true about once a second, or on the first call after Restart. For example, 58 frames
// over 1000.5 ms give 58 * 1000 / 1000.5 + 0.5 = 58.47, which is stored as 58.
bool DeveloperOverlay::CountFrame(double elapsed_ms)
{
    ++mFrameCount;
    if (elapsed_ms < 1000.0 && !mReset)
        return false;
    mTimer.Stop();
    if (mReset) {
        mReset = false;
        mFramesPerSecond = 0;
    } else {
        mFramesPerSecond = static_cast<int>(mFrameCount * 1000.0 / elapsed_ms + 0.5);
    }
    mTimer.Start();
    mFrameCount = 0;
    return true;
}

DeveloperOverlay& GetDeveloperOverlay()
{
    // One overlay is shared by the whole program and created on first use.
    static DeveloperOverlay overlay;
    return overlay;
}

void SetTextureStatsReader(TextureStatsReader reader) { g_texture_stats = reader; }

// Both outputs are zeroed first, so a failed read leaves format 0 and 0 bytes.
bool GetTextureStats(MemoryImage* image, int* format, std::int64_t* bytes)
{
    *format = 0;
    *bytes = 0;
    return image->mTextureData && g_texture_stats && g_texture_stats(image, format, bytes);
}

// Takes a nearest-pixel 64 by 64 sample from each cell's centre. With height 128, row 0 reads
// source row 64/64 = 1 and row 63 reads 8128/64 = 127. Bad input gives an all-zero thumbnail.
std::vector<std::uint32_t> MakeThumbnail(const std::uint32_t* bits, int width, int height)
{
    std::vector<std::uint32_t> thumb(64 * 64, 0);
    if (!bits || width <= 0 || height <= 0)
        return thumb;
    for (int y = 0; y < 64; ++y) {
        const int row = static_cast<int>((y + 0.5) * height) / 64;
        for (int x = 0; x < 64; ++x) {
            const int column = static_cast<int>((x + 0.5) * width) / 64;
            thumb[static_cast<std::size_t>(y) * 64 + x] = bits[static_cast<std::size_t>(row) * width + column];
        }
    }
    return thumb;
}

// Returns one past the largest "image<n>.png" number in the folder, so 1 for an empty or
// unreadable folder. "image3.png.bak" is ignored because the %7s text it yields is ".png.ba".
int NextScreenshotNumber(const std::string& folder)
{
    int largest = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        int number = 0;
        char rest[8] = {};
        // "image" + number + ".png" and nothing after it.
        if (std::sscanf(name.c_str(), "image%d%7s", &number, rest) == 2 && std::strcmp(rest, ".png") == 0)
            largest = std::max(largest, number);
    }
    return largest + 1;
}

// Failed memory queries show as 0, and memory figures are shifted right by 20 bits to give MB.
std::vector<std::string> StatsOverlayLines(KitAppBase& app, int frames_per_second)
{
    int total = 0, free = 0, playing = 0, sounds = 0;
    if (app.mSoundManager) {
        app.mSoundManager->GetChannelCounts(total, free, playing);
        sounds = app.mSoundManager->GetNumSounds();
    }
    std::uint64_t usage = 0, peak = 0, available = 0;
    if (!platform::process_memory(&usage, &peak))
        usage = peak = 0;
    if (!platform::available_memory(&available))
        available = 0;
    return {
        format("FPS: %d", frames_per_second),
        format("Triangles: %d", app.mPeakTriangles),
        format("RenderStates: %d", app.mPeakRenderStates),
        format("VP8 time: %d", app.mPeakVP8Time),
        format("n_dp: %d", app.mPeakDrawPrimitives),
        format("c(a, p, f): %d, %d, %d", total, playing, free),
        format("snds: %d/ %d", sounds, 512),
        format("memory (MB): %d / peak: %d", static_cast<int>(usage >> 20), static_cast<int>(peak >> 20)),
        format("mem free (MB): %d", static_cast<int>(available >> 20)),
    };
}

bool KitAppBase::DebugKeyDown(int key)
{
    // Shift and Control are read from the widget manager's key state, not from the key message
    // itself.
    const bool shift = mWidgetManager->mKeyDown[VK_SHIFT];
    const bool control = mWidgetManager->mKeyDown[VK_CONTROL];
    // Returns true only for F8, F10 and F11.
    switch (key) {
    case VK_F3:
        if (shift) {
            // Shift+F3 flips between page 0 (statistics) and page 1 (mouse position) and forces
            // the overlay on.
            mOverlayPage = (mOverlayPage + 1) % 2;
            mShowOverlay = true;
        } else {
            mShowOverlay = !mShowOverlay;
        }
        // Every widget is marked dirty, so everything is redrawn after the toggle.
        mWidgetManager->MarkAllDirty();
        if (mShowOverlay)
            GetDeveloperOverlay().Restart();
        return false;
    case VK_F5:
        mDebugDrawing = !mDebugDrawing;
        return false;
    case VK_F8:
        ShowVideoStats();
        return true;
    case VK_F10:
        if (control) {
            // Control+F10 toggles between 0.25 and 1.0, and any other multiplier also becomes
            // 0.25.
            mUpdateMultiplier = mUpdateMultiplier == 0.25 ? 1.0 : 0.25;
        } else if (shift) {
            // Shift+F10 sets step mode 0 and restarts the update timer, while plain F10 sets step
            // mode 1.
            mStepMode = 0;
            RestartUpdateTimer();
        } else {
            mStepMode = 1;
        }
        return true;
    case VK_F11:
        if (shift)
            WriteImageDump();
        else
            SaveScreenshot();
        return true;
    default:
        return false;
    }
}

// Zeroes the accumulated update time and measures the next interval from now, so the time spent in
// a long blocking task is not counted.
void KitAppBase::RestartUpdateTimer()
{
    mUpdateFTimeAcc = 0.0;
    mLastTimeCheck = mClock->TimeGetTime();
}

std::string KitAppBase::GetProgramInfo()
{
    // Unsigned subtraction stays correct across a tick-count wrap. For example, 3725 seconds
    // format as 01:02:05.
    const DWORD s = (mClock->GetTickCount() - mTimeLoaded) / 1000;
    return "Product: " + mProductName + "\r\n" + "Version: " + mProductVersion + "\r\n" + "Time Loaded: " +
           format("%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>((s / 60) % 60),
                  static_cast<int>(s % 60)) +
           "\r\nFullscreen: " + (mIsWindowed ? "No" : "Yes") +
           "\r\nPrimary ThreadId: " + format("%X", static_cast<unsigned>(mPrimaryThreadId)) + "\r\n";
}

std::string KitAppBase::GetVideoStatsText()
{
    // The interface's lock is held while the image set is walked.
    AutoCrit lock(mD3DInterface->mCritSect);
    std::int64_t texture_total = 0, packed_total = 0, unpacked_total = 0;
    struct PerFormat {
        int format;
        int count = 0;
        std::int64_t bytes = 0;
    };
    // These are the four format codes reported. Any other code is counted in the totals but in no
    // row.
    PerFormat formats[] = {{1}, {2}, {4}, {8}};
    for (MemoryImage* image : mMemoryImageSet) {
        const bool packed = image->mCompressedBits != nullptr;
        // The packed size is counted even for images with no texture, which are then skipped.
        if (packed)
            packed_total += static_cast<std::int64_t>(image->mCompressedSize);
        int format_type = 0;
        std::int64_t bytes = 0;
        if (!GetTextureStats(image, &format_type, &bytes))
            continue;
        texture_total += bytes;
        if (!packed)
            unpacked_total += bytes;
        for (PerFormat& f : formats) {
            if (f.format == format_type) {
                ++f.count;
                // Per-format bytes use the packed size for packed images and the texture size
                // otherwise.
                f.bytes += packed ? static_cast<std::int64_t>(image->mCompressedSize) : bytes;
            }
        }
    }
    std::string text = "3D-Mode is On (3D is Recommended on this system)\r\n";
    text += format("VSyncUpdates is %s\r\n\r\n", mVSyncUpdates ? "On" : "Off");
    text += format("Num Images: %d\r\n", static_cast<int>(mMemoryImageSet.size()));
    text += format("Num Sounds: %d\r\n", mSoundManager ? mSoundManager->GetNumSounds() : 0);
    text += "Texture Memory: " + grouped(texture_total / 1024) + " KB\r\n";
    text += "Usage memmory:\n";
    for (const PerFormat& f : formats)
        text += format("%s: %d - ", texture_format_name(f.format), f.count) + grouped(f.bytes / 1024) + " KB\r\n";
    text += "Texture Packed Memory: " + grouped(packed_total / 1024) + " KB\r\n";
    text += "Texture UnPacked Memory: " + grouped(unpacked_total / 1024) + " KB\r\n";
    return text;
}

std::string KitAppBase::GetSystemMemoryStatsText()
{
    std::int64_t bits = 0, palettes = 0, caches = 0, sounds = 0;
    {
        AutoCrit lock(mD3DInterface->mCritSect);
        for (MemoryImage* image : mMemoryImageSet) {
            if (image->mParent)
                continue;  // a region of its parent's pixels
            // Each image's own lock is held while its buffers are measured.
            AutoCrit pictureLock(image->mLock);
            const ImageAllocation a = allocation_of(image);
            if (a.bits)
                bits += a.bits + 4;  // and the guard word
            palettes += a.palettized;
            caches += a.native_alpha + a.rl_alpha + a.rl_additive;
        }
    }
    // Every sound slot below MAX_SOUNDS is asked for its data size.
    if (mSoundManager)
        for (SoundId id = 0; id < DSoundManager::MAX_SOUNDS; ++id)
            sounds += mSoundManager->GetSoundDataSize(id);
    return "Image Bits Memory: " + grouped(bits / 1024) + " KB\r\n" +
           "Image Palette Memory: " + grouped(palettes / 1024) + " KB\r\n" +
           "Image Cache Memory: " + grouped(caches / 1024) + " KB\r\n" + "Sound Memory: " + grouped(sounds / 1024) +
           " KB\r\n";
}

void KitAppBase::LogVideoStats(const std::string& videoStats)
{
    // Lines are split on '\n' and a trailing '\r' is dropped. This handles the report's blank
    // lines and its bare-'\n' line, and empty lines are not logged.
    std::istringstream lines(videoStats + GetSystemMemoryStatsText());
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            velto::log_line(velto::message_log, "Video Stats") << ": " << line << std::endl;
    }
}

void KitAppBase::ShowVideoStats()
{
    const std::string text = GetVideoStatsText();
    LogVideoStats(text);
    ShowMessageBox(text, "Video Stats", MB_OK);
}

std::string KitAppBase::SaveScreenshot()
{
    // The widgets are drawn into a fresh, cleared image of the window size rather than read back
    // from the screen, so only what DrawWidgets draws appears in it.
    MemoryImage image(this);
    image.Create(mWidth, mHeight);
    image.Clear();
    // Without a widget manager, the screenshot is just the cleared image.
    if (mWidgetManager) {
        Graphics g(&image);
        mWidgetManager->DrawWidgets(&g);
    }
    const std::string folder = mAppDataFolder + "_screenshots";
    MkDir(folder);
    // The file is named "image<n>.png", with n one past the largest already in the folder, so
    // image4.png follows image3.png.
    const std::string name = folder + "/image" + std::to_string(NextScreenshotNumber(folder + "/")) + ".png";
    // The name is returned whether or not the save succeeds.
    save_png(name, image.GetBits(), image.GetWidth(), image.GetHeight());
    // The timer restarts after the blocking save.
    RestartUpdateTimer();
    return name;
}

void KitAppBase::WriteImageDump()
{
    const std::string folder = mAppDataFolder + "_dump";
    DeleteFolderTree(folder);
    // A folder just deleted may linger for a moment: create until the folder is there.
    while (::mkdir(folder.c_str(), 0777) == 0)
        mClock->Sleep(100);

    std::ostringstream html;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char when[64] = {};
    // The asctime_r text ends in a newline, which HTML ignores.
    asctime_r(&local, when);
    html << "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>" << when << "</B></FONT><BR>\n";

    // The lock is held from here to the end of the function, across all file writes.
    AutoCrit lock(mD3DInterface->mCritSect);
    std::vector<ImageAllocation> images;
    ImageAllocation sums{nullptr};
    for (MemoryImage* image : mMemoryImageSet) {
        images.push_back(allocation_of(image));
        const ImageAllocation& a = images.back();
        sums.bits += a.bits;
        sums.palettized += a.palettized;
        sums.native_alpha += a.native_alpha;
        sums.rl_alpha += a.rl_alpha;
        sums.rl_additive += a.rl_additive;
        sums.texture += a.texture;
        sums.packed += a.packed;
    }
    // The largest total comes first. The stable sort keeps set order among equal totals, and the
    // sorted index n names both the table links and the files written below.
    std::stable_sort(images.begin(), images.end(),
                     [](const ImageAllocation& a, const ImageAllocation& b) { return a.total() > b.total(); });

    // Empty text becomes &nbsp;, and number_cell shows nothing for zero.
    auto cell = [&](const std::string& text) { html << "<TD>" << (text.empty() ? "&nbsp;" : text) << "</TD>\n"; };
    auto number_cell = [&](const char* label, std::int64_t value) {
        cell(value ? label + grouped(value) : std::string());
    };
    html << "Total Image Allocation: " << grouped(sums.total()) << " bytes<BR>"
         << "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>";
    for (std::size_t n = 0; n < images.size(); ++n) {
        const ImageAllocation& a = images[n];
        MemoryImage* image = a.image;
        html << "<TR>\n";
        html << "<TD><A HREF=" << format("img%04d.png", static_cast<int>(n))
             << "><IMG SRC=" << format("thumb%04d.jpg", static_cast<int>(n)) << " WIDTH=" << 64 << " HEIGHT=" << 64
             << "></A></TD>\n";
        html << "<TD ALIGN=RIGHT>" << format("%d x %d<BR>", image->GetWidth(), image->GetHeight()) << grouped(a.total())
             << " bytes</TD>\n";
        number_cell("mBits<BR>", a.bits);
        number_cell("PackedMemory<BR>", a.packed);
        number_cell("Palletized<BR>", a.palettized);
        cell(a.texture
                 ? std::string("Texture<BR>") + texture_format_name(a.texture_format) + "<BR>" + grouped(a.texture)
                 : std::string());
        cell(image->mVolatile ? "Volatile" : "");
        cell(image->mFlagsFixed ? "Forced" : "");
        cell(image->mHasTranslucent ? "HasAlpha" : "");
        cell(image->mHasTransparent ? "HasTrans" : "");
        number_cell("NativeAlpha<BR>", a.native_alpha);
        number_cell("RLAlpha<BR>", a.rl_alpha);
        number_cell("RLAdditive<BR>", a.rl_additive);
        cell(image->mFilePath);
        html << "</TR>\n";
    }
    // The totals row lines up with the columns above. The total sits under the size, followed by
    // bits, packed, palettized and texture. Four blanks fall under the flag columns, then come the
    // three alpha caches, and a blank sits under the path.
    html << "<TD>Totals</TD>\n";
    for (std::int64_t sum : {sums.total(), sums.bits, sums.packed, sums.palettized, sums.texture})
        html << "<TD>" << grouped(sum) << "</TD>\n";
    for (int i = 0; i < 4; ++i)
        html << "<TD>&nbsp;</TD>\n";
    for (std::int64_t sum : {sums.native_alpha, sums.rl_alpha, sums.rl_additive})
        html << "<TD>" << grouped(sum) << "</TD>\n";
    html << "<TD>&nbsp;</TD>\n";
    html << "</TABLE></CENTER></BODY></HTML>\n";
    platform::write_fresh_file(folder + "/imagelist.html", html.view());

    for (std::size_t n = 0; n < images.size(); ++n) {
        // Each image is copied before its bits are read. Thumbnails are saved as quality-80 JPEGs
        // next to the full PNGs.
        MemoryImage copy(*images[n].image);
        const std::uint32_t* bits = copy.GetBits();
        const int width = copy.GetWidth(), height = copy.GetHeight();
        const std::vector<std::uint32_t> thumb = MakeThumbnail(bits, width, height);
        ImageLib::Image small(64, 64);
        std::memcpy(small.GetBits(), thumb.data(), thumb.size() * 4);
        ImageLib::SaveJpegFile(folder + "/" + format("thumb%04d.jpg", static_cast<int>(n)), small, 80);
        save_png(folder + "/" + format("img%04d.png", static_cast<int>(n)), bits, width, height);
    }
    RestartUpdateTimer();
}

void KitAppBase::UpdateStatsOverlay()
{
    // The overlay image is shared with the mouse page, and whichever page creates it first sets
    // its starting size.
    DeveloperOverlay& overlay = GetDeveloperOverlay();
    EnsureOverlayFont();
    const int line = mOverlayFont->GetHeight();
    if (!overlay.mImage) {
        overlay.mImage = new MemoryImage(this);
        overlay.mImage->Create(150, 8 * line + 32);
        overlay.mImage->SetTransparencyFlags(false, false);
        overlay.mImage->SetVolatile(true);
    }
    // The overlay is redrawn only when CountFrame reports a new one-second figure, so the text
    // changes about once a second.
    if (!overlay.CountFrame(overlay.mTimer.ElapsedMs()))
        return;
    MemoryImage* image = overlay.mImage;
    const std::vector<std::string> lines = StatsOverlayLines(*this, overlay.mFramesPerSecond);
    // At least 150 pixels wide, and wider when a line needs it (the memory figures grow).
    int width = 150;
    for (const std::string& text : lines)
        width = std::max(width, mOverlayFont->StringWidth(StringToWString(text)) + 4);
    // The image only grows: it is rebuilt wider when needed and never narrowed.
    if (image->GetWidth() < width) {
        image->Create(width, image->GetHeight());
        image->SetTransparencyFlags(false, false);
    }
    Graphics g(image);
    // The whole image is cleared to opaque black before the white text is drawn.
    g.SetColor(Color(0, 0, 0, 255));
    g.FillRect(0, 0, image->GetWidth(), image->GetHeight());
    g.SetFont(mOverlayFont);
    g.SetColor(Color(255, 255, 255, 255));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int y = mOverlayFont->GetAscent() + static_cast<int>(i) * line + (i > 0 ? 4 : 0);
        g.DrawString(StringToWString(lines[i]), 2, y);
    }
    image->BitsChanged();
}

void KitAppBase::UpdateMouseOverlay(int x, int y)
{
    DeveloperOverlay& overlay = GetDeveloperOverlay();
    EnsureOverlayFont();
    if (!overlay.mImage) {
        overlay.mImage = new MemoryImage(this);
        // A 50-pixel-wide image is made only when no overlay image exists yet; otherwise the
        // statistics image is reused.
        overlay.mImage->Create(50, mOverlayFont->GetHeight() + 4);
    }
    MemoryImage* image = overlay.mImage;
    Graphics g(image);
    g.SetColor(Color(0, 0, 0, 255));
    g.FillRect(0, 0, image->GetWidth(), image->GetHeight());
    g.SetFont(mOverlayFont);
    g.SetColor(Color(255, 255, 255, 255));
    g.DrawString(StringToWString(format("%d,%d", x, y)), 2, mOverlayFont->GetAscent());
    image->BitsChanged();
}

void KitAppBase::UpdateDemoOverlay() { EnsureOverlayFont(); }

// The font is created on first use and released by DeleteDeveloperOverlay.
Font& KitAppBase::EnsureOverlayFont()
{
    if (!mOverlayFont)
        mOverlayFont.reset(new SysFont(this, "Tahoma", 8, DEFAULT_CHARSET, false, false, false));
    return *mOverlayFont;
}

void KitAppBase::PrepareDeveloperOverlay()
{
    if (!mShowOverlay)
        return;
    // Page 0 shows statistics and page 1 the last mouse position, which needs the widget manager.
    if (mOverlayPage == 0)
        UpdateStatsOverlay();
    else if (mOverlayPage == 1 && mWidgetManager)
        UpdateMouseOverlay(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
    if (IsDemoPlaying())
        UpdateDemoOverlay();
}

void KitAppBase::DrawDeveloperOverlay()
{
    MemoryImage* image = GetDeveloperOverlay().mImage;
    Image* screen = mD3DInterface ? mD3DInterface->GetScreenImage() : nullptr;
    if (!mShowOverlay || !image || !screen)
        return;
    Graphics g(screen);
    // The overlay is placed 10 pixels in from the bottom-right corner of the window.
    g.DrawImage(image, mWidth - image->GetWidth() - 10, mHeight - image->GetHeight() - 10);
}

void KitAppBase::DeleteDeveloperOverlay()
{
    DeveloperOverlay& overlay = GetDeveloperOverlay();
    // The next overlay update recreates both the image and the font.
    delete overlay.mImage;
    overlay.mImage = nullptr;
    mOverlayFont.reset();
}

}  // namespace Kit
