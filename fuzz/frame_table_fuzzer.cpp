// Frame tables ("_anim.dat"): the input is a table, read as the skin reads it; every frame is
// drawn, plain and mirrored, from its rectangle of a small sheet at its offset into a guarded
// target, and a table read is written and read back to the same frames.
#include "fuzz_support.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "velto/kit/resources/animation_data.h"

#include <cstdlib>

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    using velto::kit::AnimationOptimizedData;
    AnimationOptimizedData table;
    if (!table.load(fuzz::write_input(data, size, "input_anim.dat")))
        return 0;

    Kit::MemoryImage sheet(nullptr);
    sheet.Create(64, 32);
    Kit::MemoryImage target(nullptr);
    target.Create(48, 40);
    Kit::Graphics g(&target);
    const int frames = table.frame_count();
    for (int i = 0; i < frames && i < 64; ++i) {
        const velto::kit::AnimationFrame& f = table.frame(static_cast<unsigned>(i));
        const Kit::Rect source(f.left, f.top, f.right - f.left, f.bottom - f.top);
        // Placed as a spot places it: mirrored frames count their offset from the right.
        const int mirrored_x = table.frame_size().width - source.mWidth - f.offset_x;
        g.DrawImageMirror(&sheet, f.offset_x, f.offset_y, source, false);
        g.DrawImageMirror(&sheet, mirrored_x, f.offset_y, source, true);
        g.DrawImageMirror(&sheet, Kit::Rect(f.offset_x, f.offset_y, 20, 12), source, true);
        if (target.GetBits()[48 * 40] != Kit::kBitsGuardWord)
            std::abort();
    }

    const std::string copy = (fuzz::scratch_folder() / "copy_anim.dat").string();
    AnimationOptimizedData again;
    if (!table.save(copy) || !again.load(copy) || again.frame_count() != frames ||
        !(again.frame_size() == table.frame_size()))
        std::abort();
    for (int i = 0; i < frames; ++i)
        if (!(again.frame(static_cast<unsigned>(i)) == table.frame(static_cast<unsigned>(i))))
            std::abort();
    return 0;
}
