/*
 * Fixture ties a TestLevel to a Game whose Parts answer each factory call the level makes for its
 * screen. Every make_ method keeps a raw pointer to the object it hands out, so tests can inspect
 * it while the level owns it. The pointer is not cleared when the level deletes the object. The
 * Butterflies double joins the game's listener list when made and leaves it when destroyed.
 * Fixture::move sends cell_moved through that list with the recording board manager, so it needs
 * the board manager to have been made first. Members are built in declaration order, so the skin,
 * the log and the game all exist before the level.
 */
#pragma once
// A level of the base class over recording stand-ins for the parts around it: the game (its
// listeners, butterflies and saved buyers) and the game screen's parts (counters, effects, the
// buyers, the board controls and a board manager that only records). Every part logs its making
// and its destruction into one list, so orders can be checked. The cell skin is the test skin with
// its origin at (100, 50); the screen is 800 x 600.
//
//   level_fixture::Fixture f;              // a level of 3 x 2 cells at "meadow" index 0
//   f.level->build_screen(f.root);
//   f.level->start();
#include "petalines/board/board_manager.h"
#include "petalines/board/game_events_listener_list.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/desc/level_desc.h"
#include "petalines/fixture/skin_fixture.h"
#include "petalines/levels/level.h"
#include "petalines/levels/level_hints.h"
#include "petalines/levels/level_parts.h"
#include "petalines/users/user.h"
#include "petalines/view/cell_skin.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace level_fixture {

using namespace velto::petalines;
using velto::math::Dimensions2;
using velto::math::Point2;
using Log = std::vector<std::string>;

// This is the origin the skin is loaded with in Fixture, so cell positions are offset from (100,
// 50).
inline constexpr Point2<int> origin{100, 50};
inline constexpr Dimensions2<int> window{800, 600};

// Logs its destruction under its name.
struct Logged {
    Log* log;
    std::string name;
    // "make <name>" is logged on construction and "delete <name>" on destruction. Log order
    // therefore shows the order in which parts are made and torn down.
    Logged(Log* l, std::string n) : log(l), name(std::move(n)) { log->push_back("make " + name); }
    virtual ~Logged() { log->push_back("delete " + name); }
};

// Most board actions do nothing here. It counts updates and records refreshed cells and played
// sound keys, in the order they come, for the ageing tests.
class RecordingBoardManager : public BoardManager, Logged {
public:
    RecordingBoardManager(Level& level, Log* log) : BoardManager(level), Logged(log, "board_manager") {}
    void rotate_cells(const CellList&) override {}
    void update() override { ++updates; }
    void remove_cell(std::int32_t, std::int32_t, std::int32_t) override {}
    bool is_cell_busy(const CellIndex&) override { return false; }
    void refresh_cell_image(const CellIndex& cell) override { refreshed.push_back(cell); }
    void buzz_all(const boost::shared_ptr<BuzzCompleteHandler>&) override {}
    void play_sound(const std::string& key) override { sounds.push_back(key); }

    int updates = 0;
    CellList refreshed;
    std::vector<std::string> sounds;

protected:
    // The floating-points hooks return default values, so no position or image is ever produced.
    Point2<int> float_points_point(const CellIndex&) const override { return {}; }
    Kit::ImagePtr render_float_points(std::int32_t) const override { return {}; }
};

struct DeadCounter : LevelDeadCounter, Logged {
    DeadCounter(Log* log, std::int32_t l, std::int32_t c) : Logged(log, "dead_limit_control"), limit(l), count(c) {}
    // add_dead stops at the limit: with limit 5 and count 5, the count stays at 5. remove_dead has
    // no floor, and only a count equal to the limit counts as reached.
    void add_dead() override { count = std::min(count + 1, limit); }
    void remove_dead() override { --count; }
    bool is_limit_reached() const override { return count == limit; }
    std::int32_t limit, count;
};

struct CompleteEffect : LevelCompleteEffect, Logged {
    explicit CompleteEffect(Log* log) : Logged(log, "complete_effect") {}
    bool is_running() const override { return running; }
    void update(float) override { ++updates; }
    void start() override { ++starts; }
    // The number of questions is kept in a mutable field, because the method that counts them is
    // const.
    bool salutes_finished() const override
    {
        ++salute_questions;
        return salutes_done;
    }
    bool running = false;
    bool salutes_done = false;
    int updates = 0;
    int starts = 0;
    mutable int salute_questions = 0;
};

// The name comes from the caller, so one type can stand for the statistics, bonus and lives
// panels.
struct Panel : LevelPanel, Logged {
    using Logged::Logged;
    void calculate(float) override { ++calculations; }
    bool is_removed() const override { return removed; }
    int calculations = 0;
    bool removed = false;
};

