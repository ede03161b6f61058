#pragma once
// A level kind played as the game screen plays it, headless: the test skin, the kind made from a
// level description over a board given as text, in a game whose listeners hold the game
// statistics before the level; the level's screen built on a root control with the game board
// manager over the board's views and stand-ins for the base's counters and panels; and recorders
// for the kind's services (sounds, flights that land when told, the goal counter, star bursts).
//
//   KindBoard<ClearWebLevel> board({"0102", "0345", "6734"}, {"..w.", "....", "...."});
//   board.show();
//   board.manager->rotate_cells({{0, 0}, {1, 0}, {0, 1}});
//   board.run();
#include "kit/graphics/memory_image.h"
#include "petalines/board/game_events_listener_list.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/controls/board_control.h"
#include "petalines/controls/board_control_selection.h"
#include "petalines/controls/board_env.h"
#include "petalines/controls/level_kinds/fairy_control.h"
#include "petalines/controls/level_kinds/gathered_petalines_control.h"
#include "petalines/desc/level_desc.h"
#include "petalines/effects/effect_layers.h"
#include "petalines/fixture/board_steps.h"
#include "petalines/fixture/scripted_generator.h"
#include "petalines/fixture/skin_fixture.h"
#include "petalines/levels/kinds/kind_services.h"
#include "petalines/levels/level_parts.h"
#include "petalines/stats/game_stat.h"
#include "petalines/view/cell_view_grid.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kind_board {

using namespace velto::petalines;
using velto::math::Dimensions2;
using velto::math::Point2;

// Rotating the top-left triangle (`top_left`) turns row 0 into a line of 0s at columns 0 to 2.
inline const std::vector<std::string> line_after_turn{"0102", "0345", "6734"};
inline const CellList top_left{{0, 0}, {1, 0}, {0, 1}};

struct Flight {
    Kit::ImagePtr image;
    Point2<int> from, to;
    Dimensions2<int> size;
    FlightLanding landing;
};

struct FlightLog : GoalFlights {
    std::vector<Flight> flights;  // in the air
    int cleared = 0;
    void add_flight(const Kit::ImagePtr& image, const Point2<int>& from, const Point2<int>& to,
                    const Dimensions2<int>& size, FlightLanding landing) override
    {
        flights.push_back({image, from, to, size, std::move(landing)});
    }
    void clear() override
    {
        flights.clear();
        ++cleared;
    }
    boost::shared_ptr<Controller> controller() override { return nullptr; }
    // Lands the oldest flight.
    void land_one()
    {
        Flight flight = flights.front();
        flights.erase(flights.begin());
        flight.landing();
    }
    void land_all()
    {
        while (!flights.empty())
            land_one();
    }
};

struct Burst {
    std::string prefix;
    Point2<int> at;
    int count, speed;
    float spread;
    int distance;
};

struct BurstLog {
    std::vector<Burst> bursts;
};

// A burst runs for three updates.
struct RecordingSparkles : Sparkles {
    BurstLog* log;
    std::string prefix;
    int frames_left = 0;
    RecordingSparkles(BurstLog* l, std::string p) : log(l), prefix(std::move(p)) {}
    void add_explosion(const Point2<int>& point, std::int32_t count, std::int32_t speed, float spread,
                       std::int32_t distance) override
    {
        log->bursts.push_back({prefix, point, count, speed, spread, distance});
        frames_left = 3;
    }
    bool update(float) override { return --frames_left > 0; }
};

struct ProgressLog {
    int total = -1, current = -1, increments = 0, left = -1, made = 0;
    bool attached = false;
    Kit::ImagePtr icon;
    Kit::ImagePtr tooltip_icon;
    std::string hint_key;
};

inline constexpr Point2<int> icon_centre{500, 40};
inline constexpr Dimensions2<int> icon_size{16, 12};

