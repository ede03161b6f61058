#pragma once
// Where the live editing overlay puts the three labels of the holder under the pointer: its
// position and its name above the rectangle and its size below it, each moved into the
// rectangle when it does not fit inside the application area.
#include <string>
#include <vector>

namespace velto::kit::detail {

struct HolderLabel {
    std::wstring text;
    int box_x = 0, box_y = 0, box_width = 0, box_height = 0;
    int text_x = 0, baseline = 0;
    bool inside = false;
};

struct LabelFont {
    int height = 0;
    int ascent = 0;
    // Width of a text in pixels.
    int (*width)(const std::wstring& text, void* context) = nullptr;
    void* context = nullptr;
};

// The rectangle (x, y, w, h) of a holder whose path ends in `name` (the part after the last "/";
// no name label when empty), in an application area `area_height` pixels high.
std::vector<HolderLabel> holder_labels(int x, int y, int w, int h, const std::wstring& name, const LabelFont& font,
                                       int area_height);

}  // namespace velto::kit::detail
