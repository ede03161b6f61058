#pragma once
// Draws attention to the last special cells of a clear level: once shown, it plays a short
// animation on every cell that still carries the overlay, waits, and plays again, for the rest of
// the level. It lies exactly over the board; a click on the board ends the wave and restarts the
// wait, and still reaches the board below. `HighlightWebControl` looks for web,
// `HighlightWeedControl` for weed.
#include "kit/graphics/graphics.h"
#include "petalines/cells/cell.h"
#include "petalines/controls/level_kinds/highlight_timer.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/spots/animation_spot.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>
#include <string>
#include <utility>

namespace velto::petalines {

class BoardManager;
class CellSkin;

class HighlightControl : public kit::Control {
public:
    // The level's board manager while a board plays, null otherwise.
    using BoardManagerOf = boost::function<BoardManager*()>;

    // Child of the parent, placed on the board area of the level's cell skin. The skin must
    // outlive it.
    HighlightControl(kit::Control* parent, CellSkin& skin, BoardManagerOf board_manager, std::int32_t overlay,
                     std::string animation_prefix);
    ~HighlightControl() override;

    void show(float seconds) { timer_.show(seconds); }
    bool is_shown() const { return timer_.is_shown(); }
    const HighlightTimer& timer() const { return timer_; }
    std::size_t running_spots() const { return spots_.size(); }

    void calculate(float dt);
    // One wave over the cells that carry the overlay now.
    void start();

    void test_event(kit::TestResult& result, const kit::events::Event& event) override;
    void process_event(kit::ProcessResult& result, const kit::events::Event& event) override;
    void on_draw(Kit::Graphics* g) override;

private:
    CellSkin* skin_;
    BoardManagerOf board_manager_;
    std::int32_t overlay_;
    std::string animation_prefix_;
    HighlightTimer timer_;
    std::list<boost::shared_ptr<kit::AnimationSpot>> spots_;
};

template <std::int32_t Overlay>
class BasicHighlightControl : public HighlightControl {
public:
    BasicHighlightControl(kit::Control* parent, CellSkin& skin, BoardManagerOf board_manager)
        : HighlightControl(parent, skin, std::move(board_manager), Overlay,
                           Overlay == overlay_web ? "root/web_highlight/t" : "root/weed_highlight/t")
    {}
};

using HighlightWebControl = BasicHighlightControl<overlay_web>;
using HighlightWeedControl = BasicHighlightControl<overlay_weed>;

}  // namespace velto::petalines
