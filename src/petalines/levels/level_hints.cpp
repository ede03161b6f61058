// The one-time hints of the level base, tried in a fixed order each frame: the first tutorial,
// the buyers' orders, a buyer with an order, a buyer holding gold, the first comb, an ill flower, a
// butterfly and a dead flower. The level's flags keep each check from running twice in one level;
// the user's flags keep each hint from being shown twice to one user.
#include "kit/graphics/image.h"
#include "petalines/levels/level.h"
#include "petalines/users/user.h"
#include "petalines/view/cell_skin.h"

#include <algorithm>
#include <string>

namespace velto::petalines {

namespace {

constexpr const char* tutorial_location = "grandma_home";

}  // namespace

ScreenPtr Level::make_tutorial_screen(HintSession& session)
{
    const User& user = session.current_user();
    if (!first_hint_tried_) {
        first_hint_tried_ = true;
        if (!user.has_flag("first_screen") && location_name_ == tutorial_location && index_ == 0)
            if (ScreenPtr screen = session.make_first_tutorial())
                return screen;
    }
    if (!order_hint_tried_) {
        order_hint_tried_ = true;
        if (!user.has_flag("bouquets_buers_order") && location_name_ == tutorial_location && index_ == 1)
            if (ScreenPtr screen = session.make_bouquets_tutorial())
                return screen;
    }
    if (!comb_hint_done_)
        if (ScreenPtr screen = make_buyer_hint(session, false))
            return screen;
    if (!gold_hint_done_)
        if (ScreenPtr screen = make_buyer_hint(session, true))
            return screen;
    if (!last_comb_cells_.empty())
        if (ScreenPtr screen = make_comb_hint(session))
            return screen;
    if (cell_fell_ill_) {
        cell_fell_ill_ = false;
        if (!user.has_flag("ill_flower"))
            return make_cell_hint(session, last_ill_cell_, "ill_flower");
    }
    if (butterfly_arrived_) {
        butterfly_arrived_ = false;
        if (!user.has_flag("butterfly"))
            return make_cell_hint(session, butterfly_cell_, "butterfly");
    }
    if (cell_died_) {
        cell_died_ = false;
        if (!user.has_flag("dead_flower"))
            return make_dead_hint(session);
    }
    return {};
}

// A buyer with an order, or one holding gold; the row stays open until such a buyer shows.
ScreenPtr Level::make_buyer_hint(HintSession& session, bool paid)
{
    bool& done = paid ? gold_hint_done_ : comb_hint_done_;
    const char* flag = paid ? "bouquets_gold" : "bouquets_buers_comb";
    if (!bouquets_control_ || session.current_user().has_flag(flag)) {
        done = true;
        return {};
    }
    HintedBuyer buyer;
    if (!(paid ? bouquets_control_->find_paid_buyer(buyer) : bouquets_control_->find_ordering_buyer(buyer)) ||
        !buyer.balloon)
        return {};
    done = true;
    HintRequest hint;
    hint.flag = flag;
    hint.text_path = paid ? "root/tutorial/@bouquets_buers_gold" : "root/tutorial/@bouquets_buers_comb";
    const math::Point2<int> at = buyer.balloon->get_absolute_position();
    const math::Dimensions2<int> size = buyer.balloon->get_dimensions();
    hint.point = {at.x + size.width / 2, at.y + size.height};
    hint.flip_vertical = true;
    hint.balloon_control = buyer.balloon;
    hint.picture = buyer.picture;
    hint.picture_position = buyer.picture_position;
    return session.make_hint_screen(hint);
}

// The cells of the first comb and the buyer who ordered it, the balloon over the cells.
ScreenPtr Level::make_comb_hint(HintSession& session)
{
    if (session.current_user().has_flag("bouquets_first_comb")) {
        last_comb_cells_.clear();
        last_comb_.reset();
        return {};
    }
    HintedBuyer buyer;
    if (!bouquets_control_ || !bouquets_control_->find_buyer_of(last_comb_, buyer) || !buyer.balloon)
        return {};
    LevelScreenParts& parts = screen_parts();
    const math::Dimensions2<int> window = parts.window_size();
    math::Point2<int> low{window.width, window.height};
    math::Point2<int> high{0, 0};
    for (const CellIndex& cell : last_comb_cells_) {
        const math::Point2<int> at = parts.cell_view_position(cell);
        const Kit::ImagePtr image = cell_skin().cell_image(board_.at(cell));
        const int width = image ? image->GetWidth() : 0;
        const int height = image ? image->GetHeight() : 0;
        low = {std::min(low.x, at.x), std::min(low.y, at.y)};
        high = {std::max(high.x, at.x + width), std::max(high.y, at.y + height)};
    }
    const math::Point2<int> origin = cell_skin().origin();
    HintRequest hint;
    hint.flag = "bouquets_first_comb";
    hint.text_path = "root/tutorial/@bouquets_first_comb";
    hint.point = {low.x + (high.x - low.x) / 2 + origin.x, low.y + origin.y};
    hint.flip_horizontal = hint.point.x < window.width / 2;
    hint.flip_vertical = hint.point.y < window.height / 2;
    if (hint.flip_vertical)
        hint.point.y += high.y - low.y;
    hint.balloon_control = buyer.balloon;
    hint.picture = buyer.picture;
    hint.picture_position = buyer.picture_position;
    hint.cells.assign(last_comb_cells_.begin(), last_comb_cells_.end());
    return session.make_hint_screen(hint);
}

// The balloon points at the middle of the cell's image.
ScreenPtr Level::make_cell_hint(HintSession& session, const CellIndex& cell, const char* flag)
{
    const math::Point2<int> at = screen_parts().cell_view_position(cell);
    const math::Point2<int> origin = cell_skin().origin();
    const Kit::ImagePtr image = cell_skin().cell_image(board_.at(cell));
    const int width = image ? image->GetWidth() : 0;
    const int height = image ? image->GetHeight() : 0;
    HintRequest hint;
    hint.flag = flag;
    hint.text_path = std::string("root/tutorial/@") + flag;
    hint.point = {origin.x + at.x + width / 2, origin.y + at.y + height / 2};
    hint.cells = {cell};
    return session.make_hint_screen(hint);
}

// The balloon over the dead-cell counter tells how many more dead flowers the level allows.
ScreenPtr Level::make_dead_hint(HintSession& session)
{
    HintRequest hint;
    hint.flag = "dead_flower";
    hint.text_path = "root/tutorial/@dead_flower";
    hint.placeholders[L"%left%"] = std::to_wstring(dead_limit_ - dead_count_);
    hint.point = {100, 200};
    hint.flip_horizontal = true;
    hint.flip_vertical = true;
    hint.hole_image = "root/tutorial/dead_ctrl_fader";
    hint.hole_position = {50, 70};
    return session.make_hint_screen(hint);
}

}  // namespace velto::petalines
