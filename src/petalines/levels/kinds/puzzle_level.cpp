/*
 * Runs the puzzle mode. Every triangle rotation sets `moved_`. The next `is_goal_reached` clears
 * the flag and compares the board with the puzzle map. On a match it scores points for the turns
 * taken and hides the sample control. The sample control also anchors the one-time tutorial hint,
 * which waits until the board has slid to the skin origin.
 */
#include "petalines/levels/kinds/puzzle_level.h"

#include "petalines/cells/cell_grid.h"
#include "petalines/controls/hud/puzzle_sample_control.h"
#include "petalines/desc/level_desc.h"
#include "petalines/io/record_io.h"
#include "petalines/levels/kinds/puzzle_points.h"
#include "petalines/stats/game_stat.h"
#include "petalines/users/user.h"

#include <algorithm>
#include <utility>

namespace velto::petalines {

// Sizes are multiplied in `size_t`, with negative sizes counted as 0, so the product cannot go
// negative.
bool is_puzzle_solved(const CellGrid& grid, const BoardDesc& map)
{
    const std::size_t positions = static_cast<std::size_t>(std::max(grid.width(), 0)) *
                                  static_cast<std::size_t>(std::max(grid.height(), 0));
    // A grid read from a saved game may keep sizes without its cells (a cleared grid, or 0 x 2^31
    // from a damaged one): the walk goes over the cells there are, never over rows alone.
    if (map.cells.size() < positions || grid.cells().size() < positions)
        return false;
    for (std::size_t i = 0; i < positions; ++i) {
        const Cell& cell = grid.cells()[i];
        // Cells with flags 0 are not board cells and are skipped. A cell of kind 2 needs the map
        // value 3.
        if (cell.flags() != 0 && map.cells[i] != cell.kind() + 1)
            return false;
    }
    return true;
}

// `puzzle_map_` points into `desc`, so the description must outlive the level.
PuzzleLevel::PuzzleLevel(LevelGame* game, const LevelDesc& desc, const KindServices& services,
                         std::string levels_document)
    : Level(game, desc),
      services_(services),
      puzzle_map_(&desc.puzzle_map),
      generator_(desc),
      initer_(desc, generator_),
      levels_document_(std::move(levels_document))
{
    cell_skin_.load(desc.petalines_set, desc.skin_size_set, desc.board.position,
                    {desc.board.dimensions.x, desc.board.dimensions.y});
}

PuzzleLevel::~PuzzleLevel() = default;

void PuzzleLevel::make_kind_controls(kit::Control& root)
{
    sample_control_ = std::make_unique<PuzzleSampleControl>("root/puzzle_sample_control", puzzle_map_, &cell_skin_);
    root.add_child(sample_control_.get());
}

void PuzzleLevel::destroy_kind_controls() { sample_control_.reset(); }

// The base's tutorial comes first.
ScreenPtr PuzzleLevel::make_tutorial_screen(HintSession& session)
{
    if (ScreenPtr screen = Level::make_tutorial_screen(session))
        return screen;
    // The puzzle hint is considered only after the board has slid in, meaning its x equals the
    // skin origin.
    if (hint_considered_ || !board_control_ || !sample_control_ ||
        board_control_->get_position().x != cell_skin_.origin().x)
        return {};
    // Set before the user's flag is checked, so the hint is considered at most once per level.
    hint_considered_ = true;
    if (session.current_user().has_flag("puzzle_tutorial"))
        return {};
    const math::Point2<int> at = sample_control_->get_absolute_position();
    HintRequest hint;
    hint.flag = "puzzle_tutorial";
    hint.text_path = "root/tutorial/@puzzle";
    // The hint points 20 pixels inside the sample's left edge, at its vertical middle.
    hint.point = {at.x + 20, at.y + sample_control_->get_dimensions().height / 2};
    hint.holes = {{std::string(), sample_control_.get(), at}};
    return session.make_hint_screen(hint);
}

void PuzzleLevel::on_cell_moved(BoardManager& /*manager*/, const CellIndex& /*cell*/) { moved_ = true; }

void PuzzleLevel::init_board() { initer_.init(board_); }

// `moved_` starts true, so the board is checked once even before the first rotation.
bool PuzzleLevel::is_goal_reached()
{
    if (!moved_)
        return false;
    // Cleared so the board is scanned only once per rotation.
    moved_ = false;
    if (!is_puzzle_solved(board_, *puzzle_map_))
        return false;
    const std::int32_t points = puzzle_points_for_turns(level_stat_.turns(), levels_document_);
    level_stat_.add_points(points);
    if (services_.game_stat)
        services_.game_stat->add_points(points);
    if (sample_control_)
        sample_control_->hide();
    return true;
}

// The order must match `load`.
void PuzzleLevel::save(io::OStream& out)
{
    write_record_version(out);
    Level::save(out);
    generator_.save(out);
}

void PuzzleLevel::load(io::IStream& in)
{
    read_record_version(in);
    Level::load(in);
    generator_.load(in);
}

}  // namespace velto::petalines
