// Nothing the game puts on the screen takes a click meant for the board or the map, or hides
// what the player must see: over the shipped data, no control of the game screen's (the HUD, the
// bonus bar, the buyers' roll, the goal controls), no buyer's balloon, whether it asks to be
// clicked or shows the order, and no tooltip of the game screen's (the HUD's, the bonus bar's,
// the buyers') lies over a playing cell of any shipped level, in any language, nor stays over a
// neighbouring control the pointer moved onto; and on the adventure map, wherever it comes to
// rest on a place, no place lies under the menu button, the shop button or the balloons that tell
// of a new bonus and of the places.
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "petalines/bonuses/bonus_shop.h"
#include "petalines/buyers/bouquets_control.h"
#include "petalines/controls/board_control.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/map/map_navigator_control.h"
#include "petalines/play/shipped_game.h"
#include "petalines/view/cell_skin.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/tooltips/text_tooltip.h"
#include "velto/kit/gui/tooltips/tooltip.h"
#include "velto/kit/xml/document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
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

// The running skin shows the tooltip texts of a language the game ships while this lives (the
// languages share the tooltips' font and frame); the running language's come back after.
class LanguageTooltipTexts {
public:
    explicit LanguageTooltipTexts(const std::string& language)
    {
        const velto::kit::xml::Document texts(std::string(PETALINES_SOURCE_DIR) + "/xml/" + language + "/" + language +
                                              ".xml");
        const velto::kit::xml::NodePtr tooltips = velto::kit::xml::find_child(texts.roots(), "root/tooltips");
        if (!tooltips || tooltips->attributes().empty()) {
            ADD_FAILURE() << "no tooltip texts in " << language;
            return;
        }
        velto::kit::Skin& skin = *velto::kit::skin();
        for (const auto& [name, attribute] : tooltips->attributes()) {
            const std::string path = "root/tooltips/@" + name;
            if (skin.text_attribute_exists("root/tooltips", name))
                kept_.push_back({name, skin.text(path)});
            else
                kept_.push_back({name, std::nullopt});
            skin.set_text(path, attribute.value);
        }
    }
    ~LanguageTooltipTexts()
    {
        velto::kit::Skin& skin = *velto::kit::skin();
        for (const auto& [name, text] : kept_)
            if (text)
                skin.set_text("root/tooltips/@" + name, *text);
            else
                skin.remove_text_attribute("root/tooltips", name);
    }
    LanguageTooltipTexts(const LanguageTooltipTexts&) = delete;
    LanguageTooltipTexts& operator=(const LanguageTooltipTexts&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::wstring>>> kept_;
};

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

    // The pointer rests on the control at its corners and its centre: each tooltip that shows
    // stands on the screen, clear of the cells. A control that must have one fails without it.
    // The number of points that showed one.
    int expect_tooltips_clear_of(const std::vector<Rect>& cells, const Control& control, const std::string& what,
                                 bool required)
    {
        const Rect screen{0, 0, app.mWidth, app.mHeight};
        const Rect at = rect_of(control);
        int shown = 0;
        for (const Point2<int> point :
             {Point2<int>{at.left, at.top}, Point2<int>{at.right - 1, at.top},
              Point2<int>{(at.left + at.right) / 2, (at.top + at.bottom) / 2}, Point2<int>{at.left, at.bottom - 1},
              Point2<int>{at.right - 1, at.bottom - 1}}) {
            driver.move(point.x, point.y);
            driver.hover(point.x, point.y);
            const boost::shared_ptr<velto::kit::Tooltip> tooltip = screens().current_tooltip();
            const std::string where = " at " + std::to_string(point.x) + ", " + std::to_string(point.y);
            if (!tooltip) {
                if (required)
                    ADD_FAILURE() << "no tooltip of " << what << where;
            } else {
                ++shown;
                EXPECT_TRUE(screen.contains(rect_of(*tooltip))) << what << " tooltip " << rect_of(*tooltip);
                expect_clear_of(cells, *tooltip, "the tooltip of " + what + where);
            }
            driver.move(0, 0);  // away, and the tooltip goes
        }
        return shown;
    }

    void expect_tooltips_clear_of(const std::vector<Rect>& cells, const BouquetsControl& panel, const std::string& what)
    {
        for (const auto& buyer : panel.buyers())
            expect_tooltips_clear_of(cells, *buyer, what, true);
    }

