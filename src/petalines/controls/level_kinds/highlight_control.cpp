/*
 * Runs waves of animation over the board cells that carry one overlay. HighlightTimer decides when
 * a wave starts, and start() fills `spots_` with one animation per matching cell. calculate
 * advances the spots and starts the next wave only once the list is empty. A select or context
 * press clears the wave and restarts the wait.
 */
#include "petalines/controls/level_kinds/highlight_control.h"

#include "kit/util/random.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/controls/board_env.h"
#include "petalines/view/cell_skin.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/input/cursor_events.h"

#include <boost/make_shared.hpp>

#include <utility>

namespace velto::petalines {

HighlightControl::HighlightControl(kit::Control* parent, CellSkin& skin, BoardManagerOf board_manager,
                                   std::int32_t overlay, std::string animation_prefix)
    : Control(parent, std::string(), kit::lang_property_manager_id),
      skin_(&skin),
      board_manager_(std::move(board_manager)),
      overlay_(overlay),
      animation_prefix_(std::move(animation_prefix))
{
    // Takes the board area's origin and reference size from the cell skin, so spot positions given
    // in board coordinates land on their cells.
    set_position(skin.origin());
    set_dimensions(skin.reference_size());
}

HighlightControl::~HighlightControl() { spots_.clear(); }

void HighlightControl::calculate(float dt)
{
    // Does nothing before show, so no wave starts until then.
    if (!timer_.is_shown())
        return;
    if (spots_.empty()) {
        // When wait returns true it resets the countdown, so the next wave comes one period after
        // this list empties.
        if (timer_.wait(dt))
            start();
        return;
    }
    for (auto at = spots_.begin(); at != spots_.end();) {
        if ((*at)->is_playing())
            (*at)->calculate(dt);
        // Checked again after advancing, so a spot that finishes this frame is dropped in the same
        // frame.
        if ((*at)->is_playing())
            ++at;
        else
            at = spots_.erase(at);
    }
    mark_dirty();
}

void HighlightControl::start()
{
    BoardManager* manager = board_manager_ ? board_manager_() : nullptr;
    // Only a game board manager offers cell views; any other manager gets no spots, but the sound
    // below still plays.
    auto* game_manager = dynamic_cast<GameBoardManager*>(manager);
    if (game_manager) {
        CellViewGrid& views = game_manager->cell_views();
        CellSkin& skin = *skin_;
        const CellGrid& board = manager->grid();
        for (std::int32_t y = 0; y < board.height(); ++y)
            for (std::int32_t x = 0; x < board.width(); ++x) {
                CellView& view = views.at(x, y);
                if (!view.cell() || view.cell()->overlay() != overlay_)
                    continue;
                auto spot = boost::make_shared<kit::AnimationSpot>();
                // Picks one of four animations, numbered 0 to 3, after the prefix.
                kit::AnimationSpot::load(*spot, animation_prefix_ + std::to_string(Kit::Rand() % 4));
                spot->play();
                const Kit::ImagePtr picture = skin.cell_image(*view.cell());
                const int picture_width = picture ? picture->GetWidth() : 0;
                const int picture_height = picture ? picture->GetHeight() : 0;
                const auto size = spot->get_animation_dimensions();
                // Centres the animation on the cell's picture; a cell without a picture has the
                // animation centred on its top-left corner.
                spot->set_position({view.position().x + picture_width / 2 - size.width / 2,
                                    view.position().y + picture_height / 2 - size.height / 2});
                spot->play();
                spots_.push_back(spot);
            }
    }
    if (manager)
        manager->play_sound("/board/highlight_cells");
    else
        play_game_sound("/board/highlight_cells");
}

void HighlightControl::test_event(kit::TestResult& result, const kit::events::Event& event)
{
    // Claims only select and context presses, so these are the only events that reach
    // process_event.
    if (dynamic_cast<const kit::SelectPressEvent*>(&event) || dynamic_cast<const kit::ContextPressEvent*>(&event))
        result.set(1);
}

void HighlightControl::process_event(kit::ProcessResult& /*result*/, const kit::events::Event& /*event*/)
{
    // Left unanswered, so the press still reaches the board below.
    spots_.clear();
    timer_.restart();
}

void HighlightControl::on_draw(Kit::Graphics* g)
{
    for (const auto& spot : spots_)
        spot->draw(g);
}

}  // namespace velto::petalines