// Holds raw bytes and writes them out unchanged. The fixture's default of six bytes matches the
// six that Game::read_saved_buyers reads back.
struct Buyers : SavedBuyers {
    explicit Buyers(std::string b) : bytes(std::move(b)) {}
    void write(velto::io::OStream& out) const override { out.write_bytes(bytes.data(), bytes.size()); }
    std::string bytes;
};

struct Bouquets : LevelBouquets, Logged {
    explicit Bouquets(Log* log) : Logged(log, "bouquets_control") {}
    void update(float) override { ++updates; }
    bool is_done() const override { return done; }
    void finish() override { log->push_back("bouquets finish"); }
    bool any_buyer_present() const override { return buyer_present; }
    std::unique_ptr<SavedBuyers> save_buyers() override
    {
        log->push_back("bouquets save_buyers");
        return std::make_unique<Buyers>(saved);
    }
    void restore_buyers(const SavedBuyers& buyers) override
    {
        // Expects a Buyers made by this fixture, and records its bytes in the order restores
        // happen.
        restored.push_back(static_cast<const Buyers&>(buyers).bytes);
    }
    Point2<int> buyer_target(const boost::shared_ptr<Comb>&) override { return target; }
    void deliver_comb(const boost::shared_ptr<Comb>& comb) override { delivered.push_back(comb); }
    bool find_ordering_buyer(HintedBuyer& out) override { return find(ordering, out); }
    bool find_paid_buyer(HintedBuyer& out) override { return find(paid, out); }
    bool find_buyer_of(const boost::shared_ptr<Comb>&, HintedBuyer& out) override { return find(ordered, out); }

    // Copies balloon into out only when present is true; otherwise out is left as it was.
    bool find(bool present, HintedBuyer& out)
    {
        if (present)
            out = balloon;
        return present;
    }

    bool done = false;
    bool buyer_present = false;
    bool ordering = false, paid = false, ordered = false;
    HintedBuyer balloon;
    // Six bytes, the exact length Game::read_saved_buyers reads.
    std::string saved = "BUYERS";
    std::vector<std::string> restored;
    Point2<int> target{500, 40};
    std::vector<boost::shared_ptr<Comb>> delivered;
    int updates = 0;
};

struct Flight {
    Kit::ImagePtr image;
    Point2<int> start, target;
    Dimensions2<int> size;
    FlightLanding landing;
};

struct CombFlightsRecorder : CombFlights {
    explicit CombFlightsRecorder(Log* l) : log(l) {}
    void update(float) override {}
    void draw(Kit::Graphics&) override {}
    // Flights are only stored. Nothing moves until complete_all.
    void add_flight(const Kit::ImagePtr& image, const Point2<int>& start, const Point2<int>& target,
                    const Dimensions2<int>& size, FlightLanding landing) override
    {
        flights.push_back({image, start, target, size, std::move(landing)});
    }
    // Logs first, then runs each landing in the order the flights were added, then forgets them
    // all.
    void complete_all() override
    {
        log->push_back("comb flights land");
        for (Flight& flight : flights)
            flight.landing();
        flights.clear();
    }
    Log* log;
    std::vector<Flight> flights;
};

struct GoldFlightsRecorder : GoldFlights {
    void update(float) override {}
    void draw(Kit::Graphics&) override {}
    // Keeps the layer it is given, so tests can see which control the gold flights draw on.
    void set_control(velto::kit::Control* layer) override { control = layer; }
    velto::kit::Control* control = nullptr;
};

struct LoggedControl : velto::kit::Control, Logged {
    LoggedControl(Log* log, const std::string& name) : Logged(log, name) {}
};

class Parts : public LevelScreenParts {
public:
    explicit Parts(Log* l) : log(l) {}

