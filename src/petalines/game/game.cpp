/*
 * Implements the game that lasts across levels: it owns the current level and the state kept
 * between levels, and turns a level's end into changes of that state. switch_level makes a level
 * through the level operations, update steps it, and take_won_level takes it back in.
 * take_won_level advances the level's location, folds the level's statistics into the sums and,
 * after the location's last level, calls complete_location, which applies prizes and map changes
 * and has the session save. The holder is pointed at this game on construction and let go on
 * destruction, so objects saved with the game can reach it.
 */
#include "petalines/game/game.h"

#include "petalines/game/game_holder.h"
#include "petalines/game/game_screen_parts.h"
#include "petalines/game/game_session.h"
#include "petalines/game/level_bouquets.h"
#include "petalines/game/level_butterflies.h"
#include "petalines/game/level_operations.h"
#include "petalines/levels/level.h"

#include <algorithm>

namespace velto::petalines {

// The statistics get a function that returns the current level rather than a level, so they follow
// every switch. mode_path_ joins the two keys: "root" and "adventure" give "root/adventure", the
// name levels_desc checks its cache against.
Game::Game(const std::string& root_key, const std::string& mode_name, GameSession* session,
           const std::string& levels_document)
    : levels_document_(levels_document),
      holder_(new GameHolder()),
      session_(session),
      stat_(listeners_, [this] { return level_.get(); }),
      lives_(mode_name, levels_document),
      root_key_(root_key),
      mode_name_(mode_name),
      mode_path_(root_key + "/" + mode_name)
{
    holder_->set_game(this);
}

Game::~Game()
{
    // The level leaves the listener list while the list and the statistics still exist.
    level_.reset();
    // read_game may have put a holder from the file in place of the one made here, and a holder
    // can be shared; it is cleared only while it still points at this game, so a holder already
    // taken by another game keeps that game.
    if (holder_ && holder_->game() == this)
        holder_->set_game(nullptr);
}

void Game::update(float dt)
{
    // A tutorial freezes both the level and the play time.
    if (tutorial_active_)
        return;
    if (level_) {
        const LevelOperations& operations = level_operations();
        // The level's update operation may be empty; the level then does not move, but play time
        // still counts.
        if (operations.update)
            operations.update(*level_, dt);
    }
    stat_.add_time(dt);
}

bool Game::switch_level(const std::string& location, std::int32_t index)
{
    const LevelOperations& operations = level_operations();
    // With no make operation, or when the place has no level, the result is null.
    std::unique_ptr<Level> made = operations.make ? operations.make(*this, location, index) : nullptr;
    // The previous level is destroyed here, even when nothing new was made, and only then does the
    // new level fill its board.
    level_ = std::move(made);
    if (level_)
        level_->init_board();
    return level_ != nullptr;
}

void Game::drop_level() { level_.reset(); }

// The manager reads the level through a function, so it follows level switches instead of holding
// one level.
std::unique_ptr<LevelButterflies> Game::make_butterflies(std::int32_t budget)
{
    return std::make_unique<LevelButterfliesOf>(std::make_unique<ButterflyManager>(
        listeners_, stat_, [this] { return level_.get(); }, budget));
}

// The buyer list reads itself; a failed read shows only in the stream's state.
std::unique_ptr<SavedBuyers> Game::read_saved_buyers(io::IStream& in)
{
    auto buyers = std::make_unique<SavedBuyerList>();
    buyers->read(in);
    return buyers;
}

LevelScreenParts& Game::screen_parts()
{
    // Made once and kept after levels end, since it holds the board's cell views.
    if (!screen_parts_)
        screen_parts_ = std::make_unique<GameScreenParts>(*this);
    return *screen_parts_;
}

WonLevel Game::take_won_level()
{
    WonLevel won;
    // With no level the result is empty: index 0 and location_finished false.
    if (!level_)
        return won;
    // Everything needed is copied out of the level before drop_level destroys it.
    won.location = level_->location_name();
    won.index = level_->index();
    won.stat = level_->level_stat();
    // Progress counts the levels won in a location: the first win of a fresh location makes it 1.
    advance_location(won.location);
    drop_level();
    stat_.add_level_stat(won.stat);
    // Indexes start at 0: in a location of 5 levels, winning index 4 gives 4 + 1 == 5, so the
    // location is finished.
    won.location_finished = levels_desc().level_count(won.location) == won.index + 1;
    if (won.location_finished)
        complete_location(won.location);
    return won;
}

const LevelsDesc& Game::levels_desc()
{
    // read_game can replace mode_path_, so a description read under another path is dropped and
    // read anew.
    if (!levels_desc_ || levels_desc_->name() != mode_path_)
        levels_desc_ = std::make_unique<LevelsDesc>(mode_path_, levels_document_);
    return *levels_desc_;
}

void Game::close_location(const std::string& name)
{
    // Because of this, a location named "all" can never be closed alone.
    if (name == "all")
        open_locations_.clear();
    else
        open_locations_.erase(name);
}

std::int32_t Game::location_progress(const std::string& name) const
{
    const auto found = location_progress_.find(name);
    // find is used rather than operator[] so that asking never adds an entry.
    return found == location_progress_.end() ? 0 : found->second;
}

// operator[] adds a missing entry at 0 before the increment, so the first call returns 1; the
// reference stays valid until the entry is erased.
std::int32_t& Game::advance_location(const std::string& name) { return ++location_progress_[name]; }

void Game::complete_location(const std::string& name)
{
    // A copy: the description may be read anew while the session saves.
    const LocationDesc location = levels_desc().location(name);
    // The completed location closes first, then the disable list, then the enable list: a location
    // named in both lists ends open, and so does one that enables itself.
    close_location(name);
    for (const std::string& closed : location.disable)
        close_location(closed);
    for (const std::string& opened : location.enable)
        open_location(opened);
    for (const std::string& id : location.enable_bonuses)
        shop_.put_on_sale(id);
    // Only locations that put bonuses on sale raise the new-bonus flag; an empty list leaves it as
    // it was.
    if (!location.enable_bonuses.empty())
        new_bonus_ = true;
    if (location.money_prize != 0)
        stat_.set_gold(stat_.gold() + location.money_prize);
    // Each prize id adds one of that bonus; ids the shop cannot find are skipped.
    for (const std::string& id : location.bonus_prize)
        if (const BonusPtr bonus = shop_.find_bonus(id))
            bonuses_.add(*bonus, 1);
    // Without a session no mode is unlocked and nothing is saved.
    if (session_) {
        if (!location.enable_mode.empty())
            session_->unlock_mode(location.enable_mode);
        session_->save();
    }
}

std::int32_t Game::running_score(bool with_level) const
{
    std::int32_t points = stat_.total_points();
    std::int32_t gold = stat_.total_gold();
    // with_level adds the level in progress; false counts only finished levels.
    if (with_level && level_) {
        points += level_->level_stat().points();
        gold += level_->level_stat().gold();
    }
    // Gold is turned into points: 1000 points and 20 gold give 1200 if points_per_gold returns 10.
    return points + points_per_gold() * gold;
}

}  // namespace velto::petalines
