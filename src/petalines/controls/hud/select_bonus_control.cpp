/*
 * Shows the bonus inventory as a bar of buttons and applies a bonus when one is clicked.
 * _Impl_::rebuild creates one BonusControl_ per inventory item, placed by the skin slots "b0",
 * "b1" and on. Each button carries a completion bound to its index. A button either arms its bonus
 * on the board control or uses it and queues the completion through an ActionController. The
 * completion lands in on_bonus_used, which takes one bonus off the inventory and rebuilds. The
 * buttons track hover within their own target rectangles to switch the cursor kind. The bar only
 * resets the cursor when the pointer leaves it.
 */
#include "petalines/controls/hud/select_bonus_control.h"

#include "kit/graphics/graphics.h"
#include "petalines/board/board_level.h"
#include "petalines/board/board_manager.h"
#include "petalines/bonuses/bonus_inventory.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/controls/board_control.h"
#include "petalines/controls/hud/hud_services.h"
#include "petalines/controls/hud/picture_tooltip.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/bind/bind.hpp>
#include <boost/function.hpp>
#include <boost/make_shared.hpp>

#include <stdexcept>
#include <vector>

namespace velto::petalines {

namespace {

// Runs an action at the first level update after it was queued, so that the button that queued
// it may be destroyed by it.
class ActionController : public Controller {
public:
    explicit ActionController(boost::function<void()> action) : action_(std::move(action)) {}

    void update(float /*dt*/) override
    {
        action_();
        finish();
    }

private:
    boost::function<void()> action_;
};

// The click and hover area of a button, in application coordinates.
struct Target {
    int left = 0, top = 0, right = 0, bottom = 0;

    // The test is half-open: left 10 and right 60 contain x 10 through 59, but not x 60.
    bool contains(const math::Point2<int>& p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
};

class BonusControl_ : public kit::Control {
public:
    BonusControl_(SelectBonusControl* bar, const BonusInventory::Entry* entry, BoardControl* board_control,
                  const Target& target, boost::function<void()> completion)
        : kit::Control(bar, "", ""),
          bar_(bar),
          entry_(entry),
          bonus_(entry->bonus),
          board_control_(board_control),
          completion_(std::move(completion)),
          image_(kit::skin()->image("root/bonuses/select/" + entry->bonus->id())),
          font_(kit::skin()->font("root/bonuses/select/font")),
          count_text_(std::to_string(entry->count)),
          target_(target)
    {
        // The width is the count text plus the image; for example "12" at 14 pixels beside a
        // 48-pixel image gives 62. rebuild replaces this size with the skin's size right after
        // construction.
        set_dimensions({font_->StringWidth(wide_count_()) + image_->GetWidth(), image_->GetHeight()});
    }

    const std::string& count_text() const { return count_text_; }
    // The button's own reference: the entry may be gone when the completion runs.
    const BonusPtr& bonus() const { return bonus_; }

    boost::shared_ptr<kit::Tooltip> get_tooltip() override
    {
        // The tooltip exists only while the cursor is inside the target. It is built anew on each
        // call, with the skin's "@bonus_desc_<id>" text.
        if (!hovered_)
            return kit::Control::get_tooltip();
        return hud::make_picture_tooltip(*this, image_, 1.0f,
                                         kit::skin()->text("root/tooltips/@bonus_desc_" + entry_->bonus->id()));
    }

    void test_event(kit::TestResult& result, const kit::events::Event& event) override
    {
        // Every cursor event is claimed wherever it falls; process_event then filters by the
        // target rectangle.
        if (dynamic_cast<const kit::events::CursorEvent*>(&event))
            result.set(1);
    }

