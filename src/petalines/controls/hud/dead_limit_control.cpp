/*
 * Shows how many more dead flowers a level may take: the limit less the dead count, drawn over a
 * spider picture, with a tooltip over a sub-area telling the limit, the dead and what is left.
 * Each change to the count rebuilds the number and the tooltip text and marks the control for
 * redrawing.
 */
#include "petalines/controls/hud/dead_limit_control.h"

#include "kit/graphics/graphics.h"
#include "petalines/controls/hud/beside_board.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"

#include <algorithm>

namespace velto::petalines {

DeadLimitControl::DeadLimitControl(const std::string& skin_path, std::int32_t limit, std::int32_t dead_count)
    : kit::Control(skin_path, kit::lang_property_manager_id),
      tooltip_area_(this, skin_path + "/tooltip_area", kit::lang_property_manager_id),
      spider_(kit::skin()->image(skin_path + "/spider")),
      limit_(limit),
      dead_count_(std::min(dead_count, limit))
{
    update_number_();
    update_tooltip_();
}

DeadLimitControl::~DeadLimitControl() = default;

void DeadLimitControl::add_dead()
{
    // Example: at limit 5 with count 5, the count stays 5, so is_limit_reached stays true and the
    // number shows 0.
    dead_count_ = std::min(dead_count_ + 1, limit_);
    changed_();
}

void DeadLimitControl::remove_dead()
{
    --dead_count_;
    changed_();
}

void DeadLimitControl::changed_()
{
    update_number_();
    update_tooltip_();
    mark_dirty();
}

void DeadLimitControl::update_number_()
{
    // Font, colour and position are read again from the skin on each update.
    const std::string& path = get_skin_path();
    number_.set_font(kit::skin()->font(path + "/font"));
    number_.set_color(kit::skin()->color(path + "/numbers"));
    if (!number_.is_centered())
        number_.set_centered();
    number_.set_position(kit::skin()->position(path + "/numbers"));
    number_.set_text(std::to_wstring(limit_ - dead_count_));
    // The spot is sized to its text each time, since the number's width changes with its digits.
    number_.set_dimensions(number_.get_text_dimensions());
}

void DeadLimitControl::update_tooltip_()
{
    WPlaceholderMap placeholders;
    set_placeholder(placeholders, L"%total%", limit_);
    set_placeholder(placeholders, L"%current%", dead_count_);
    set_placeholder(placeholders, L"%left%", limit_ - dead_count_);
    // A fresh tooltip replaces the area's previous one on every change, kept beside the board.
    hud::set_text_tooltip_beside_board(tooltip_area_,
                                       kit::skin()->format_text("root/tooltips/@dead_limit_hint", placeholders));
}

void DeadLimitControl::on_draw(Kit::Graphics* g)
{
    g->DrawImage(spider_, 0, 0);
    number_.draw(g);
}

}  // namespace velto::petalines