    // The control whose tooltip the player reads on resting the pointer at the point, the pointer
    // coming from the empty place `away`; null where none shows.
    Control* explained_after_a_rest(const Point2<int>& point, const Point2<int>& away)
    {
        driver.move(away.x, away.y);
        driver.hover(away.x, away.y);
        driver.move(point.x, point.y);
        driver.hover(point.x, point.y);
        return screens().current_tooltip_control();
    }

    // From each control beside the board that shows a tooltip when the pointer rests on its
    // middle, the pointer moves straight onto each neighbouring control (one near it, or one its
    // tooltip lies over; the buyers' balloons too): onto the neighbour's point nearest to it and
    // onto the middle of what the tooltip covers of the neighbour. There the tooltip shown, if
    // any, must be the one a rest there shows, that of the control under the pointer, and no other
    // may lie over it; once the pointer rests, it must be that one. `away` is a place without a
    // tooltip. Returns how many moves off a control with a tooltip were checked.
    int expect_tooltips_follow_the_pointer(const std::vector<Control*>& controls, const Point2<int>& away,
                                           const std::string& what)
    {
        constexpr int neighbourhood = 16;
        const auto name = [](const Control* control) {
            if (!control)
                return std::string("none");
            std::ostringstream out;
            out << "\"" << control->get_skin_path() << "\" " << rect_of(*control);
            return out.str();
        };
        if (Control* at_away = explained_after_a_rest(away, away)) {
            ADD_FAILURE() << what << ": a tooltip away from the controls, of " << name(at_away);
            return 0;
        }
        std::vector<Control*> neighbours = controls;
        for (Control* balloon : buyer_balloons())
            neighbours.push_back(balloon);
        std::map<std::pair<int, int>, Control*> explained;
        const auto explained_at = [&](const Point2<int>& point) {
            const auto key = std::make_pair(point.x, point.y);
            const auto found = explained.find(key);
            return found != explained.end() ? found->second : explained[key] = explained_after_a_rest(point, away);
        };
        std::set<Control*> owners;
        int moves = 0, failures = 0;
        for (Control* control : controls) {
            const Rect at = rect_of(*control);
            const Point2<int> rest{(at.left + at.right) / 2, (at.top + at.bottom) / 2};
            Control* owner = explained_at(rest);
            if (!owner || !owners.insert(owner).second)
                continue;
            explained_after_a_rest(rest, away);
            const boost::shared_ptr<velto::kit::Tooltip> tooltip = screens().current_tooltip();
            if (!tooltip) {
                ADD_FAILURE() << what << ": no tooltip of " << name(owner) << " on a second rest";
                continue;
            }
            const Rect covered = rect_of(*tooltip);
            for (Control* neighbour : neighbours) {
                const Rect next = rect_of(*neighbour);
                if (next.left >= next.right || next.top >= next.bottom ||
                    !(next.meets(rect_of(*owner).grown(neighbourhood)) || next.meets(covered)))
                    continue;
                std::vector<Point2<int>> targets{
                    {std::clamp(rest.x, next.left, next.right - 1), std::clamp(rest.y, next.top, next.bottom - 1)}};
                if (next.meets(covered))
                    targets.push_back({(std::max(next.left, covered.left) + std::min(next.right, covered.right)) / 2,
                                       (std::max(next.top, covered.top) + std::min(next.bottom, covered.bottom)) / 2});
                for (const Point2<int>& target : targets) {
                    if (owner->hit_test(target))
                        continue;
                    Control* expected = explained_at(target);
                    explained_after_a_rest(rest, away);
                    driver.move(target.x, target.y);
                    Control* moved = screens().current_tooltip_control();
                    const bool unexplained = screens().current_tooltip() && !moved;
                    driver.hover(target.x, target.y);
                    Control* rested = screens().current_tooltip_control();
                    ++moves;
                    if ((moved && moved != expected) || unexplained || rested != expected) {
                        ADD_FAILURE() << what << ": from " << name(owner) << " onto " << name(neighbour) << " at "
                                      << target.x << ", " << target.y << " the tooltip of " << name(moved)
                                      << (unexplained ? " (a tooltip of no control)" : "")
                                      << " showed, then on a rest of " << name(rested) << "; a rest there shows "
                                      << name(expected) << "'s";
                        if (++failures == 5)
                            return moves;
                    }
                }
            }
        }
        driver.move(away.x, away.y);
        driver.hover(away.x, away.y);
        return moves;
    }