    void process_event(kit::ProcessResult& result, const kit::events::Event& event) override
    {
        // An event that is already consumed is ignored entirely, hover tracking included.
        if (event.is_consumed())
            return;
        // Position events only update the hover state. Entering the target sets cursor kind 1 and
        // leaving sets kind 0, each once per change, and handling returns here.
        if (const auto* moved = dynamic_cast<const kit::PositionEvent*>(&event)) {
            const bool inside = target_.contains(moved->get_position());
            if (inside && !hovered_) {
                hovered_ = true;
                hud::set_cursor_kind(1);
            } else if (!inside && hovered_) {
                hovered_ = false;
                hud::set_cursor_kind(0);
            }
            return;
        }
        const auto* press = dynamic_cast<const kit::SelectPressEvent*>(&event);
        // A press outside the target rectangle is left unmarked.
        if (!press || !target_.contains(press->get_position()))
            return;
        // The press is marked handled before the checks below. So a press refused because the
        // board is busy, or because the use fails, still counts as handled.
        result.set(1);
        const BonusPtr& bonus = bonus_;
        // A non-instant bonus is handed to the board control with the completion and this bar as
        // its owner. The inventory changes only when that completion runs.
        if (!bonus->is_instant()) {
            board_control_->arm_bonus(bonus, completion_, bar_);
            return;
        }
        BoardManager& manager = board_control_->board_manager();
        // An instant bonus waits for an idle board; a press while any occupied cell is busy does
        // nothing.
        if (!is_board_idle(manager))
            return;
        // A use that returns false leaves the inventory and the buttons untouched.
        if (!bonus->use(manager, {}))
            return;
        // The completion is queued rather than called here. It rebuilds the buttons, which would
        // destroy this button while its process_event is still running.
        manager.level()->controllers().push_back(boost::make_shared<ActionController>(completion_));
    }

    void on_draw(Kit::Graphics* g) override
    {
        g->DrawImage(image_, 0, 0);
        const math::Point2<int> at = get_absolute_position();
        const std::wstring text = wide_count_();
        g->SetFont(font_);
        g->SetColor(Kit::Color(0, 0, 0, 255));
        const int width = target_.right - target_.left, height = target_.bottom - target_.top;
        // The target is in application coordinates, so subtracting the control's absolute position
        // turns it into drawing coordinates. Example: with a target 40 wide at left 100, a text 10
        // wide and the control at x 90, the text is drawn at 15 + 100 - 90 = 25. The baseline is
        // the vertical centring plus the font ascent.
        g->DrawString(text, (width - font_->StringWidth(text)) / 2 + target_.left - at.x,
                      (height - font_->GetHeight()) / 2 + font_->GetAscent() + target_.top - at.y);
    }

private:
    // Each char is widened to one wchar_t, which holds for the digits of a count.
    std::wstring wide_count_() const { return std::wstring(count_text_.begin(), count_text_.end()); }

    // The owner of the bonuses it arms: the bar disarms them when it goes.
    const SelectBonusControl* bar_;
    const BonusInventory::Entry* entry_;
    BonusPtr bonus_;
    BoardControl* board_control_;
    boost::function<void()> completion_;
    Kit::ImagePtr image_;
    Kit::FontPtr font_;
    std::string count_text_;
    // Tracks whether the last position event fell inside target_, so the cursor kind is set only
    // on a change.
    bool hovered_ = false;
    Target target_;
};

}  // namespace

// Returns at the first occupied cell that is busy; empty cells are never asked. A grid with no
// cells counts as idle.
bool is_board_idle(BoardManager& manager)
{
    const CellGrid& grid = manager.grid();
    for (std::int32_t y = 0; y < grid.height(); ++y)
        for (std::int32_t x = 0; x < grid.width(); ++x)
            if (grid.at(x, y).kind() != cell_type_none && manager.is_cell_busy({x, y}))
                return false;
    return true;
}

struct SelectBonusControl::_Impl_ {
    Kit::ImagePtr back;
    bool hovered = false;
    // rebuild sets this when no button is left; calculate clears it once the bar is off the
    // window.
    bool sliding_out = false;
    bool removed = false;
    BonusInventory* inventory;
    BoardControl* board_control;
    SelectBonusControl* owner;
    // The buttons are shared so that on_bonus_used can keep one alive across a rebuild.
    std::vector<boost::shared_ptr<BonusControl_>> buttons;

