/*
 * Builds the navigator bar. Each PointControl is a child control showing one location picture. A
 * pointer move over it scrolls the map and calls the enter and leave callbacks, and a press passes
 * its name to the click callback. The bar keeps its points in a map by name and lays them out left
 * to right in that name order whenever one is added or removed. On every draw it compares the
 * stat's points and gold with the values last shown and rebuilds a text only when its number
 * changed.
 */
#include "petalines/map/map_navigator_control.h"

#include "kit/graphics/graphics.h"
#include "petalines/stats/game_stat.h"
#include "petalines/ui/stat_number.h"
#include "petalines/ui/text_tooltips.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>

namespace velto::petalines {

using velto::kit::lang_property_manager_id;

MapNavigatorControl::PointControl::PointControl(MapNavigatorControl* navigator, const std::string& name,
                                                const std::string& image_name, const math::Point2<int>& target,
                                                const MapScrollTo& scroll_to, const OnClick& on_click,
                                                const boost::function<void()>& on_enter,
                                                const boost::function<void()>& on_leave)
    : Control(navigator, std::string(), lang_property_manager_id),
      scroll_to_(scroll_to),
      on_click_(on_click),
      on_enter_(on_enter),
      on_leave_(on_leave),
      name_(name),
      image_name_(image_name),
      target_(target),
      image_(velto::kit::skin()->image("root/global_map/locations/" + image_name))
{
    // This is only the image's own size; the layout_points call in add_point then shrinks and
    // places the point.
    set_dimensions(image_dimensions());
    set_hand_cursor();
}

MapNavigatorControl::PointControl::~PointControl() = default;

boost::shared_ptr<velto::kit::Tooltip> MapNavigatorControl::PointControl::get_tooltip()
{
    return make_text_tooltip("root/tooltips/tooltip",
                             velto::kit::skin()->text("root/locations/tooltips/@" + image_name_));
}

void MapNavigatorControl::PointControl::test_event(velto::kit::TestResult& result,
                                                   const velto::kit::events::Event& event)
{
    // Every cursor event is claimed whatever its position; process_event does its own hit_test for
    // both moves and presses.
    if (dynamic_cast<const velto::kit::events::CursorEvent*>(&event))
        result.set();
}

void MapNavigatorControl::PointControl::process_event(velto::kit::ProcessResult& result,
                                                      const velto::kit::events::Event& event)
{
    // An event another control already consumed is ignored, so hovered_ keeps its value until a
    // later move.
    if (event.is_consumed())
        return;
    if (const auto* move = dynamic_cast<const velto::kit::PositionEvent*>(&event)) {
        const bool inside = hit_test(move->get_position());
        // Callbacks fire only when the hover state changes, so moving within the point after
        // entering it does nothing. Only entering marks the event handled; leaving leaves the
        // result unset.
        if (inside && !hovered_) {
            hovered_ = true;
            // The map scroll starts before on_enter, toward the target given when the point was
            // added.
            if (scroll_to_)
                scroll_to_(target_);
            if (on_enter_)
                on_enter_();
            mark_dirty();
            result.set();
        } else if (!inside && hovered_) {
            hovered_ = false;
            if (on_leave_)
                on_leave_();
            mark_dirty();
        }
    } else if (const auto* press = dynamic_cast<const velto::kit::SelectPressEvent*>(&event)) {
        if (hit_test(press->get_position())) {
            // The click callback gets the point's name, which is the key it is stored under in the
            // navigator.
            if (on_click_)
                on_click_(name_);
            result.set();
        }
    }
}

void MapNavigatorControl::PointControl::on_draw(Kit::Graphics* g)
{
    const math::Dimensions2<int> size = get_dimensions();
    g->DrawImage(image_, 0, 0, size.width, size.height);
}

math::Dimensions2<int> MapNavigatorControl::PointControl::image_dimensions() const
{
    return {image_->GetWidth(), image_->GetHeight()};
}

MapNavigatorControl::MapNavigatorControl(const std::string& skin_path, const MapScrollTo& scroll_to,
                                         const OnClick& on_click, GameStat* stat)
    : Control(skin_path, lang_property_manager_id),
      stat_(stat),
      scroll_to_(scroll_to),
      on_click_(on_click),
      bar_(velto::kit::skin()->image(skin_path + "/bar")),
      area_position_(velto::kit::skin()->position(skin_path + "/locations")),
      area_size_(velto::kit::skin()->dimensions(skin_path + "/locations")),
      points_tooltip_area_(this, skin_path + "/points_tooltip_area", lang_property_manager_id),
      gold_tooltip_area_(this, skin_path + "/gold_tooltip_area", lang_property_manager_id)
{}

MapNavigatorControl::~MapNavigatorControl() = default;

void MapNavigatorControl::add_point(const std::string& name, const std::string& image_name,
                                    const math::Point2<int>& target, const boost::function<void()>& on_enter,
                                    const boost::function<void()>& on_leave)
{
    // Assigning over an existing name drops the bar's reference to the old point.
    points_[name] = boost::make_shared<PointControl>(this, name, image_name, target, scroll_to_, on_click_, on_enter,
                                                     on_leave);
    layout_points();
}

void MapNavigatorControl::remove_point(const std::string& name)
{
    // Erasing a name that is absent does nothing, but the layout is still redone.
    points_.erase(name);
    layout_points();
}

MapNavigatorControl::PointControl* MapNavigatorControl::point(const std::string& name) const
{
    const auto found = points_.find(name);
    return found == points_.end() ? nullptr : found->second.get();
}

void MapNavigatorControl::layout_points()
{
    const int area_height = area_size_.height;
    int x = area_position_.x;
    for (const auto& [name, point] : points_) {
        math::Dimensions2<int> size = point->image_dimensions();
        // Only taller pictures are scaled, keeping their proportions with rounding. A 60×80
        // picture in a 40-pixel area becomes 30×40, while a 20×30 one keeps its size and is placed
        // 5 pixels below the area's top.
        if (area_height < size.height) {
            const float scale = static_cast<float>(area_height) / static_cast<float>(size.height);
            size = {static_cast<int>(static_cast<float>(size.width) * scale + 0.5f),
                    static_cast<int>(static_cast<float>(size.height) * scale + 0.5f)};
        }
        point->set_dimensions(size);
        point->set_position({x, (area_height - size.height) / 2 + area_position_.y});
        // Points touch with no gap between them, in the map's name order.
        x += size.width;
    }
}

void MapNavigatorControl::update_points()
{
    // Caching the shown number lets on_draw skip rebuilding the text while the stat stays
    // unchanged.
    shown_points_ = stat_->points();
    show_stat_number(points_text_, points_tooltip_area_, shown_points_,
                     {get_skin_path() + "/points_text", L"%points%", "root/tooltips/@points_hint"});
}

void MapNavigatorControl::update_gold()
{
    shown_gold_ = stat_->gold();
    show_stat_number(gold_text_, gold_tooltip_area_, shown_gold_,
                     {get_skin_path() + "/gold_text", L"%gold%", "root/tooltips/@gold_hint"});
}

void MapNavigatorControl::on_draw(Kit::Graphics* g)
{
    // shown_points_ and shown_gold_ start at -1, so the first draw with a stat builds both texts
    // unless a number is itself -1. With no stat, the texts are never built.
    if (stat_ && stat_->points() != shown_points_)
        update_points();
    if (stat_ && stat_->gold() != shown_gold_)
        update_gold();
    // The bar is drawn first so the numbers appear over it.
    g->DrawImage(bar_, 0, 0);
    gold_text_.draw(g);
    points_text_.draw(g);
}

}  // namespace velto::petalines
