// Bitmap-font descriptions: the input is a description file, loaded into a font whose every
// image is one small sheet, then measured and drawn at several sizes into a guarded target.
#include "fuzz_app.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/text/image_font.h"

#include <cstdlib>

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    fuzz::use_scratch_user_folder();
    fuzz::FuzzApp app;
    Kit::ImageFont font(&app, fuzz::write_input(data, size, "font.txt"));
    Kit::MemoryImage target(nullptr);
    target.Create(32, 16);
    font.AddTag("shadow");
    for (int points : {12, 16, 40, -3}) {
        font.SetPointSize(points);
        (void)font.StringWidth(L"abcd\u0161\u0400");
        Kit::Graphics g(&target);
        font.DrawString(&g, 3, 8, L"abcdba\u0462", Kit::Color(), g.mClipRect);
        // The word past the pixels is the image's guard: drawing never reaches it.
        if (target.GetBits()[32 * 16] != Kit::kBitsGuardWord)
            std::abort();
    }
    return 0;
}