    void rebuild()
    {
        // The old buttons are dropped first. A button still held elsewhere, such as the copy in
        // on_bonus_used, lives on until that copy goes.
        buttons.clear();
        buttons.reserve(inventory->items().size());
        const math::Point2<int> bar = owner->get_absolute_position();
        std::size_t i = 0;
        for (const auto& [id, entry] : inventory->items()) {
            // The i-th inventory item takes the i-th skin slot, so the skin needs one "b<i>" slot
            // for each bonus kind held.
            const std::string path = owner->get_skin_path() + "/b" + std::to_string(i);
            const math::Point2<int> at = kit::skin()->position(path + "/target");
            const math::Dimensions2<int> size = kit::skin()->dimensions(path + "/target");
            // Example: a bar at (800, 20) with a "/target" at (10, 5) of size 40 by 40 gives left
            // 810, top 25, right 850 and bottom 65. The rectangle is fixed at the bar's position
            // at build time.
            const Target target{bar.x + at.x, bar.y + at.y, bar.x + at.x + size.width, bar.y + at.y + size.height};
            // The completion carries only the index, and on_bonus_used looks the button up again
            // by it.
            boost::function<void()> completion = boost::bind(&SelectBonusControl::on_bonus_used, owner, i);
            auto button = boost::make_shared<BonusControl_>(owner, &entry, board_control, target, completion);
            button->set_position(kit::skin()->position(path));
            button->set_dimensions(kit::skin()->dimensions(path));
            buttons.push_back(std::move(button));
            ++i;
        }
        // Only an empty inventory starts the slide-out and its sound. Since the constructor calls
        // rebuild, a bar built with no bonuses starts sliding at once.
        if (buttons.empty()) {
            hud::play_sound("/bonuses/remove_board");
            sliding_out = true;
        }
    }
};

SelectBonusControl::SelectBonusControl(kit::Control* parent, const std::string& skin_path, BonusInventory& inventory,
                                       BoardControl* board_control)
    : kit::Control(parent, skin_path, kit::lang_property_manager_id), impl_(std::make_unique<_Impl_>())
{
    impl_->back = kit::skin()->image(skin_path + "/back");
    impl_->inventory = &inventory;
    impl_->board_control = board_control;
    impl_->owner = this;
    // rebuild reads the inventory, the board control and the owner, so all three must be set
    // before this call.
    impl_->rebuild();
}

SelectBonusControl::~SelectBonusControl()
{
    // With no board control there is nothing to disarm.
    if (impl_->board_control)
        impl_->board_control->disarm_bonus_of(static_cast<const SelectBonusControl*>(this));
}

void SelectBonusControl::calculate(float dt)
{
    if (!impl_->sliding_out)
        return;
    const math::Point2<int> at = get_position();
    // The bar moves right by dt times 100, rounded; for example dt 0.016 gives 2.1, which becomes
    // 2 pixels.
    set_position({at.x + static_cast<int>(dt * 100.0f + 0.5f), at.y});
    // The test looks at the position before the move: removed one update after reaching the edge.
    if (at.x >= hud::window_size().width) {
        // removed latches, and clearing sliding_out stops any further moves.
        impl_->removed = true;
        impl_->sliding_out = false;
    }
}

bool SelectBonusControl::is_removed() const { return impl_->removed; }

bool SelectBonusControl::is_sliding_out() const { return impl_->sliding_out; }

std::size_t SelectBonusControl::button_count() const { return impl_->buttons.size(); }

// at throws std::out_of_range for an index beyond the buttons.
kit::Control& SelectBonusControl::button(std::size_t index) const { return *impl_->buttons.at(index); }

const std::string& SelectBonusControl::button_count_text(std::size_t index) const
{
    return impl_->buttons.at(index)->count_text();
}

void SelectBonusControl::on_bonus_used(std::size_t index)
{
    // Held until the rebuild is over: the button may be the one running this.
    const boost::shared_ptr<BonusControl_> button = impl_->buttons.at(index);
    // The button's own bonus pointer names the kind to take one of.
    impl_->inventory->remove(*button->bonus(), 1);
    impl_->rebuild();
}

void SelectBonusControl::test_event(kit::TestResult& result, const kit::events::Event& event)
{
    // Every position event is claimed so the bar can see the pointer leave.
    if (dynamic_cast<const kit::PositionEvent*>(&event))
        result.set(1);
}

void SelectBonusControl::process_event(kit::ProcessResult& /*result*/, const kit::events::Event& event)
{
    const auto* moved = dynamic_cast<const kit::PositionEvent*>(&event);
    if (!moved)
        return;
    // Leaving resets the cursor kind to 0. Entering only records the hover and leaves the cursor
    // kind to the buttons.
    const bool inside = hit_test(moved->get_position());
    if (impl_->hovered && !inside) {
        impl_->hovered = false;
        hud::set_cursor_kind(0);
    } else if (!impl_->hovered && inside) {
        impl_->hovered = true;
    }
}

void SelectBonusControl::on_draw(Kit::Graphics* g) { g->DrawImage(impl_->back, 0, 0); }

}  // namespace velto::petalines
