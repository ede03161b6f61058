/*
 * Shows the game's points and gold, each over its own skin background image, with a centred text
 * and a tooltip area built by show_number. refresh compares each statistic with the value last
 * shown and rebuilds only the number that differs. on_draw calls refresh before drawing, so the
 * text spots stay empty until the first draw.
 */
#include "petalines/controls/hud/game_stat_control.h"

#include "kit/graphics/memory_image.h"
#include "petalines/controls/hud/detail/number_text.h"
#include "petalines/stats/game_stat.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"

namespace velto::petalines {

namespace {

// A background image at its skin position, at its own size.
void place_back(kit::ImageSpot& spot, const std::string& path)
{
    // dynamic_pointer_cast yields null when the skin image is not a MemoryImage, and the spot then
    // gets a null image.
    const auto image = boost::dynamic_pointer_cast<Kit::MemoryImage>(kit::skin()->image(path));
    spot.set_image(image);
    spot.set_position(kit::skin()->position(path));
    spot.set_dimensions(spot.get_image_dimensions());
}

}  // namespace

GameStatControl::GameStatControl(const std::string& skin_path, GameStat& stat)
    : kit::Control(skin_path, kit::lang_property_manager_id),
      stat_(&stat),
      points_tooltip_area_(this, skin_path + "/points_tooltip_area", kit::lang_property_manager_id),
      gold_tooltip_area_(this, skin_path + "/gold_tooltip_area", kit::lang_property_manager_id)
{
    place_back(gold_back_, skin_path + "/gold_back");
    place_back(points_back_, skin_path + "/points_back");
}

GameStatControl::~GameStatControl() = default;

void GameStatControl::update_points_()
{
    // The value is stored before building, so the next refresh compares against what the text now
    // shows.
    shown_points_ = stat_->points();
    hud::detail::show_number(
        {"root/fonts/game_stat", get_skin_path() + "/points_text", "root/tooltips/@points_hint", L"%points%"},
        shown_points_, points_text_, points_tooltip_area_);
}

void GameStatControl::update_gold_()
{
    shown_gold_ = stat_->gold();
    hud::detail::show_number(
        {"root/fonts/game_stat", get_skin_path() + "/gold_text", "root/tooltips/@gold_hint", L"%gold%"}, shown_gold_,
        gold_text_, gold_tooltip_area_);
}

void GameStatControl::refresh()
{
    // shown_points_ and shown_gold_ start at -1, so the first refresh builds both texts unless a
    // statistic is itself -1.
    if (stat_->points() != shown_points_)
        update_points_();
    if (stat_->gold() != shown_gold_)
        update_gold_();
}

void GameStatControl::on_draw(Kit::Graphics* g)
{
    // Refreshing before drawing makes a changed statistic appear in the same frame; each text is
    // drawn after its background so it lies on top.
    refresh();
    gold_back_.draw(g);
    gold_text_.draw(g);
    points_back_.draw(g);
    points_text_.draw(g);
}

}  // namespace velto::petalines
