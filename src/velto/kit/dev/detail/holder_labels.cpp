/*
 * Computes label boxes, text origins and baselines for a holder rectangle from the font's height,
 * its ascent and a measuring callback, without drawing anything.
 */
#include "velto/kit/dev/detail/holder_labels.h"

namespace velto::kit::detail {

std::vector<HolderLabel> holder_labels(int x, int y, int w, int h, const std::wstring& name, const LabelFont& font,
                                       int area_height)
{
    const int H = font.height;
    const int A = font.ascent;
    std::vector<HolderLabel> labels;

    // Above the rectangle, or just inside its top-left corner when it would leave the area.
    auto above = [&](std::wstring text, int box_x) {
        HolderLabel label;
        const int W = font.width(text, font.context);
        label.text = std::move(text);
        label.box_x = box_x;
        // The box, H+2 high, sits directly above the rectangle. For example, y=10 and H=12 give
        // box_y=-4, which is off the area, so the label moves inside to y+1=11.
        label.box_y = y - H - 2;
        if (label.box_y < 0) {
            label.box_x += 1;
            label.box_y = y + 1;
            label.inside = true;
        }
        label.box_width = W + 4;
        label.box_height = H + 2;
        label.baseline = label.inside ? y + A + 2 : y - 4;
        return label;
    };

    HolderLabel position = above(std::to_wstring(x) + L"; " + std::to_wstring(y), x);
    position.text_x = position.box_x + 2;
    const int position_end = position.box_x + position.box_width;
    labels.push_back(position);

    if (!name.empty()) {
        const int W = font.width(name, font.context);
        HolderLabel label = above(name, x + (w - W) / 2);
        // The name is centred over the rectangle's width but pushed right past the position
        // label's box, so the two never overlap.
        if (label.box_x <= position_end)
            label.box_x = position_end + 1;
        label.text_x = label.box_x + 2;
        labels.push_back(label);
    }

    HolderLabel size;
    size.text = std::to_wstring(w) + L" x " + std::to_wstring(h);
    const int W = font.width(size.text, font.context);
    size.box_width = W + 4;
    size.box_height = H + 2;
    size.text_x = x + w - W - 3;
    // The size label moves inside the bottom-right corner when its box would reach past the bottom
    // edge of the area.
    if (y + h + H + 2 > area_height) {
        size.box_x = x + w - W - 5;
        size.box_y = y + h - H - 3;
        size.baseline = y + h - 3;
        size.inside = true;
    } else {
        size.box_x = x + w - W - 4;
        size.box_y = y + h;
        size.baseline = y + h + A + 1;
    }
    labels.push_back(size);
    return labels;
}

}  // namespace velto::kit::detail