    // Keeps a pointer to the counter so tests can change its count or limit directly.
    std::unique_ptr<LevelDeadCounter> make_dead_limit_control(velto::kit::Control&, std::int32_t limit,
                                                              std::int32_t count) override
    {
        auto made = std::make_unique<DeadCounter>(log, limit, count);
        dead_counter = made.get();
        return made;
    }
    std::unique_ptr<LevelCompleteEffect> make_complete_effect(velto::kit::Control&) override
    {
        auto made = std::make_unique<CompleteEffect>(log);
        complete_effect = made.get();
        return made;
    }
    std::unique_ptr<BoardManager> make_board_manager(Level& level) override
    {
        auto made = std::make_unique<RecordingBoardManager>(level, log);
        manager = made.get();
        return made;
    }
    std::unique_ptr<velto::kit::Control> make_back_board(Level&) override
    {
        auto made = std::make_unique<LoggedControl>(log, "back_board");
        // The back board is placed at back_board_position, (10, 20) by default.
        made->set_position(back_board_position);
        return made;
    }
    std::unique_ptr<velto::kit::Control> make_board_control(BoardManager&) override
    {
        return std::make_unique<LoggedControl>(log, "board_control");
    }
    // Attaching only logs, so tests can place it in the order of makes and deletes.
    void attach_board_control(BoardManager&, velto::kit::Control&) override { log->push_back("attach"); }
    boost::shared_ptr<GoldFlights> make_gold_effect() override
    {
        // Logged here because the gold recorder is not a Logged; the shared pointer is kept in
        // gold.
        log->push_back("make gold_effect");
        gold = boost::make_shared<GoldFlightsRecorder>();
        return gold;
    }
    std::unique_ptr<LevelBouquets> make_bouquets_control(velto::kit::Control&, Level&,
                                                         const boost::shared_ptr<GoldFlights>&) override
    {
        auto made = std::make_unique<Bouquets>(log);
        bouquets = made.get();
        return made;
    }
    std::unique_ptr<LevelPanel> make_game_stat_control(velto::kit::Control&) override
    {
        return std::make_unique<Panel>(log, "game_stat_control");
    }
    // Tests set bonuses to false to make this answer no.
    bool has_bonuses() override { return bonuses; }
    std::unique_ptr<LevelPanel> make_select_bonus_control(velto::kit::Control&, velto::kit::Control&) override
    {
        auto made = std::make_unique<Panel>(log, "select_bonus_control");
        select_bonus = made.get();
        return made;
    }
    std::unique_ptr<LevelPanel> make_lives_control(velto::kit::Control&) override
    {
        auto made = std::make_unique<Panel>(log, "lives_control");
        lives = made.get();
        return made;
    }
    boost::shared_ptr<CombFlights> make_comb_flights(FlyPetalinesEffectLayer&) override
    {
        comb_flights = boost::make_shared<CombFlightsRecorder>(log);
        return comb_flights;
    }
    // An entry in view_positions overrides the skin's position for that cell. Otherwise the skin
    // gives the position, so skin must already be set, as Fixture does.
    Point2<int> cell_view_position(const CellIndex& cell) override
    {
        const auto moved = view_positions.find(cell);
        return moved != view_positions.end() ? moved->second : skin->cell_position(cell.x, cell.y);
    }
    Dimensions2<int> window_size() override { return window; }

    Log* log;
    CellSkin* skin = nullptr;
    bool bonuses = true;
    Point2<int> back_board_position{10, 20};
    std::map<CellIndex, Point2<int>> view_positions;
    DeadCounter* dead_counter = nullptr;
    CompleteEffect* complete_effect = nullptr;
    RecordingBoardManager* manager = nullptr;
    Bouquets* bouquets = nullptr;
    Panel* select_bonus = nullptr;
    Panel* lives = nullptr;
    boost::shared_ptr<GoldFlightsRecorder> gold;
    boost::shared_ptr<CombFlightsRecorder> comb_flights;
};

// Stands for the butterfly manager: joins the listeners first and writes a 4-byte record.
struct Butterflies : LevelButterflies, GameEventsListener {
    // Joins the list on construction and leaves it on destruction. Made before the level joins, it
    // is heard first.
    Butterflies(GameEventsListenerList& l, std::int32_t b) : listeners(&l), budget(b) { listeners->add(this); }
    ~Butterflies() override { listeners->remove(this); }
    // Its record is the 4-byte budget alone, and read restores it from the same 4 bytes.
    void write(velto::io::OStream& out) const override { velto::io::write_pod32(out, budget); }
    void read(velto::io::IStream& in) override { velto::io::read_pod32(in, budget); }
    void start_gold_effects(ControllerList&, FlyPetalinesEffectLayer&) override { ++gold_effects_started; }
    GameEventsListenerList* listeners;
    std::int32_t budget;
    int gold_effects_started = 0;
};

class Game : public LevelGame {
public:
    explicit Game(Log* log) : parts(log) {}
    GameEventsListenerList& listeners() override { return list; }
    std::unique_ptr<LevelButterflies> make_butterflies(std::int32_t budget) override
    {
        auto made = std::make_unique<Butterflies>(list, budget);
        butterflies = made.get();
        return made;
    }
    // Reads the 6 bytes the recording buyers write.
    std::unique_ptr<SavedBuyers> read_saved_buyers(velto::io::IStream& in) override
    {
        std::string bytes(6, '\0');
        // If fewer than 6 bytes remain, the stream is failed and null is returned, so nothing past
        // the end is read.
        if (in.bytes_remaining() < static_cast<std::int64_t>(bytes.size())) {
            in.setstate(velto::io::Stream::state_fail);
            return {};
        }
        in.read_bytes(bytes.data(), bytes.size());
        return std::make_unique<Buyers>(bytes);
    }
    LevelScreenParts& screen_parts() override { return parts; }

