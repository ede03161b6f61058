// Nothing the game puts on the screen takes a click meant for the board or the map: over the
// shipped data, no control of the game screen's (the HUD, the bonus bar, the buyers' roll, the
// goal controls) and no buyer's balloon, whether it asks to be clicked or shows the order, lies
// over a playing cell of any shipped level; and on the adventure map, wherever it comes to rest
// on a place, no place lies under the menu button or the shop button.
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "petalines/bonuses/bonus_shop.h"
#include "petalines/controls/board_control.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/view/cell_skin.h"
#include "shipped_game.h"
#include "velto/kit/gui/tooltips/tooltip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace shipped_game;
using velto::kit::Control;
using velto::math::Point2;

struct Rect {
    int left, top, right, bottom;  // right and bottom excluded
    bool meets(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    bool contains(const Rect& o) const
    {
        return left <= o.left && top <= o.top && o.right <= right && o.bottom <= bottom;
    }
    Rect grown(int by) const { return {left - by, top - by, right + by, bottom + by}; }
};

std::ostream& operator<<(std::ostream& out, const Rect& b)
{
    return out << "(" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
}

Rect rect_of(const Control& control)
{
    const auto at = control.get_absolute_position();
    const auto size = control.get_dimensions();
    return {at.x, at.y, at.x + size.width, at.y + size.height};
}

// Every control below `root`, the root excluded, that is shown.
void visible_controls(Control& root, std::vector<Control*>& out)
{
    for (Kit::Widget* widget : root.get_widget()->mWidgets) {
        Control* child = Control::from_widget(static_cast<Kit::WidgetContainer*>(widget));
        if (!child || !child->is_visible())
            continue;
        out.push_back(child);
        visible_controls(*child, out);
    }
}

class ShippedCoverTest : public SharedShippedGameTest<LevelCase> {
protected:
    // A player with every lesson had and every bonus owned, on the level.
    GameScreen* start_level(const LevelCase& c)
    {
        skip_lessons();
        if (c.mode == survival_mode) {
            user->unlocked.insert(survival_mode);
            session().play_survival();
        } else {
            session().play_adventure();
        }
        const BonusShop shop;
        for (const std::string& id : shop.ids())
            game()->bonuses().add(*shop.find_bonus(id), 2);
        if (c.mode != survival_mode && !game()->switch_level(c.location, c.index))
            return nullptr;
        return playing_screen();
    }

    // The playing cells of the level's board where the screen shows them.
    std::vector<Rect> playing_cells()
    {
        std::vector<Rect> cells;
        Level* level = game()->level();
        const CellSkin& skin = level->cell_skin();
        const auto size = skin.cell_size();
        for (std::int32_t y = 0; y < level->board().height(); ++y)
            for (std::int32_t x = 0; x < level->board().width(); ++x)
                if (level->board().at(x, y).flags() != 0) {
                    const Point2<int> at = skin.origin() + skin.cell_position(x, y);
                    cells.push_back({at.x, at.y, at.x + size.width, at.y + size.height});
                }
        return cells;
    }

    // The buyers' balloons on the screen: frames of the buyers' look in the widget manager.
    std::vector<Control*> buyer_balloons()
    {
        std::vector<Control*> balloons;
        for (Kit::Widget* widget : app.mWidgetManager->mWidgets) {
            Control* control = Control::from_widget(static_cast<Kit::WidgetContainer*>(widget));
            if (control && dynamic_cast<velto::kit::Tooltip*>(control) &&
                control->get_skin_path() == "root/tooltips/buyer_baloon")
                balloons.push_back(control);
        }
        return balloons;
    }

