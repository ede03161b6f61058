/*
 * Implements the board environment's lookups: a sound goes to the given sink, or to
 * play_game_sound without one, the cell geometry is read from the cell skin, and points pop-ups
 * come from the optional renderer.
 */
#include "petalines/controls/board_env.h"

#include "petalines/rules/cell_rules.h"
#include "petalines/view/cell_skin.h"

namespace velto::petalines {

void BoardEnv::play_sound(const std::string& key) const
{
    if (sounds)
        sounds(key);
    else
        play_game_sound(key);
}

math::Point2<int> BoardEnv::cell_position(const CellIndex& cell) const { return skin->cell_position(cell.x, cell.y); }

math::Point2<int> BoardEnv::cell_size() const
{
    const auto& size = skin->cell_size();
    return {size.width, size.height};
}

math::Point2<int> BoardEnv::board_origin() const { return skin->origin(); }

// Without a renderer this yields an empty image handle instead of calling an empty function.
Kit::ImagePtr BoardEnv::render_points(std::int32_t value) const { return points ? points(value) : Kit::ImagePtr(); }

}  // namespace velto::petalines