    GameEventsListenerList list;
    Parts parts;
    Butterflies* butterflies = nullptr;
};

class TestLevel : public Level {
public:
    // The board takes the description's sizes, and every cell is set to the first flower kind. The
    // const_cast is needed because the grid gives its cells only as a const vector.
    TestLevel(LevelGame* game, const LevelDesc& desc, CellSkin& skin) : Level(game, desc), skin_(&skin)
    {
        board_.resize(desc.board.width, desc.board.height);
        for (Cell& cell : const_cast<std::vector<Cell>&>(board_.cells()))
            cell.set_kind(cell_type_first_flower);
    }
    void init_board() override {}
    bool is_goal_reached() override { return false; }
    CellSkin& cell_skin() override { return *skin_; }
    // Both throw std::logic_error, so any test that reaches the generator or the rules fails
    // loudly.
    CellGenerator& generator() override { throw std::logic_error("no generator"); }
    CellOperationRules& rules() override { throw std::logic_error("no rules"); }
    void make_kind_controls(velto::kit::Control& /*root*/) override {}
    void destroy_kind_controls() override {}
    // Records each side-panel position in order.
    void on_side_panel_moved(const Point2<int>& position) override { side_panel.push_back(position); }
    // Reports the effect as still running for effect_frames frames, then done. With 2 it gives
    // true, true, then false, and the count keeps falling below 0.
    bool update_complete_effect(float) override { return effect_frames-- > 0; }

    std::vector<Point2<int>> side_panel;
    int effect_frames = 0;

private:
    CellSkin* skin_;
};

struct Session : HintSession {
    // Stands for the hint session. Every screen it is asked for is named in shown, and hint
    // requests are also kept in hints.
    const User& current_user() override { return user; }
    ScreenPtr make_first_tutorial() override { return screen("first tutorial"); }
    ScreenPtr make_bouquets_tutorial() override { return screen("bouquets tutorial"); }
    ScreenPtr make_hint_screen(const HintRequest& balloon) override
    {
        hints.push_back(balloon);
        return screen(balloon.flag);
    }
    ScreenPtr make_shop_screen() override { return screen("shop"); }
    // A non-null screen pointer; the level never looks into it.
    ScreenPtr screen(const std::string& what)
    {
        shown.push_back(what);
        // Every screen points at the same token, with a deleter that does nothing, so releasing a
        // screen frees nothing.
        return ScreenPtr(reinterpret_cast<velto::screens::Screen*>(&token), [](velto::screens::Screen*) {});
    }
    User user;
    std::vector<std::string> shown;
    std::vector<HintRequest> hints;
    int token = 0;
};

struct Fixture {
    petalines_fixture::SkinFixture files;
    CellSkin skin;
    Log log;
    // The game is built after log, which it needs in order to pass log to its parts.
    Game game{&log};
    LevelDesc desc;
    velto::kit::Control root;
    std::unique_ptr<TestLevel> level;

    Fixture() : Fixture(default_desc()) {}
    explicit Fixture(LevelDesc d) : desc(std::move(d))
    {
        // The screen size and the skin are set up before the level is made, and parts gets the
        // skin before any cell position is asked for.
        velto::kit::set_screen_size(window.width, window.height);
        skin.load(petalines_fixture::flower_set, petalines_fixture::size_set, origin, {200, 150});
        game.parts.skin = &skin;
        level = std::make_unique<TestLevel>(&game, desc, skin);
    }
    ~Fixture()
    {
        // Empties the level's controllers while the level and the other members still exist; the
        // members are destroyed afterwards in reverse declaration order.
        if (level)
            level->controllers().clear();
    }

    // The combs the level accepts: with any, it has buyers.
    static LevelDesc default_desc(std::int32_t combs = 0)
    {
        // A 3 x 2 board of random cells. A flower falls ill after 3 moves and 5 deaths lose the
        // level. dec_turns 0 means turns_to_ill is never lowered. The butterfly budget of 2 is the
        // one the listener test checks.
        LevelDesc d;
        d.location = "meadow";
        d.index = 0;
        d.board.width = 3;
        d.board.height = 2;
        d.board.cells = std::vector<std::int32_t>(6, board_code_random);
        d.turns_to_ill = 3;
        d.dec_turns = 0;
        d.dead_limit = 5;
        d.combs = combs;
        d.butterfly = 2;
        return d;
    }

    Parts& parts() { return game.parts; }
    RecordingBoardManager& manager() { return *game.parts.manager; }
    Cell& cell(int x, int y) { return level->board().at(x, y); }
    // Sends cell_moved through the game's listener list, so butterflies, combs and then the level
    // hear it in the list's order.
    void move(const CellIndex& cell) { game.list.cell_moved(manager(), level->board(), cell); }
};

}  // namespace level_fixture
