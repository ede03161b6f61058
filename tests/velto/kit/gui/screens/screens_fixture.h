#pragma once
// The GUI application in a temporary program folder with a fixed 0.5 s step and an 800 x 600
// window, and small files the screens load: PNG images and resource manifests.
#include "imagelib/image.h"
#include "imagelib/image_lib.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "velto/kit/app/app_fixture.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace screens_test {

class ScreensTest : public app_fixture::AppTest {
protected:
    ScreensTest()
    {
        write_app_config("dt=\"0.5\" dt_fixed=\"true\" allow_sleep=\"false\"");
        app.mWidth = 800;
        app.mHeight = 600;
        app.Init();
    }

    // A width x height PNG of one colour (0xAARRGGBB) in the program folder.
    void write_png(const std::string& name, int width, int height, std::uint32_t colour) const
    {
        std::filesystem::create_directories(std::filesystem::path(program_file(name)).parent_path());
        ImageLib::Image image(width, height);
        std::fill(image.GetBits(), image.GetBits() + width * height, colour);
        ASSERT_TRUE(ImageLib::SavePngFile(program_file(name), image));
    }

    app_fixture::TestApp app;
};

// An 800 x 600 picture filled with one colour, to draw on.
inline void fill_canvas(Kit::MemoryImage& canvas, std::uint32_t colour)
{
    canvas.Create(800, 600);
    std::fill(canvas.GetBits(), canvas.GetBits() + 800 * 600, colour);
    canvas.BitsChanged();
}

inline std::uint32_t pixel(Kit::MemoryImage& canvas, int x, int y)
{
    return canvas.GetBits()[y * canvas.GetWidth() + x];
}

// Channel by channel within 3 of each other (blending rounds).
inline bool near_colour(std::uint32_t a, std::uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        if (ca - cb > 3 || cb - ca > 3)
            return false;
    }
    return true;
}

}  // namespace screens_test
