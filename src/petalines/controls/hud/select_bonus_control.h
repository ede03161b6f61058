#pragma once
// The bonus bar: one button per bonus kind the game owns, in id order, each with the bonus's
// picture and the number owned. A click on a cell bonus arms it on the board control; a click on
// an instant bonus uses it at once when the board is at rest. Each use takes one bonus off the
// inventory and builds the buttons anew. With the last bonus gone the bar plays its sound and
// slides out to the right at 100 pixels a second; once off the window it reports itself removed.
// It does not notice bonuses added after it was built.
#include "velto/kit/gui/control.h"

#include <memory>
#include <string>

namespace velto::petalines {

class BoardControl;
class BoardManager;
class BonusInventory;

// No cell that holds something (every kind but the empty one) has a busy view.
bool is_board_idle(BoardManager& manager);

class SelectBonusControl : public kit::Control {
public:
    SelectBonusControl(kit::Control* parent, const std::string& skin_path, BonusInventory& inventory,
                       BoardControl* board_control);
    // Disarms a bonus of this bar still waiting on the board control.
    ~SelectBonusControl() override;

    // The slide-out step; the level calls it on every update.
    void calculate(float dt);
    bool is_removed() const;
    bool is_sliding_out() const;
    // The buttons now shown, in inventory order.
    std::size_t button_count() const;
    kit::Control& button(std::size_t index) const;
    // The number a button shows.
    const std::string& button_count_text(std::size_t index) const;
    // What a button's completion does: one of its bonus fewer, then the buttons anew. An index
    // beyond the buttons throws std::out_of_range and changes nothing.
    void on_bonus_used(std::size_t index);

    void test_event(kit::TestResult& result, const kit::events::Event& event) override;
    void process_event(kit::ProcessResult& result, const kit::events::Event& event) override;
    void on_draw(Kit::Graphics* g) override;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