    // The controls of the game screen that the test checks, outside the board: the board's own
    // control and what lies in it, the layers that span the whole screen under or over the board
    // for its background and its flights, and the fairy, who stands on her bonds in the board and
    // lets every click through to it, are left out.
    std::vector<Control*> controls_beside_the_board(GameScreen& screen, const std::vector<Rect>& cells)
    {
        Rect board = cells.front();
        for (const Rect& cell : cells)
            board = {std::min(board.left, cell.left), std::min(board.top, cell.top), std::max(board.right, cell.right),
                     std::max(board.bottom, cell.bottom)};
        Control* board_control = game()->level()->board_control();
        std::vector<Control*> controls;
        visible_controls(*screen.control(), controls);
        std::vector<Control*> beside;
        for (Control* control : controls) {
            bool in_board = false;
            for (Control* up = control; up && !in_board; up = up->get_parent())
                in_board = up == board_control;
            if (!in_board && !rect_of(*control).contains(board) && control->get_skin_path() != "root/fairy")
                beside.push_back(control);
        }
        return beside;
    }
};

TEST_P(ShippedCoverTest, NoControlOfTheGameScreenLiesOverAPlayingCell)
{
    GameScreen* screen = start_level(GetParam());
    ASSERT_NE(screen, nullptr) << log.text();
    const std::vector<Rect> cells = playing_cells();
    ASSERT_FALSE(cells.empty());
    const std::vector<Control*> controls = controls_beside_the_board(*screen, cells);
    for (Control* control : controls)
        expect_clear_of(cells, *control, "the control \"" + control->get_skin_path() + "\"");
    EXPECT_GE(controls.size(), 3u) << "the HUD was not found";
}

TEST_P(ShippedCoverTest, NoBuyersBalloonOrTooltipLiesOverAPlayingCell)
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
    auto* bouquets = dynamic_cast<BouquetsControl*>(panel);
    ASSERT_NE(bouquets, nullptr);
    const std::vector<Rect> cells = playing_cells();
    // Every buyer comes and asks to be clicked.
    ASSERT_TRUE(run_until([&] { return buyer_balloons().size() == 3; }, 6000)) << buyer_balloons().size();
    for (Control* balloon : buyer_balloons())
        expect_clear_of(cells, *balloon, "the request balloon");
    expect_tooltips_clear_of(cells, *bouquets, "a buyer who asks");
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
    expect_tooltips_clear_of(cells, *bouquets, "a buyer who ordered");
    // Each gets the bouquet it ordered and shows the gold it owes.
    for (const auto& buyer : bouquets->buyers()) {
        ASSERT_TRUE(buyer->order());
        bouquets->deliver_comb(buyer->order());
    }
    frames(2);
    expect_tooltips_clear_of(cells, *bouquets, "a buyer who owes gold");
}

// Every control of the game screen beside the board that has a tooltip (the numbers, the lives,
// the dead-flower counter, the goal's tubes, the bonus bar, the menu and shop buttons), with the
// texts of every language: wherever the pointer rests on the control, the tooltip stands on the
// screen and clear of the cells.
TEST_P(ShippedCoverTest, NoTooltipOfTheGameScreenLiesOverAPlayingCell)
{
    bool first = true;
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        if (!first)
            start_again();
        first = false;
        const LanguageTooltipTexts texts(language);
        GameScreen* screen = start_level(GetParam());
        ASSERT_NE(screen, nullptr) << log.text();
        frames(2);  // the numbers' tooltips come with their first drawing
        const std::vector<Rect> cells = playing_cells();
        ASSERT_FALSE(cells.empty());
        int with_tooltips = 0;
        for (Control* control : controls_beside_the_board(*screen, cells))
            if (expect_tooltips_clear_of(cells, *control, "the control \"" + control->get_skin_path() + "\"", false) >
                0)
                ++with_tooltips;
        // At least the points, the gold, the lives and the dead-flower counter.
        EXPECT_GE(with_tooltips, 4);
    }
}

