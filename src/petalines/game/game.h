#pragma once
// One player's game of one mode, "adventure" (the map of locations) or "survival" (one endless
// level): everything that lasts from one level to the next (statistics and wallet, lives, bonuses
// owned and on sale, open locations and their progress, the map's scroll position) and the level
// being played. One game is one ".game" file of a user.
#include "petalines/board/game_events_listener_list.h"
#include "petalines/board/level_stat.h"
#include "petalines/bonuses/bonus_inventory.h"
#include "petalines/bonuses/bonus_shop.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/io/record_io.h"
#include "petalines/levels/level_parts.h"
#include "petalines/stats/game_stat.h"
#include "petalines/stats/lives.h"
#include "velto/io/stream.h"
#include "velto/math/point2.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace velto::petalines {

class GameHolder;
class GameSession;
class Level;

inline constexpr const char* adventure_mode = "adventure";
inline constexpr const char* survival_mode = "survival";

// What a won level leaves behind once the game has taken it in.
struct WonLevel {
    std::string location;
    std::int32_t index = 0;
    LevelStat stat;
    // It was the location's last level: the location has been completed.
    bool location_finished = false;
};

class Game : public LevelGame {
public:
    // `root_key` is "root"; the mode's levels are "<root_key>/<mode>" of the levels document, which
    // also gives the lives at the start.
    Game(const std::string& root_key, const std::string& mode_name, GameSession* session,
         const std::string& levels_document = default_levels_document);
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Steps the level and the play time; nothing while a tutorial shows.
    void update(float dt);

    // Null between levels.
    Level* level() const { return level_.get(); }
    // Makes the level of the place current (the old one goes) and fills its board; false, with no
    // level, when the place has none.
    bool switch_level(const std::string& location, std::int32_t index);
    void drop_level();
    // Takes in the level just won: advances its location, drops the level, folds its statistics
    // into the sums and, after its location's last level, completes the location (which saves).
    // The statistics are in before the save, so the file holds them.
    WonLevel take_won_level();

    GameStat& stat() { return stat_; }
    const GameStat& stat() const { return stat_; }
    Lives& lives() { return lives_; }
    const Lives& lives() const { return lives_; }
    BonusInventory& bonuses() { return bonuses_; }
    const BonusInventory& bonuses() const { return bonuses_; }
    BonusShop& shop() { return shop_; }
    const BonusShop& shop() const { return shop_; }
    GameEventsListenerList& listeners() override { return listeners_; }
    // A butterfly manager over the game's listeners, wallet and current level.
    std::unique_ptr<LevelButterflies> make_butterflies(std::int32_t budget) override;
    std::unique_ptr<SavedBuyers> read_saved_buyers(io::IStream& in) override;
    // The real controls of the game screen, made on first use.
    LevelScreenParts& screen_parts() override;
    const boost::shared_ptr<GameHolder>& holder() const { return holder_; }
    GameSession* session() const { return session_; }

    const std::string& root_key() const { return root_key_; }
    const std::string& mode_name() const { return mode_name_; }
    const std::string& mode_path() const { return mode_path_; }
    const std::string& levels_document() const { return levels_document_; }
    // The mode's level descriptions, read on first use.
    const LevelsDesc& levels_desc();

    bool is_location_open(const std::string& name) const { return open_locations_.count(name) != 0; }
    void open_location(const std::string& name) { open_locations_.insert(name); }
    // "all" closes every location.
    void close_location(const std::string& name);
    const std::set<std::string>& open_locations() const { return open_locations_; }
    // 0 for a location never advanced (no entry is made).
    std::int32_t location_progress(const std::string& name) const;
    std::int32_t& advance_location(const std::string& name);
    const std::map<std::string, std::int32_t>& locations_progress() const { return location_progress_; }
    // Applies the location's prizes and changes of the map, then has the session save the game.
    // Throws "Location not exist", before any change, for a location the description lacks.
    void complete_location(const std::string& name);

    const math::Point2<int>& map_position() const { return map_position_; }
    void set_map_position(const math::Point2<int>& position) { map_position_ = position; }
    bool tutorial_active() const { return tutorial_active_; }
    void set_tutorial_active() { tutorial_active_ = true; }
    void clear_tutorial_active() { tutorial_active_ = false; }
    bool save_allowed() const { return save_allowed_; }
    void set_save_allowed(bool allowed) { save_allowed_ = allowed; }
    bool new_bonus_flag() const { return new_bonus_; }
    void set_new_bonus_flag() { new_bonus_ = true; }
    void clear_new_bonus_flag() { new_bonus_ = false; }

    // The score the game would enter in the high-score table now: the sums of the finished levels
    // and, when `with_level`, the current level's points and gold, without changing the game.
    std::int32_t running_score(bool with_level) const;

private:
    friend io::IStream& read_game(io::IStream& in, Game& game);

    std::string levels_document_;
    boost::shared_ptr<GameHolder> holder_;
    GameSession* session_;
    GameEventsListenerList listeners_;
    GameStat stat_;
    BonusInventory bonuses_;
    BonusShop shop_;
    Lives lives_;
    std::unique_ptr<LevelsDesc> levels_desc_;
    // Holds the board's cell views: outlives the level.
    std::unique_ptr<LevelScreenParts> screen_parts_;
    std::unique_ptr<Level> level_;
    std::string root_key_;
    std::string mode_name_;
    std::string mode_path_;
    math::Point2<int> map_position_{0, 0};
    bool tutorial_active_ = false;
    bool save_allowed_ = true;
    bool new_bonus_ = false;
    std::set<std::string> open_locations_;
    std::map<std::string, std::int32_t> location_progress_;
};

// A saved game takes a few kilobytes (the largest board has 99 cells, the data set some dozen
// locations, each named once or twice): a megabyte is far beyond anything the game writes. Its
// strings are keys of the data set.
inline constexpr SavedFileBounds saved_game_bounds{1 << 20, saved_name_bound};

// The ".game" record: version 0, the holder as a shared reference, the three mode strings, the
// open locations, the statistics, the bonuses owned and on sale, the lives, the locations'
// progress, the map position, the new-bonus flag and the level. Failures are the stream's own.
io::OStream& write_game(io::OStream& out, const Game& game);
// Into a freshly made game; the file's mode strings replace the game's.
io::IStream& read_game(io::IStream& in, Game& game);

}  // namespace velto::petalines
