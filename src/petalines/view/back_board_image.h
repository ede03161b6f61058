#pragma once
// The background behind the board's flowers, composed once per level: every board position gets
// a soft border with its shadow and a centre piece on top, both from one of four artistic
// variants chosen at random.
namespace Kit {
class MemoryImage;
}

namespace velto::petalines {

class CellGrid;
class CellSkin;

// Composes the background into the target, which already has the board control's size. The
// pieces "root/border_and_shadow_<v>" and "root/center_<v>" of the current skin are placed 5 px
// left of and above each cell of the board (origin + cell position); the borders of neighbouring
// cells merge by keeping the more opaque pixel, then the centres are drawn over them. A missing
// piece throws the skin's "Image resource not found: <key>".
void build_back_board_image(Kit::MemoryImage& target, const CellGrid& cells, const CellSkin& cell_skin);

// Copies the source to (x, y) of the destination, each pixel only where its alpha is greater than
// the alpha of the destination pixel it would replace (ties keep the destination). The parts of
// the source outside the destination are left out.
void blit_max_alpha(Kit::MemoryImage& destination, Kit::MemoryImage& source, int x, int y);

}  // namespace velto::petalines