// The tooltips of the game screen stand beside the board, away from the pointer, and may lie over
// a neighbouring control: the spider's over the goal's tubes, a tube's over the spider, the
// lives' over the gold, a buyer's over the next buyer and that buyer's balloon. Whichever control
// the pointer moves onto from one with a tooltip, the tooltip shown is that control's own or
// none, in every kind of level, with the buyers asking, having ordered and owing gold.
TEST_P(ShippedCoverTest, TheTooltipShownIsThatOfTheControlUnderThePointer)
{
    GameScreen* screen = start_level(GetParam());
    ASSERT_NE(screen, nullptr) << log.text();
    frames(2);  // the numbers' tooltips come with their first drawing
    const std::vector<Rect> cells = playing_cells();
    ASSERT_FALSE(cells.empty());
    const Rect& middle = cells[cells.size() / 2];
    const Point2<int> away{(middle.left + middle.right) / 2, (middle.top + middle.bottom) / 2};
    const std::vector<Control*> controls = controls_beside_the_board(*screen, cells);
    // Every level but the puzzle has neighbours to move between: the numbers, the lives, the bonus
    // bar's buttons. A puzzle's few controls (the lives, the dead-flower counter, the sample picture,
    // the menu button) stand apart.
    const int moves = expect_tooltips_follow_the_pointer(controls, away, "the HUD");
    if (game()->level()->desc().mode != "puzzle")
        EXPECT_GT(moves, 0);

    BouquetsControl* bouquets = nullptr;
    for (Control* control : controls)
        if (auto* panel = dynamic_cast<BouquetsControl*>(control))
            bouquets = panel;
    if (!bouquets) {
        EXPECT_EQ(game()->level()->desc().combs, 0) << "the level takes bouquets but shows no buyers";
        return;
    }
    ASSERT_TRUE(run_until([&] { return buyer_balloons().size() == 3; }, 6000)) << buyer_balloons().size();
    EXPECT_GT(expect_tooltips_follow_the_pointer(controls_beside_the_board(*screen, cells), away, "buyers who ask"), 0);
    for (const auto& buyer : bouquets->buyers()) {
        click(*buyer);
        frames(2);
    }
    frames(10);
    ASSERT_EQ(buyer_balloons().size(), 3u);
    EXPECT_GT(expect_tooltips_follow_the_pointer(controls_beside_the_board(*screen, cells), away, "buyers who ordered"),
              0);
    for (const auto& buyer : bouquets->buyers()) {
        ASSERT_TRUE(buyer->order());
        bouquets->deliver_comb(buyer->order());
    }
    frames(2);
    EXPECT_GT(
        expect_tooltips_follow_the_pointer(controls_beside_the_board(*screen, cells), away, "buyers who owe gold"), 0);
}

INSTANTIATE_TEST_SUITE_P(ShippedDocument, ShippedCoverTest, ::testing::ValuesIn(shipped_levels()),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return info.param.name; });

