/*
 * Places HUD tooltips in the free strips beside the board. Each live BoardArea registers itself in
 * a shared list, and board_area finds the area for a control by walking up its parents.
 * place_beside_board ranks the four strips and asks the shape callback for the tooltip's size,
 * first in its own shape and then as wide as the strip. It places the tooltip in the first strip
 * where it fits. keep_beside_board installs this as the tooltip's placement, so the place is
 * worked out afresh each time the tooltip shows.
 */
#include "petalines/controls/hud/beside_board.h"

#include "velto/kit/gui/tooltips/text_tooltip.h"
#include "velto/memory/vitality_informer.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace velto::petalines::hud {

namespace {

// Between the board and the strips, and between a tooltip and its control.
constexpr int tooltip_gap = 4;

// A function-local static exists before any BoardArea registers, whatever the order of static
// construction. It holds raw pointers, and each BoardArea takes itself out when destroyed.
std::vector<const BoardArea*>& board_areas()
{
    static std::vector<const BoardArea*> areas;
    return areas;
}

int right_edge(const Kit::Rect& r) { return r.mX + r.mWidth; }
int bottom_edge(const Kit::Rect& r) { return r.mY + r.mHeight; }

struct FreeStrip {
    Kit::Rect area;
    bool column = false;
};

// The tooltip's top left corner in the strip: centred on the control, above it, else below it,
// else as high as the strip lets it.
math::Point2<int> place_in_strip(const FreeStrip& strip, const Kit::Rect& control, const math::Dimensions2<int>& size)
{
    const Kit::Rect& s = strip.area;
    const int centred = control.mX + control.mWidth / 2 - size.width / 2;
    // The width is already known to fit the strip, so the clamp bounds are ordered. Example: a
    // strip from x 0 to 140, a control at 100 with width 40 and a tooltip 60 wide give centred 90,
    // clamped to the upper bound 80.
    const int x = std::clamp(centred, s.mX, right_edge(s) - size.width);
    const auto inside = [&](int y) { return y >= s.mY && y + size.height <= bottom_edge(s); };
    const int above = control.mY - tooltip_gap - size.height;
    const int below = bottom_edge(control) + tooltip_gap;
    if (inside(above))
        return {x, above};
    if (inside(below))
        return {x, below};
    // Neither above nor below fits, so the tooltip is pulled into the strip and may cover its
    // control.
    return {x, std::clamp(above, s.mY, bottom_edge(s) - size.height)};
}

}  // namespace

BoardArea::BoardArea(const Kit::Rect& area, const kit::Control& screen_root) : area_(area), root_(&screen_root)
{
    // The newest area sits at the back, and lookups search from the back, so the one made last
    // counts.
    board_areas().push_back(this);
}

BoardArea::~BoardArea()
{
    auto& areas = board_areas();
    // The erase-remove pattern removes every entry holding this pointer.
    areas.erase(std::remove(areas.begin(), areas.end(), this), areas.end());
}

std::optional<Kit::Rect> board_area(const kit::Control& control)
{
    const auto& areas = board_areas();
    // Walks from the control up through its parents. For each one it searches the areas newest
    // first, so the nearest registered root wins and, for the same root, the latest area.
    for (const kit::Control* up = &control; up; up = up->get_parent())
        for (auto it = areas.rbegin(); it != areas.rend(); ++it)
            if (&(*it)->screen_root() == up)
                return (*it)->area();
    return std::nullopt;
}

