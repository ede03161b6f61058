#pragma once
// The developer statistics overlay (F3): its process-wide state, the text of its statistics page
// and the texture figures of the "Video Stats" report and the image dump.
#include "kit/util/precision_timer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kit {

class KitAppBase;
class MemoryImage;

struct DeveloperOverlay {
    // The page's image, made by the first page drawn and kept (both pages draw into it).
    MemoryImage* mImage = nullptr;
    int mFrameCount = 0;
    int mFramesPerSecond = 0;
    bool mReset = false;
    PrecisionTimer mTimer;

    // Showing the overlay starts the count over: the next frame redraws with 0 frames per second.
    void Restart();
    // Counts a drawn frame; true when the page is to be redrawn: at least a second has passed
    // since the last redraw (elapsed_ms, the timer's reading) or a restart was asked. The frames
    // per second are then brought up to date and the timer restarts.
    bool CountFrame(double elapsed_ms);
};

DeveloperOverlay& GetDeveloperOverlay();

// The statistics page, one text per line.
std::vector<std::string> StatsOverlayLines(KitAppBase& app, int frames_per_second);

// The renderer's texture record of an image: its pixel-format type (1 A8R8G8B8, 2 A4R4G4B4,
// 4 R5G6B5, 8 Palette8) and its bytes; false when the image has no texture. The renderer, which
// owns the record's layout, installs the reader; without one no image has a texture.
using TextureStatsReader = bool (*)(MemoryImage* image, int* format, std::int64_t* bytes);
void SetTextureStatsReader(TextureStatsReader reader);
bool GetTextureStats(MemoryImage* image, int* format, std::int64_t* bytes);

// The 64 x 64 thumbnail of a width x height picture: pixel (x, y) is taken from column
// trunc((x + 0.5) * width) / 64 and row trunc((y + 0.5) * height) / 64.
std::vector<std::uint32_t> MakeThumbnail(const std::uint32_t* bits, int width, int height);

// The number of the next "image<n>.png" in the folder (ending with "/"): one above the largest.
int NextScreenshotNumber(const std::string& folder);

}  // namespace Kit