// The map comes to rest centred on a place when the player points at its navigator point or
// starts its level, or a little short of it when the scroll brakes early (by up to a few dozen
// pixels at a low frame rate): every place is checked at every such rest with that much room,
// under the fixed buttons and under the two hint balloons, the new-bonus one staying as long as the
// shop is not opened. The balloons hang from their points by their lower right corners, in every
// language, and leave the buttons and the navigator's points free.
TEST_F(ShippedGameTest, NoPlaceOfTheMapLiesUnderAMapButtonOrAHintBalloonWhereverTheMapRests)
{
    constexpr int braking_room = 34;
    skip_lessons();
    session().play_adventure();
    close_start_dialog(true);  // the gate's, which opens the first place
    ASSERT_TRUE(run_until([&] { return top() == map(); }));
    // Every place open and a new bonus in the shop; the map lays its places out again when it
    // comes back on top.
    for (const auto& [name, location] : game()->levels_desc().locations())
        game()->open_location(name);
    game()->set_new_bonus_flag();
    screens().push_overlay(boost::make_shared<velto::screens::Screen>());
    frames(2);
    screens().pop();
    ASSERT_TRUE(run_until([&] { return top() == map(); }));
    ASSERT_TRUE(run_until([&] { return map()->new_bonus_hint().fader() && map()->locations_hint().fader(); }))
        << "no balloons";
    const auto& places = map()->location_controls();
    ASSERT_EQ(places.size(), game()->levels_desc().locations().size());
    const Point2<int> half{app.mWidth / 2, app.mHeight / 2};
    // Each place's centre in map coordinates: where the map rests when it shows the place.
    std::vector<Point2<int>> rests;
    for (const auto& place : places) {
        const Rect at = rect_of(*place);
        rests.push_back(map()->clamp_map_position({map()->map_position().x + (at.left + at.right) / 2 - half.x,
                                                   map()->map_position().y + (at.top + at.bottom) / 2 - half.y}));
    }
    rests.push_back(map()->clamp_map_position({0, 0}));  // a new game's
    const auto expect_clear = [&](const std::string& what, const Rect& cover) {
        for (const Point2<int>& rest : rests) {
            map()->set_map_position(rest);
            for (const auto& place : places)
                EXPECT_FALSE(rect_of(*place).meets(cover.grown(braking_room)))
                    << place->name() << " " << rect_of(*place) << " under the " << what << " " << cover
                    << " with the map at " << rest.x << ", " << rest.y;
        }
    };
    expect_clear("menu button", rect_of(map()->menu_button()));
    expect_clear("shop button", rect_of(map()->shop_button()));

    // The running skin's balloons given each language's texts, where that language's skin hangs
    // them: on screen, the new-bonus balloon off the shop button and the places, and the two apart.
    const std::string xml = std::string(PETALINES_SOURCE_DIR) + "/xml/";
    const auto attribute = [](const std::string& file, const std::string& path, const char* name) {
        std::wstring value;
        velto::kit::xml::get_attribute(velto::kit::xml::Document(file), path, name, value);
        return value;
    };
    const struct {
        const char* point;
        const char* text;
        boost::shared_ptr<velto::kit::TextTooltip> balloon;
    } hints[] = {
        {"new_bonus_hint_baloon", "global_map_new_bonus_hint",
         boost::dynamic_pointer_cast<velto::kit::TextTooltip>(map()->new_bonus_hint().fader())},
        {"locations_hint_baloon", "global_map_show_locations_hint",
         boost::dynamic_pointer_cast<velto::kit::TextTooltip>(map()->locations_hint().fader())},
    };
    std::vector<Rect> shown;
    for (const auto& hint : hints) {
        ASSERT_NE(hint.balloon, nullptr) << hint.point;
        shown.push_back(rect_of(*hint.balloon));
    }
    const Rect screen{0, 0, app.mWidth, app.mHeight};
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        const std::string folder = xml + language + "/";
        std::vector<Rect> covers;
        for (std::size_t i = 0; i < std::size(hints); ++i) {
            const std::string point = std::string("root/global_map/") + hints[i].point;
            ASSERT_FALSE(attribute(folder + "skin_" + language + ".xml", point, "position").empty()) << point;
            EXPECT_EQ(attribute(folder + "skin_" + language + ".xml", point, "position"),
                      attribute(xml + "en/skin_en.xml", point, "position"))
                << point << " elsewhere";
            const std::wstring text = attribute(folder + language + ".xml", "root/tooltips", hints[i].text);
            ASSERT_FALSE(text.empty()) << hints[i].text;
            hints[i].balloon->set_text(text);
            const auto size = hints[i].balloon->get_dimensions();
            hints[i].balloon->set_position({shown[i].right - size.width, shown[i].bottom - size.height});
            covers.push_back(rect_of(*hints[i].balloon));
            EXPECT_TRUE(screen.contains(covers.back())) << hints[i].point << " " << covers.back();
        }
        for (std::size_t i = 0; i < std::size(hints); ++i) {
            for (const auto& [name, button] : {std::pair<const char*, Control&>{"shop button", map()->shop_button()},
                                               {"menu button", map()->menu_button()}})
                EXPECT_FALSE(covers[i].meets(rect_of(button)))
                    << hints[i].point << " " << covers[i] << " over the " << name;
            for (const auto& place : places) {
                const Control* point = map()->navigator()->point(place->name());
                ASSERT_NE(point, nullptr) << place->name();
                EXPECT_FALSE(covers[i].meets(rect_of(*point)))
                    << hints[i].point << " " << covers[i] << " over the navigator's point " << rect_of(*point);
            }
        }
        EXPECT_FALSE(covers[0].meets(covers[1])) << "the balloons " << covers[0] << " and " << covers[1] << " overlap";
        expect_clear("new-bonus balloon", covers[0]);
        expect_clear("locations balloon", covers[1]);
    }
}

}  // namespace
