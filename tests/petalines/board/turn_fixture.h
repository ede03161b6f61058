/*
 * Turn ties the pieces together: it owns the level, views, board control, listener list,
 * statistics, recorder and sound list, and hands BasicBoardManager an Env holding pointers to its
 * own views, listeners and sounds, so the manager and the test see the same objects. Rules answers
 * each cell question by pairing the level's grid cell with its View's busy and vacating flags and
 * passing both to cell_rules. Recorder stamps each submitted chain with the Turn's frame counter,
 * so a test can tell in which step a match came. A test builds a Turn from text rows and the kinds
 * the generator hands out, acts through the manager, calls run, and reads the board back with row.
 */
#pragma once
// A small level played headless: stand-ins for the cell views and the board control, the rules
// of the cell rules over them, a scripted flower generator, and the board manager bound to them
// with its sounds recorded. `run` steps the level's controllers at 0.032 s, then the board manager,
// as the level's update does, until the board is quiet.
#include "petalines/anim/fake_board.h"
#include "petalines/board/basic_board_manager.h"
#include "petalines/board/board_text.h"
#include "petalines/board/game_events_listener_list.h"
#include "petalines/desc/level_desc.h"
#include "petalines/fixture/scripted_generator.h"
#include "petalines/levels/level.h"
#include "petalines/rules/cell_generator.h"
#include "petalines/rules/cell_rules.h"
#include "petalines/stats/game_stat.h"

#include <boost/make_shared.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace turn_fixture {

using namespace velto::petalines;
using petalines_fixture::ScriptedGenerator;
using velto::math::Point2;

// Adds a vacating flag and an image-update counter to the fake view, for Rules and the tests to
// read.
struct View : fake_board::View {
    bool vacating = false;
    int images = 0;
    void set_vacating(bool on) { vacating = on; }
    bool is_vacating() const { return vacating; }
    void update_image() { ++images; }
};

// The kind number is used directly as the cell type.
inline CellType cell_type_flower(int kind) { return CellType(kind); }

// Cells are 50 wide and rows 40 apart, with odd rows shifted 25 right. For example, (1, 3) is at
// (1·50 + 25, 3·40) = (75, 120).
inline Point2<int> home_of(const CellIndex& cell) { return {cell.x * 50 + (cell.y % 2) * 25, cell.y * 40}; }

// One view per cell in row-major order, each placed at its cell's home position.
struct Views {
    int width;
    std::vector<boost::shared_ptr<View>> views;
    Views(int w, int h) : width(w)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                views.push_back(boost::make_shared<View>());
                const auto home = home_of({x, y});
                views.back()->set_position(home.x, home.y);
            }
    }
    // Index x + y·width. For a cell off the board, vector::at throws std::out_of_range.
    boost::shared_ptr<View>& at(int x, int y) { return views.at(static_cast<std::size_t>(x + y * width)); }
    View& operator()(const CellIndex& cell) { return *at(cell.x, cell.y); }
};

// The common cell rules, on the stand-in views.
struct Rules {
    const CellGrid* grid;
    bool matching = true;  // false: the puzzle level's rules
    RuleCell rule_cell(Views& views, const CellIndex& cell) const
    {
        const View& view = views(cell);
        // A cell counts as free when its view is not busy. The vacating flag is passed as set by
        // the test.
        return {grid->at(cell), !view.is_busy(), view.vacating};
    }
    bool can_swap(Views& v, const CellIndex& c) const { return cell_rules::can_swap(rule_cell(v, c)); }
    // With matching false, no cell can match, whatever cell_rules says.
    bool can_match(Views& v, const CellIndex& c) const { return matching && cell_rules::can_match(rule_cell(v, c)); }
    bool can_remove(Views& v, const CellIndex& c) const { return cell_rules::can_remove(rule_cell(v, c)); }
    bool is_empty(Views& v, const CellIndex& c) const { return cell_rules::is_empty(rule_cell(v, c)); }
    bool can_fall(Views& v, const CellIndex& from, const CellIndex& to) const
    {
        return cell_rules::can_fall(rule_cell(v, from), rule_cell(v, to));
    }
};

// The skin and operation rules throw std::logic_error, so a manager path that reaches them fails
// the test instead of running silently.
class TurnLevel : public Level {
public:
    TurnLevel(const LevelDesc& desc, const std::vector<std::string>& rows, const std::vector<int>& kinds)
        : Level(nullptr, desc), generator_(kinds)
    {
        // The board read from the text rows replaces whatever the Level constructor set up from
        // the description.
        board_ = board_text::grid_of(rows);
    }
    bool scores_one_point(const CellIndex&) const override { return false; }
    void init_board() override {}
    bool is_goal_reached() override { return false; }
    CellSkin& cell_skin() override { throw std::logic_error("no skin"); }
    CellGenerator& generator() override { return generator_; }
    CellOperationRules& rules() override { throw std::logic_error("the rules come with the views"); }
    void make_kind_controls(velto::kit::Control& /*root*/) override {}
    void destroy_kind_controls() override {}

private:
    ScriptedGenerator generator_;
};

