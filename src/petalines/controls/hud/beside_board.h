#pragma once
// The HUD's tooltips stand clear of the board, where they hide no cell. The free strips of the
// screen beside the board are the columns left and right of it and the bands above and below it,
// a few pixels off it. A tooltip goes to the strip that holds the most of its control (a column
// where a band holds as much), or else to the nearest one it fits in: in its own shape when that
// fits, else no wider than the strip (a text wraps at its width, a picture stands above its text).
// In the strip it is centred on its control, above it where there is room, else below it, else as
// high as the strip lets it.
//
// The board's area is the one a level registers for the screen its board shows on; on another
// screen, or when no strip holds the tooltip, it stands at the pointer as any tooltip does.
//
//   hud::BoardArea area({145, 50, 475, 495}, root);      // while the level's screen shows
//   hud::set_text_tooltip_beside_board(area, text);      // a text tooltip
//   hud::keep_beside_board(tooltip, slot, shaper);       // any other, with a shaper of its own
#include "kit/graphics/rect.h"
#include "petalines/controls/hud/hud_services.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <boost/function.hpp>

#include <optional>

namespace velto::petalines::hud {

// The board's area on the screen whose root control is given, while this lives; the one made
// last counts.
class BoardArea {
public:
    BoardArea(const Kit::Rect& area, const kit::Control& screen_root);
    ~BoardArea();
    BoardArea(const BoardArea&) = delete;
    BoardArea& operator=(const BoardArea&) = delete;

    const Kit::Rect& area() const { return area_; }
    const kit::Control& screen_root() const { return *root_; }

private:
    Kit::Rect area_;
    const kit::Control* root_;
};

// The board's area on the screen the control is on (the root given is the control or one of its
// parents); none without a board there.
std::optional<Kit::Rect> board_area(const kit::Control& control);

// Gives the tooltip its own shape (width 0) or makes it no wider than the width, and returns its
// size.
using TooltipShape = boost::function<math::Dimensions2<int>(int width)>;

// The place of a tooltip for the control, clear of the board (see the top of the file); all in
// screen coordinates. None when the tooltip fits no strip: it is then left in its own shape.
std::optional<math::Point2<int>> place_beside_board(const Kit::Rect& control, const Kit::Rect& board,
                                                    const Kit::Rect& screen, const TooltipShape& shape);

// Shapes a tooltip: its own shape for 0, else no wider than the width.
using TooltipShaper = boost::function<void(kit::Tooltip& tooltip, int width)>;
// A text tooltip wraps at the width less its paddings (at its usual width for 0); another
// tooltip is left as it is.
void shape_text_tooltip(kit::Tooltip& tooltip, int width);

// Whenever the tooltip shows, it takes the shape and the place that keep it beside the board,
// next to the control as it stands then. Nothing for no tooltip.
void keep_beside_board(const TooltipPtr& tooltip, kit::Control& control,
                       const TooltipShaper& shaper = shape_text_tooltip);
// Gives the control a text tooltip in the game's tooltip style, kept beside the board.
void set_text_tooltip_beside_board(kit::Control& control, const std::wstring& text);

}  // namespace velto::petalines::hud