std::optional<math::Point2<int>> place_beside_board(const Kit::Rect& control, const Kit::Rect& board,
                                                    const Kit::Rect& screen, const TooltipShape& shape)
{
    // Each strip stands tooltip_gap pixels off the board. Example: a board {145, 50, 475, 495}
    // ends the left column at 141, starts the right one at 624, ends the top band at 46 and starts
    // the bottom band at 549.
    const int left_end = board.mX - tooltip_gap, right_start = right_edge(board) + tooltip_gap;
    const int top_end = board.mY - tooltip_gap, bottom_start = bottom_edge(board) + tooltip_gap;
    // The columns span the full screen height and the bands the full width, so they overlap at the
    // corners.
    const FreeStrip all[] = {
        {{screen.mX, screen.mY, left_end - screen.mX, screen.mHeight}, true},
        {{right_start, screen.mY, right_edge(screen) - right_start, screen.mHeight}, true},
        {{screen.mX, screen.mY, screen.mWidth, top_end - screen.mY}, false},
        {{screen.mX, bottom_start, screen.mWidth, bottom_edge(screen) - bottom_start}, false},
    };
    // The strips by the part of the control they hold, then by their distance from it, the columns
    // first where that is alike.
    using Key = std::tuple<long long, int, bool>;
    std::vector<std::pair<Key, const FreeStrip*>> strips;
    for (const FreeStrip& strip : all) {
        const Kit::Rect& s = strip.area;
        // A board that reaches a screen edge leaves an empty or negative strip there, and that
        // strip is skipped.
        if (s.mWidth <= 0 || s.mHeight <= 0)
            continue;
        const Kit::Rect held = s.Intersection(control);
        // Widened before multiplying so the product cannot overflow int.
        const long long held_area = static_cast<long long>(held.mWidth) * held.mHeight;
        // dx and dy are the gaps between strip and control along each axis, 0 where they overlap
        // on that axis. Their sum ranks the strips that hold none of the control.
        const int dx = std::max({0, s.mX - right_edge(control), control.mX - right_edge(s)});
        const int dy = std::max({0, s.mY - bottom_edge(control), control.mY - bottom_edge(s)});
        // The area is negated so the larger held area sorts first, and !column sorts columns
        // (false) before bands.
        strips.push_back({Key{-held_area, dx + dy, !strip.column}, &strip});
    }
    // A stable sort keeps full ties in the order of all: left, right, top, bottom.
    std::stable_sort(strips.begin(), strips.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, strip] : strips) {
        const Kit::Rect& s = strip->area;
        // Tries width 0 (the tooltip's own shape) and then the strip's width. A strip that fits
        // neither is passed over.
        for (const int width : {0, s.mWidth}) {
            const math::Dimensions2<int> size = shape(width);
            if (size.width <= s.mWidth && size.height <= s.mHeight)
                return place_in_strip(*strip, control, size);
        }
    }
    // The last try may have narrowed the tooltip, so it is given its own shape back before giving
    // up.
    shape(0);
    return std::nullopt;
}

void shape_text_tooltip(kit::Tooltip& tooltip, int width)
{
    auto* text = dynamic_cast<kit::TextTooltip*>(&tooltip);
    if (!text)
        return;
    // The wrap width is the width less both paddings, kept at least 1 so a narrow strip does not
    // turn into 0, which means the usual width. Example: width 200 with paddings 8 and 8 wraps at
    // 184.
    text->set_wrap_width(width > 0 ? std::max(1, width - tooltip.get_padding_left() - tooltip.get_padding_right()) : 0);
}

void keep_beside_board(const TooltipPtr& tooltip, kit::Control& control, const TooltipShaper& shaper)
{
    if (!tooltip)
        return;
    // The lambda keeps a vitality watcher of the control, so a tooltip shown after its control is
    // gone finds no board and uses the default placement.
    tooltip->set_placement([owner = &control, alive = VitalityWatcher(control),
                            shaper](kit::Tooltip& shown) -> std::optional<math::Point2<int>> {
        const std::optional<Kit::Rect> board = alive.is_alive() ? board_area(*owner) : std::nullopt;
        // With no board the tooltip is reshaped to its own form and left to stand at the pointer.
        if (!board) {
            shaper(shown, 0);
            return std::nullopt;
        }
        const math::Point2<int> at = owner->get_absolute_position();
        const math::Dimensions2<int> size = owner->get_dimensions();
        const math::Dimensions2<int> window = window_size();
        // The control's rect is in absolute coordinates, and the screen is the whole window from
        // the origin.
        return place_beside_board({at.x, at.y, size.width, size.height}, *board, {0, 0, window.width, window.height},
                                  [&](int width) {
                                      shaper(shown, width);
                                      return shown.get_dimensions();
                                  });
    });
}

void set_text_tooltip_beside_board(kit::Control& control, const std::wstring& text)
{
    const TooltipPtr tooltip = make_text_tooltip("root/tooltips/tooltip", text);
    keep_beside_board(tooltip, control);
    control.set_tooltip(tooltip);
}

}  // namespace velto::petalines::hud