    void expect_clear_of(const std::vector<Rect>& cells, const Control& control, const std::string& what)
    {
        const Rect box = rect_of(control);
        for (const Rect& cell : cells)
            if (box.meets(cell)) {
                ADD_FAILURE() << what << " " << box << " lies over the cell " << cell;
                return;
            }
    }
};

TEST_P(ShippedCoverTest, NoControlOfTheGameScreenLiesOverAPlayingCell)
{
    GameScreen* screen = start_level(GetParam());
    ASSERT_NE(screen, nullptr) << log.text();
    const std::vector<Rect> cells = playing_cells();
    ASSERT_FALSE(cells.empty());
    Rect board = cells.front();
    for (const Rect& cell : cells)
        board = {std::min(board.left, cell.left), std::min(board.top, cell.top), std::max(board.right, cell.right),
                 std::max(board.bottom, cell.bottom)};
    Control* board_control = game()->level()->board_control();
    std::vector<Control*> controls;
    visible_controls(*screen->control(), controls);
    int checked = 0;
    for (Control* control : controls) {
        // The board's own control and what lies in it, the layers that span the whole screen
        // under or over the board for its background and its flights, and the fairy, who stands
        // on her bonds in the board and lets every click through to it.
        bool in_board = false;
        for (Control* up = control; up && !in_board; up = up->get_parent())
            in_board = up == board_control;
        if (in_board || rect_of(*control).contains(board) || control->get_skin_path() == "root/fairy")
            continue;
        ++checked;
        expect_clear_of(cells, *control, "the control \"" + control->get_skin_path() + "\"");
    }
    EXPECT_GE(checked, 3) << "the HUD was not found";
}

TEST_P(ShippedCoverTest, NoBuyersBalloonLiesOverAPlayingCell)
{
    const LevelCase& c = GetParam();
    GameScreen* screen = start_level(c);
    ASSERT_NE(screen, nullptr) << log.text();
    Control* panel = nullptr;
    std::vector<Control*> controls;
    visible_controls(*screen->control(), controls);
    for (Control* control : controls)
        if (control->get_skin_path() == "root/bouquets")
            panel = control;
    if (!panel) {
        EXPECT_EQ(game()->level()->desc().combs, 0) << "the level takes bouquets but shows no buyers";
        return;
    }
    const std::vector<Rect> cells = playing_cells();
    // Every buyer comes and asks to be clicked.
    ASSERT_TRUE(run_until([&] { return buyer_balloons().size() == 3; }, 6000)) << buyer_balloons().size();
    for (Control* balloon : buyer_balloons())
        expect_clear_of(cells, *balloon, "the request balloon");
    // Clicked, each shows the bouquet it orders.
    std::vector<Control*> buyers;
    controls.clear();
    visible_controls(*panel, controls);
    for (Control* control : controls)
        if (control->get_parent() == panel)
            buyers.push_back(control);
    ASSERT_EQ(buyers.size(), 3u);
    for (Control* buyer : buyers) {
        click(*buyer);
        frames(2);
    }
    frames(10);
    const std::vector<Control*> orders = buyer_balloons();
    EXPECT_EQ(orders.size(), 3u);
    for (Control* balloon : orders)
        expect_clear_of(cells, *balloon, "the order balloon");
}

INSTANTIATE_TEST_SUITE_P(ShippedDocument, ShippedCoverTest, ::testing::ValuesIn(shipped_levels()),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return info.param.name; });

// The map comes to rest centred on a place when the player points at its navigator point or
// starts its level, or a little short of it when the scroll brakes early (by up to a few dozen
// pixels at a low frame rate): every place is checked at every such rest with that much room.
TEST_F(ShippedGameTest, NoPlaceOfTheMapLiesUnderAMapButtonWhereverTheMapRests)
{
    constexpr int braking_room = 34;
    skip_lessons();
    session().play_adventure();
    close_start_dialog(true);  // the gate's, which opens the first place
    ASSERT_TRUE(run_until([&] { return top() == map(); }));
    // Every place open; the map lays its places out again when it comes back on top.
    for (const auto& [name, location] : game()->levels_desc().locations())
        game()->open_location(name);
    screens().push_overlay(boost::make_shared<velto::screens::Screen>());
    frames(2);
    screens().pop();
    ASSERT_TRUE(run_until([&] { return top() == map(); }));
    frames(2);
    const auto& places = map()->location_controls();
    ASSERT_EQ(places.size(), game()->levels_desc().locations().size());
    const Point2<int> half{app.mWidth / 2, app.mHeight / 2};
    const struct {
        const char* name;
        Control& control;
    } buttons[] = {{"menu button", map()->menu_button()}, {"shop button", map()->shop_button()}};
    // Each place's centre in map coordinates: where the map rests when it shows the place.
    std::vector<Point2<int>> rests;
    for (const auto& place : places) {
        const Rect at = rect_of(*place);
        rests.push_back(map()->clamp_map_position({map()->map_position().x + (at.left + at.right) / 2 - half.x,
                                                   map()->map_position().y + (at.top + at.bottom) / 2 - half.y}));
    }
    rests.push_back(map()->clamp_map_position({0, 0}));  // a new game's
    for (const Point2<int>& rest : rests) {
        map()->set_map_position(rest);
        for (const auto& place : places)
            for (const auto& button : buttons)
                EXPECT_FALSE(rect_of(*place).meets(rect_of(button.control).grown(braking_room)))
                    << place->name() << " " << rect_of(*place) << " under the " << button.name << " "
                    << rect_of(button.control) << " with the map at " << rest.x << ", " << rest.y;
    }
}

}  // namespace
