#pragma once
// The cell skin: the board geometry (cell size, gap, origin and reference size of the board area)
// and every cell image (flowers by kind and health, grass, overlays, selection markers), read from
// the current skin once when a level is built and then served by kind, health, overlay and
// direction.
//
// The board is a grid of offset rows: every odd row is shifted right by half a cell, so each cell
// touches two cells above and two below.
#include "kit/graphics/image.h"
#include "petalines/cells/cell.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <memory>
#include <string>

namespace velto::petalines {

class CellSkin {
public:
    CellSkin();
    ~CellSkin();
    CellSkin(const CellSkin&) = delete;
    CellSkin& operator=(const CellSkin&) = delete;

    // Reads the geometry and the images of the flower set and the size set from the current skin
    // ("root/cell_skin/<size set>/..." and "root/cell_skin/<flower set>/..."); origin and reference
    // size are kept as given. A missing image throws the skin's "Image resource not found: <key>"
    // and leaves the skin as it was; a pair the skin lacks reads as (0, 0).
    void load(const std::string& flower_set, const std::string& size_set, const math::Point2<int>& origin,
              const math::Dimensions2<int>& reference_size);
    // Releases the images. Every other call needs a loaded skin: without one it throws
    // std::logic_error.
    void destroy_data();
    bool is_loaded() const { return impl_ != nullptr; }

    // Where the board area lies on the game screen; board-view coordinates are relative to it.
    const math::Point2<int>& origin() const;
    const math::Dimensions2<int>& reference_size() const;
    const math::Dimensions2<int>& cell_size() const;
    const math::Point2<int>& cell_gap() const;
    int half_cell_width() const;
    // Top-left of the cell in column x, row y, relative to the origin.
    math::Point2<int> cell_position(int x, int y) const;

    // Direction 0 is the upward triangle's marker, 1 the downward one's; any other direction has
    // no image, and its offset throws the text "Unknown selection dir".
    Kit::ImagePtr selection_image(int direction) const;
    const math::Point2<int>& selection_offset(int direction) const;
    Kit::ImagePtr bonus_selection_image(int direction, const std::string& bonus_id) const;

    Kit::ImagePtr weed_image() const;
    Kit::ImagePtr web_image() const;
    Kit::ImagePtr ice_image() const;
    Kit::ImagePtr butterfly_image() const;

    // Empty for a pair the skin does not have: kinds other than the flowers and grass, grass in
    // any health but healthy.
    Kit::ImagePtr flower_image(CellType kind, int health) const;
    Kit::ImagePtr cell_image(const Cell& cell) const;
    // The silhouette drawn over a selected sick cell: translucent red for an ill flower,
    // half-transparent black for a dead one, empty for a healthy one. Made once per kind and
    // health, from the flower pixels of alpha 128 and more.
    Kit::ImagePtr highlight_image(const Cell& cell);

private:
    struct _Impl_;
    _Impl_& data() const;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