struct RecordingProgress : SpecCellsProgress {
    ProgressLog* log;
    explicit RecordingProgress(ProgressLog* l) : log(l) { ++log->made; }
    void set_total(std::int32_t total) override { log->total = total; }
    void set_current(std::int32_t current) override { log->current = current; }
    void increment() override
    {
        ++log->increments;
        ++log->current;
    }
    void set_icon(const Kit::ImagePtr& icon) override { log->icon = icon; }
    void attach_to(velto::kit::Control*) override { log->attached = true; }
    Point2<int> icon_center() const override { return icon_centre; }
    Dimensions2<int> icon_size() const override { return kind_board::icon_size; }
    void set_tooltip_icon(const Kit::ImagePtr& icon) override { log->tooltip_icon = icon; }
    void set_cells_left(std::int32_t left) override { log->left = left; }
};

inline constexpr Point2<int> origin{100, 50};
inline constexpr Dimensions2<int> window{800, 600};

// The dead-cell counter as the base sees it: never above its limit.
struct DeadCounter : LevelDeadCounter {
    DeadCounter(std::int32_t l, std::int32_t c) : limit(l), count(c) {}
    void add_dead() override { count = std::min(count + 1, limit); }
    void remove_dead() override { --count; }
    bool is_limit_reached() const override { return count == limit; }
    std::int32_t limit, count;
};

struct CompleteEffect : LevelCompleteEffect {
    bool is_running() const override { return false; }
    void update(float) override {}
    void start() override {}
    bool salutes_finished() const override { return true; }
};

// What the game screen makes for a level: the real board manager and board control over the
// level's board, the base's counters and panels as stand-ins that note their making. The level
// has no buyers, so neither they nor their flights are ever asked for.
struct KindParts : LevelScreenParts {
    GameEventsListenerList* listeners = nullptr;
    std::vector<std::string>* board_sounds = nullptr;
    std::vector<std::string> made;
    DeadCounter* dead_counter = nullptr;
    std::unique_ptr<CellViewGrid> views;
    GameBoardManager* manager = nullptr;
    BoardControl* control = nullptr;

    std::unique_ptr<LevelDeadCounter> make_dead_limit_control(velto::kit::Control&, std::int32_t limit,
                                                              std::int32_t count) override
    {
        auto counter = std::make_unique<DeadCounter>(limit, count);
        dead_counter = counter.get();
        return counter;
    }
    std::unique_ptr<LevelCompleteEffect> make_complete_effect(velto::kit::Control&) override
    {
        return std::make_unique<CompleteEffect>();
    }
    std::unique_ptr<BoardManager> make_board_manager(Level& level) override
    {
        views = std::make_unique<CellViewGrid>(&level.board(), &level.cell_skin());
        std::vector<std::string>* sounds = board_sounds;
        BoardEnv env{views.get(), &level.rules(), &level.cell_skin(),
                     listeners,   nullptr,        [sounds](const std::string& key) { sounds->push_back(key); },
                     {}};
        auto made_manager = std::make_unique<GameBoardManager>(level, env);
        manager = made_manager.get();
        return made_manager;
    }
    std::unique_ptr<velto::kit::Control> make_back_board(Level&) override
    {
        return std::make_unique<velto::kit::Control>();
    }
    std::unique_ptr<velto::kit::Control> make_board_control(BoardManager&) override
    {
        auto made_control = std::make_unique<BoardControl>(*manager);
        control = made_control.get();
        return made_control;
    }
    void attach_board_control(BoardManager&, velto::kit::Control&) override { manager->attach_control(*control); }
    boost::shared_ptr<GoldFlights> make_gold_effect() override { return nullptr; }
    std::unique_ptr<LevelBouquets> make_bouquets_control(velto::kit::Control&, Level&,
                                                         const boost::shared_ptr<GoldFlights>&) override
    {
        return nullptr;
    }
    std::unique_ptr<LevelPanel> make_game_stat_control(velto::kit::Control&) override { return panel("game_stat"); }
    bool has_bonuses() override { return true; }
    std::unique_ptr<LevelPanel> make_select_bonus_control(velto::kit::Control&, velto::kit::Control&) override
    {
        return panel("select_bonus");
    }
    std::unique_ptr<LevelPanel> make_lives_control(velto::kit::Control&) override { return panel("lives"); }
    boost::shared_ptr<CombFlights> make_comb_flights(FlyPetalinesEffectLayer&) override { return nullptr; }
    Point2<int> cell_view_position(const CellIndex& cell) override { return views->at(cell.x, cell.y).position(); }
    Dimensions2<int> window_size() override { return window; }

