#include "kit/app/cursors.h"

namespace Kit {

namespace {

// Rows 4 to 25 of the pictures ("." transparent, "#" black, "o" white); the other rows are
// transparent.
const char* const kHandRows[22] = {
    "...........##...................", "..........#oo#..................", "..........#oo#..................",
    "..........#oo#..................", "..........#oo#..................", "..........#oo###................",
    "..........#oo#oo###.............", "..........#oo#oo#oo##...........", "..........#oo#oo#oo#o#..........",
    "......###.#oo#oo#oo#oo#.........", "......#oo##oooooooo#oo#.........", "......#ooo#ooooooooooo#.........",
    "......##oo#ooooooooooo#.........", "........#o#ooooooooooo#.........", "........#ooooooooooooo#.........",
    ".........#oooooooooooo#.........", ".........#ooooooooooo#..........", "..........#oooooooooo#..........",
    "..........#oooooooooo#..........", "...........#oooooooo#...........", "...........#oooooooo#...........",
    "...........##########...........",
};

const char* const kDraggingRows[22] = {
    "...............##...............", "..............#oo###............", "............###oo#oo#...........",
    "...........#oo#oo#oo###.........", "...........#oo#oo#oo#oo#........", "...........#oo#oo#oo#oo#........",
    "...........#oo#oo#oo#oo#........", "...........#oo#oo#oo#oo#........", ".......##..#oo#oo#oo#oo#........",
    "......#oo#.#oo#oo#oo#oo#........", "......#ooo##ooooooooooo#........", ".......#ooo#ooooooooooo#........",
    ".......#ooooooooooooooo#........", "........#oooooooooooooo#........", ".........#ooooooooooooo#........",
    ".........#oooooooooooo#.........", "..........#ooooooooooo#.........", "...........#oooooooooo#.........",
    "............#oooooooo#..........", ".............#ooooooo#..........", ".............#ooooooo#..........",
    ".............#########..........",
};

CursorMasks masks_from_rows(const char* const (&rows)[22], int hot_x, int hot_y)
{
    CursorMasks m;
    m.hot_x = hot_x;
    m.hot_y = hot_y;
    m.and_mask.fill(0xFF);
    for (int r = 0; r < 22; ++r)
        for (int x = 0; x < 32; ++x) {
            const char c = rows[r][x];
            if (c == '.')
                continue;
            const std::size_t byte = static_cast<std::size_t>((r + 4) * 4 + x / 8);
            const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
            m.and_mask[byte] &= static_cast<std::uint8_t>(~bit);
            if (c == 'o')
                m.xor_mask[byte] |= bit;
        }
    return m;
}

}  // namespace

const CursorMasks& HandCursorMasks()
{
    static const CursorMasks masks = masks_from_rows(kHandRows, 11, 4);
    return masks;
}

const CursorMasks& DraggingCursorMasks()
{
    static const CursorMasks masks = masks_from_rows(kDraggingRows, 15, 10);
    return masks;
}

HCURSOR CreateCursorFromMasks(const CursorMasks& masks)
{
    return CreateCursor(nullptr, masks.hot_x, masks.hot_y, 32, 32, masks.and_mask.data(), masks.xor_mask.data());
}

HCURSOR CursorForKind(int kind, HCURSOR hand, HCURSOR dragging)
{
    switch (kind) {
    case CURSOR_HAND:
        return hand;
    case CURSOR_DRAGGING:
        return dragging;
    case CURSOR_TEXT:
        return LoadCursorA(nullptr, IDC_IBEAM);
    case CURSOR_CIRCLE_SLASH:
        return LoadCursorA(nullptr, IDC_NO);
    case CURSOR_SIZEALL:
        return LoadCursorA(nullptr, IDC_SIZEALL);
    case CURSOR_SIZENESW:
        return LoadCursorA(nullptr, IDC_SIZENESW);
    case CURSOR_SIZENS:
        return LoadCursorA(nullptr, IDC_SIZENS);
    case CURSOR_SIZENWSE:
        return LoadCursorA(nullptr, IDC_SIZENWSE);
    case CURSOR_SIZEWE:
        return LoadCursorA(nullptr, IDC_SIZEWE);
    case CURSOR_WAIT:
        return LoadCursorA(nullptr, IDC_WAIT);
    case CURSOR_NONE:
    case CURSOR_CUSTOM:
        return nullptr;
    default:
        return LoadCursorA(nullptr, IDC_ARROW);
    }
}

}  // namespace Kit