// Everything the manager reaches goes through these pointers into the owning Turn. No comb manager
// is given (combs_ stays null).
struct Env {
    using Views = turn_fixture::Views;
    using Board = fake_board::Board;
    Views* views_;
    GameEventsListenerList* listeners_;
    CombsManager* combs_ = nullptr;
    Rules rules_;
    std::vector<std::string>* sounds_;

    Views& views() { return *views_; }
    GameEventsListenerList& listeners() { return *listeners_; }
    CombsManager* combs() { return combs_; }
    const Rules& rules() const { return rules_; }
    void play_sound(const std::string& key) { sounds_->push_back(key); }
    Point2<int> cell_position(const CellIndex& cell) const { return home_of(cell); }
    Point2<int> cell_size() const { return {50, 40}; }
    Point2<int> board_origin() const { return {100, 20}; }
    Kit::ImagePtr render_points(std::int32_t) const { return {}; }
};

// What the listeners after the game statistics see.
struct Recorder : GameEventsListener {
    // The frame in which the chain was submitted, the manager's chain count at that moment, and
    // the matched cells.
    struct chain {
        int frame;
        std::uint32_t chain_count;
        CellSet cells;
    };
    // Points at Turn::frame, so each record carries the step it happened in.
    const int* frame;
    std::vector<chain> chains;
    std::vector<CellIndex> removed;
    std::vector<CellIndex> moved;
    int combs = 0;
    void on_chain_submit(BoardManager& manager, const CellSet& match) override
    {
        chains.push_back({*frame, manager.chain_count(), match});
    }
    void on_cell_removed(BoardManager&, const CellIndex& cell) override { removed.push_back(cell); }
    void on_cell_moved(BoardManager&, const CellIndex& cell) override { moved.push_back(cell); }
    void on_comb_submit(BoardManager&, const boost::shared_ptr<Comb>&, const CellList&) override { ++combs; }
};

// Every position a random flower cell (code 1): row 0 refills.
inline LevelDesc desc_of(int width, int height, std::vector<std::int32_t> codes = {})
{
    LevelDesc desc;
    desc.board.width = width;
    desc.board.height = height;
    desc.board.cells = codes.empty() ? std::vector<std::int32_t>(static_cast<std::size_t>(width * height), 1) : codes;
    return desc;
}

// Members are built in declaration order, and the constructor relies on it: desc before level,
// level before views (sized from the level's board), and manager last, because it takes pointers
// to views, listeners and sounds.
struct Turn {
    LevelDesc desc;
    TurnLevel level;
    Views views;
    fake_board::Board control;
    GameEventsListenerList listeners;
    GameStat stat;
    int frame = 0;
    Recorder recorder;
    std::vector<std::string> sounds;
    BasicBoardManager<Env> manager;

    // The width is the length of the first row, so rows must not be empty.
    Turn(const std::vector<std::string>& rows, const std::vector<int>& kinds, std::vector<std::int32_t> codes = {})
        : desc(desc_of(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), codes)),
          level(desc, rows, kinds),
          views(level.board().width(), level.board().height()),
          stat(listeners, [this] { return &level; }),
          manager(level, Env{&views, &listeners, nullptr, Rules{&level.board()}, &sounds})
    {
        recorder.frame = &frame;
        // The recorder joins the listener list only in the constructor body, once every member
        // exists.
        listeners.add(&recorder);
    }

    // Nothing pending, settled, and no controller but the pop-ups' still running.
    bool quiet()
    {
        // The floating-points controller is ignored, so pop-ups still fading out do not keep the
        // board from counting as quiet.
        for (const auto& controller : level.controllers())
            if (controller != manager.float_points() && !controller->is_finished())
                return false;
        return manager.pending().empty() && manager.is_settled();
    }

    // Steps until quiet (at most 30 simulated seconds); the number of frames stepped.
    int run()
    {
        const int start = frame;
        // The 1000-frame cap ends the loop for a board that never settles. run then returns 1000.
        while (frame - start < 1000) {
            // Each frame advances the controllers first and then the manager, so the manager sees
            // the animation states of that frame.
            update_controllers(level.controllers(), 0.032f);
            manager.update();
            ++frame;
            // quiet is checked after the frame count is raised, so a board already quiet still
            // counts one frame.
            if (quiet())
                break;
        }
        return frame - start;
    }

    std::string row(int y) const
    {
        std::string text;
        for (int x = 0; x < level.board().width(); ++x) {
            const CellType kind = level.board().at(x, y).kind();
            // A digit stands for kinds 0 to 9.
            text += kind == cell_type_none ? '.' : kind == cell_type_grass ? 'g' : char('0' + kind);
        }
        return text;
    }
};

}  // namespace turn_fixture