    std::unique_ptr<LevelPanel> panel(const std::string& name)
    {
        made.push_back(name);
        return std::make_unique<LevelPanel>();
    }
};

// The game as the level sees it: its listeners, no butterflies and no saved buyers.
struct KindGame : LevelGame {
    GameEventsListenerList list;
    KindParts parts;

    GameEventsListenerList& listeners() override { return list; }
    std::unique_ptr<LevelButterflies> make_butterflies(std::int32_t) override { return nullptr; }
    std::unique_ptr<SavedBuyers> read_saved_buyers(velto::io::IStream& in) override
    {
        in.setstate(velto::io::Stream::state_fail);
        return nullptr;
    }
    LevelScreenParts& screen_parts() override { return parts; }
};

// Rows of text, one character a cell: a digit is that flower kind, '.' an empty position. Every
// position is a board cell with the refill bit unless codes are given.
inline LevelDesc desc_of(const std::vector<std::string>& rows, std::vector<std::int32_t> codes, const char* mode)
{
    LevelDesc desc;
    desc.mode = mode;
    desc.board.width = static_cast<std::int32_t>(rows[0].size());
    desc.board.height = static_cast<std::int32_t>(rows.size());
    desc.board.cells = codes.empty() ? std::vector<std::int32_t>(rows.size() * rows[0].size(), board_code_random)
                                     : std::move(codes);
    desc.board.position = origin;
    desc.board.dimensions = {200, 150};
    desc.petalines_set = petalines_fixture::flower_set;
    desc.skin_size_set = petalines_fixture::size_set;
    desc.petalines_count = 5;
    desc.count = 3;
    // Flowers stay healthy unless a test ages them.
    desc.turns_to_ill = 1000;
    desc.dead_limit = 5;
    desc.fairy_type = "blue";
    return desc;
}

// The kind with a scripted generator, so the flowers that arrive are known.
template <class Kind>
class Scripted : public Kind {
public:
    template <class... More>
    Scripted(LevelGame* game, const LevelDesc& desc, const KindServices& services, const std::vector<int>& kinds,
             More&&... more)
        : Kind(game, desc, services, std::forward<More>(more)...), scripted_(kinds)
    {}
    CellGenerator& generator() override { return scripted_; }
    // The goal counts of the board as the test laid it out, as if dealt.
    void start_counts() { Kind::start_counts(); }

private:
    petalines_fixture::ScriptedGenerator scripted_;
};

// Boxes of 20 x 30 whose n-th lies at (300 + 40 n, 10); flower pictures of 10 x 8.
inline constexpr Dimensions2<int> box_size{20, 30};
inline Point2<int> place_of_box(std::int32_t place) { return {300 + 40 * place, 10}; }

inline GatheredLooks gathered_looks()
{
    GatheredLooks looks;
    looks.flower_size = {10, 8};
    const auto box = [] {
        auto image = boost::make_shared<Kit::MemoryImage>();
        image->Create(box_size.width, box_size.height);
        return Kit::ImagePtr(image);
    };
    looks.back = box();
    looks.fore = box();
    looks.fill = box();
    looks.place_position = place_of_box;
    return looks;
}

// The test skin with what the kinds' own controls read: the clock's and the tooltips' font, the
// goal gauge, the hint texts, and solid pictures for the stars and the flights' star path.
inline petalines_fixture::SkinExtras kind_skin()
{
    petalines_fixture::SkinExtras extras;
    extras.fonts = {"root/time/font", "root/tooltips/tooltip/font"};
    extras.images = {{"root/gathered_petalines_control/back", 6, 20, 0xFF404040u},
                     {"root/gathered_petalines_control/fore", 6, 20, 0x00000000u},
                     {"root/gathered_petalines_control/fill", 6, 20, 0xFF00FF00u},
                     {"root/gathered_petalines_control/star_path", 1, 1, 0xFF000001u}};
    for (const char* stars : {"root/gather_effect/t", "root/main_menu/cursor_menu_star/t", "root/explosion/t"})
        for (int i = 0; i < 4; ++i)
            extras.images.push_back({stars + std::to_string(i), 2, 2, 0xFFFFFFFFu});
    extras.skin_xml = "<time offset=\"0,0\" color=\"0,0,0\"/>"
                      "<remove_spec_cell_progress><flower_image dimensions=\"16,12\"/></remove_spec_cell_progress>";
    extras.texts_xml = "<tooltips clear_web_hint=\"web %left%\" clear_weed_hint=\"weed %left%\""
                       " clear_weed_fairy_hint=\"fairy %left%\" gather_petalines_hint=\"%gathered%/%max%\""
                       " shop_button=\"shop\"/>";
    return extras;
}

