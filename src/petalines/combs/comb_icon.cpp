/*
 * Turns a comb's icon model into an image. The skin positions each cell, and the cells are drawn
 * onto a canvas whose size comes from the model's right and bottom cells. The canvas is then
 * stretched by the skin scale into the returned icon. The skin's icon scale is cached in a
 * function-local static on the first call made while a skin exists.
 */
#include "petalines/combs/comb_icon.h"

#include "kit/graphics/graphics.h"
#include "velto/kit/gui/skin/skin.h"

#include <algorithm>

namespace velto::petalines {

namespace {

CombIcon transparent_image(std::int32_t width, std::int32_t height)
{
    auto image = boost::shared_ptr<Kit::MemoryImage>(new Kit::MemoryImage());
    // Negative sizes are clamped to 0 before the image is created and cleared.
    image->Create(std::max(width, 0), std::max(height, 0));
    image->Clear();
    return image;
}

float comb_icon_scale_cached()
{
    // This is initialised once, so a later change of skin is not seen.
    static const float scale = read_comb_icon_scale(*kit::skin());
    return scale;
}

}  // namespace

float read_comb_icon_scale(kit::Skin& skin) { return skin.float_value("root/combs", "scale"); }

// The cache is only touched while a skin exists, so a call made before then returns 1 without
// fixing the cached value.
float comb_icon_scale() { return kit::skin() ? comb_icon_scale_cached() : 1.0f; }

CombIcon render_comb_icon(const CombIconModel& model, const CellType* kinds, const CombIconSkin& skin)
{
    struct Placed {
        Kit::ImagePtr image;
        std::int32_t x;
        std::int32_t y;
    };
    std::vector<Placed> placed;
    for (const CombIconModel::ModelCell& cell : model.cells) {
        auto [x, y] = skin.cell_position(cell.x, cell.y);
        if (model.shift_left)
            x -= skin.half_cell_width;
        placed.push_back({skin.flower_image(kinds[cell.kind_slot]), x, y});
    }
    auto width_of = [](const Kit::ImagePtr& image) { return image ? image->GetWidth() : 0; };
    auto height_of = [](const Kit::ImagePtr& image) { return image ? image->GetHeight() : 0; };
    // `right_cell` and `bottom_cell` must index `cells`; otherwise `at()` throws
    // std::out_of_range.
    const Placed& right = placed.at(model.right_cell);
    const Placed& bottom = placed.at(model.bottom_cell);
    // A cell with no image adds nothing to the width or height.
    const std::int32_t canvas_width = right.x + width_of(right.image);
    const std::int32_t canvas_height = bottom.y + height_of(bottom.image);

    const CombIcon canvas = transparent_image(canvas_width, canvas_height);
    {
        Kit::Graphics graphics(canvas.get());
        for (const Placed& cell : placed)
            if (cell.image)
                graphics.DrawImage(cell.image, cell.x, cell.y);
    }
    // Adding 0.5 rounds to the nearest pixel: a scale of 0.5 and a width of 75 give 38.
    const CombIcon icon = transparent_image(static_cast<std::int32_t>(skin.scale * canvas_width + 0.5f),
                                            static_cast<std::int32_t>(skin.scale * canvas_height + 0.5f));
    // With a zero-sized source or target nothing is stretched, and the icon stays blank.
    if (icon->GetWidth() > 0 && icon->GetHeight() > 0 && canvas->GetWidth() > 0 && canvas->GetHeight() > 0) {
        Kit::Graphics graphics(icon.get());
        graphics.DrawImage(canvas.get(), 0, 0, icon->GetWidth(), icon->GetHeight());
    }
    return icon;
}

}  // namespace velto::petalines