template <class Kind>
struct KindBoard {
    petalines_fixture::SkinFixture files{kind_skin()};
    LevelDesc desc;
    std::vector<std::string> sounds;        // the kind's
    std::vector<std::string> board_sounds;  // the board manager's
    FlightLog* flights = nullptr;
    BurstLog bursts;
    ProgressLog progress;
    KindServices services;
    KindGame game;
    GameEventsListenerList& listeners = game.list;
    // Joins the listeners before the level, as the game's statistics do.
    GameStat stat{listeners, [this]() -> Level* { return level.get(); }};
    velto::kit::Control screen;
    FlyPetalinesEffectLayer layer{nullptr};
    std::unique_ptr<Scripted<Kind>> level;
    // The screen's, once it is shown.
    GameBoardManager* manager = nullptr;
    BoardControl* control = nullptr;

    // Overlays: 'w' web, 'e' weed, anything else none.
    KindBoard(const std::vector<std::string>& rows, const std::vector<std::string>& overlays,
              std::vector<std::int32_t> codes = {}, const char* mode = "", std::vector<int> arriving = {5, 6, 7},
              int gold = 0, float survival_time = 60.0f, bool skin_effects = false)
        : desc(desc_of(rows, std::move(codes), mode))
    {
        velto::kit::set_screen_size(window.width, window.height);
        game.parts.listeners = &listeners;
        game.parts.board_sounds = &board_sounds;
        auto log = boost::make_shared<FlightLog>();
        flights = log.get();
        services.flights = [log](FlyPetalinesEffectLayer&) { return log; };
        services.sparkles = [this](velto::kit::Control*, const std::string& prefix, std::int32_t) {
            return std::make_unique<RecordingSparkles>(&bursts, prefix);
        };
        services.progress = [this](const std::string& hint_key) {
            progress.hint_key = hint_key;
            return std::make_unique<RecordingProgress>(&progress);
        };
        services.sound = [this](const std::string& key) { sounds.push_back(key); };
        services.game_stat = &stat;
        services.survival_time = survival_time;
        services.fairy_looks = [](const std::string&) { return FairyLooks{}; };
        services.gathered_control = [this](CellSkin* cells) {
            return std::make_unique<GatheredPetalinesControl>("root/gathered_petalines_control", cells,
                                                              gathered_looks());
        };
        if (skin_effects)
            set_skin_effects(services);
        stat.set_gold(gold);
        level = std::make_unique<Scripted<Kind>>(&game, desc, services, arriving);
        petalines_fixture::lay_out(level->board(), desc, rows, overlays);
    }

    // The game screen's part: the level's screen built on the root control (the kind's controls
    // with it), the board at rest in its place, then the effect layer.
    void show()
    {
        level->build_screen(screen);
        manager = game.parts.manager;
        control = game.parts.control;
        control->set_position(origin);
        control->set_visible(true);
        level->set_effect_layer(layer);
    }

    ~KindBoard()
    {
        if (level)
            level->controllers().clear();
    }

    bool quiet() { return petalines_fixture::board_quiet(*level, *manager, *control); }

    int run()
    {
        return petalines_fixture::run_until_quiet(*level, *manager, *control, [this] { level->update_kind(0.032f); });
    }

    int count(const std::string& sound) const
    {
        int n = 0;
        for (const auto& s : sounds)
            n += s == sound;
        return n;
    }
};

}  // namespace kind_board
