/*
 * Runs one user's session: picking the current user, starting or continuing an adventure or
 * survival game, saving, and entering the final score. The hidden state holds the user list, the
 * current user's game slots, the map screen and any pending high-score result. Starting a mode
 * asks new-or-continue only when the mode has a saved or unsaved game, and a member start function
 * then makes or loads the game and shows the map. Slots whose saves failed are kept by user name
 * and folder and handed back if that user returns in this run. The destructor saves once more and
 * logs failures instead of throwing them.
 */
#include "petalines/game/game_session.h"

#include "petalines/game/game.h"
#include "petalines/game/game_slots.h"
#include "petalines/io/game_log.h"
#include "petalines/scores/high_score_table.h"
#include "petalines/users/user_list.h"

#include <boost/bind/bind.hpp>

#include <exception>
#include <map>
#include <utility>

namespace velto::petalines {

struct GameSession::_Impl_ {
    _Impl_(GameSession& session, SessionApp& app, const std::string& profiles_folder,
           const std::string& levels_document)
        : app(app), users(profiles_folder), owner(session), levels_document(levels_document)
    {}

    // `start` picks the mode, so one question path serves both modes.
    void ask_or_start(const std::string& mode, void (_Impl_::*start)(bool));
    void on_choice(int code, void (_Impl_::*start)(bool));
    void start_adventure(bool new_game);
    void start_survival(bool new_game);
    void make_map();
    // Loads the mode's saved game and shows its map; `title` begins the log lines.
    void continue_game(const std::string& mode, const std::string& title, bool restore_map_position);

    SessionApp& app;
    UserList users;
    std::unique_ptr<GameSlots> slots;
    // The slots of the players who left with games their saves failed to write, by name and
    // folder: theirs again when they come back in this run.
    std::map<std::pair<std::string, std::string>, std::unique_ptr<GameSlots>> unsaved_slots;
    boost::shared_ptr<SessionMap> map;
    // Holds what push_new_or_continue returned until reset drops it.
    boost::shared_ptr<void> choice;
    boost::shared_ptr<User> user;
    std::unique_ptr<HighScoresData> pending;
    bool exit = false;
    GameSession& owner;
    std::string levels_document;
};

namespace {

void log_session(const char* line) { log_line(game_log(), line) << std::endl; }

}  // namespace

void GameSession::_Impl_::ask_or_start(const std::string& mode, void (_Impl_::*start)(bool))
{
    // Without a current user there are no slots, and nothing starts.
    if (!slots)
        return;
    // A game of the mode whose save failed is as good as a saved one: it is there to continue.
    if (slots->exists(mode) || slots->has_unsaved(mode))
        choice = app.push_new_or_continue(boost::bind(&_Impl_::on_choice, this, boost::placeholders::_1, start));
    else
        (this->*start)(true);
}

void GameSession::_Impl_::on_choice(int code, void (_Impl_::*start)(bool))
{
    // Code 0 starts anew, 1 continues and 2 cancels; any other code throws a C string.
    switch (code) {
    case 0:
        (this->*start)(true);
        break;
    case 1:
        (this->*start)(false);
        break;
    case 2:
        break;
    default:
        throw "Unknown new or continue game result";
    }
}

void GameSession::_Impl_::make_map() { map = app.make_map_screen(owner); }

void GameSession::_Impl_::continue_game(const std::string& mode, const std::string& title, bool restore_map_position)
{
    log_line(game_log(), "Attempt to load ") << mode << " game" << std::endl;
    // On a failed load no map is made, so a map made earlier stays as it was.
    if (!slots->load(mode)) {
        log_line(game_log(), title) << " game NOT loaded" << std::endl;
        return;
    }
    log_line(game_log(), title) << " game loaded" << std::endl;
    make_map();
    if (restore_map_position)
        map->set_map_position(slots->game()->map_position());
    app.push_map_screen(map);
}

void GameSession::_Impl_::start_adventure(bool new_game)
{
    if (!slots)
        return;
    if (new_game) {
        log_session("create new Adventure Game");
        // Before the old game is replaced, close_in_game is called for the user's name on the
        // mode's table.
        app.high_scores(adventure_mode).close_in_game(user->name);
        slots->new_game(adventure_mode);
        make_map();
        app.push_map_screen(map);
        // A new adventure opens only "prehistory" and focuses its first level; this happens after
        // the map is pushed.
        slots->game()->open_location("prehistory");
        map->set_focus_location("prehistory", 0);
    } else {
        continue_game(adventure_mode, "Adventure", true);
    }
    // The map is where the adventure is played: a disabled root control would keep every click
    // from its locations, so it is left enabled here as in survival.
    if (map)
        map->set_root_control_disabled(false);
}

void GameSession::_Impl_::start_survival(bool new_game)
{
    if (!slots)
        return;
    if (new_game) {
        log_session("create new Survival Game");
        app.high_scores(survival_mode).close_in_game(user->name);
        slots->new_game(survival_mode);
        make_map();
        app.push_map_screen(map);
        // Survival has one location, named like the mode, whose level 0 starts at once, with every
        // bonus on sale.
        slots->game()->switch_level(survival_mode, 0);
        slots->game()->shop().put_all_on_sale();
    } else {
        continue_game(survival_mode, "Survival", false);
    }
    if (map)
        map->set_root_control_disabled(false);
}

GameSession::GameSession(SessionApp& app, const std::string& profiles_folder, const std::string& levels_document)
    : impl_(std::make_unique<_Impl_>(*this, app, profiles_folder, levels_document))
{}

GameSession::~GameSession()
{
    // Only std::exception and C-string throws are caught and logged here.
    try {
        save();
    } catch (const std::exception& e) {
        log_line(error_log, "The session cannot be saved at its end: ") << e.what() << std::endl;
    } catch (const char* text) {
        log_line(error_log, "The session cannot be saved at its end: ") << text << std::endl;
    }
}

SessionApp& GameSession::app() { return impl_->app; }

UserList& GameSession::users() { return impl_->users; }

const boost::shared_ptr<User>& GameSession::current_user() const { return impl_->user; }

void GameSession::set_current_user(const boost::shared_ptr<User>& user)
{
    _Impl_& impl = *impl_;
    // The old slots are closed first; any still holding an unsaved game are parked under the old
    // user's name and folder.
    if (impl.slots && impl.user) {
        impl.slots->close();
        if (impl.slots->has_unsaved())
            impl.unsaved_slots[{impl.user->name, impl.slots->folder()}] = std::move(impl.slots);
    }
    impl.slots.reset();
    impl.user = user;
    // A null user leaves the session with no slots.
    if (!user)
        return;
    // Both name and folder must match for parked slots to come back.
    const auto kept = impl.unsaved_slots.find({user->name, user->folder});
    if (kept != impl.unsaved_slots.end()) {
        impl.slots = std::move(kept->second);
        impl.unsaved_slots.erase(kept);
    } else {
        impl.slots = std::make_unique<GameSlots>(user->folder, this, impl.levels_document);
    }
}

GameSlots* GameSession::slots() const { return impl_->slots.get(); }

bool GameSession::has_game() const { return impl_->slots && impl_->slots->has_game(); }

Game* GameSession::game() const { return impl_->slots ? impl_->slots->game() : nullptr; }

bool GameSession::exit_flag() const { return impl_->exit; }

void GameSession::set_exit_flag(bool exit) { impl_->exit = exit; }

void GameSession::play_adventure() { impl_->ask_or_start(adventure_mode, &_Impl_::start_adventure); }

void GameSession::play_survival() { impl_->ask_or_start(survival_mode, &_Impl_::start_survival); }

void GameSession::save()
{
    _Impl_& impl = *impl_;
    // Without a user nothing is saved, not even the user list.
    if (!impl.user)
        return;
    impl.users.save_user(impl.user);
    Game* played = game();
    // The map's scroll position goes into the game before the slots write, so the file holds it.
    if (impl.map && played)
        played->set_map_position(impl.map->map_position());
    if (impl.slots)
        impl.slots->save();
    if (played)
        impl.app.high_scores(played->mode_name()).insert({impl.user->name, played->running_score(true), true});
}

void GameSession::finish_game()
{
    _Impl_& impl = *impl_;
    Game* finished = game();
    if (!finished)
        return;
    HighScoreTable& table = impl.app.high_scores(finished->mode_name());
    impl.pending = std::make_unique<HighScoresData>();
    impl.pending->mode = finished->mode_name();
    // The final score leaves out any level in progress, and the place comes from inserting it
    // marked false.
    impl.pending->score = finished->running_score(false);
    // With no user the score is entered under an empty name.
    const std::string name = impl.user ? impl.user->name : std::string();
    impl.pending->place = table.insert({name, impl.pending->score, false});
    impl.slots->remove();
}

boost::shared_ptr<velto::kit::BasicScreen> GameSession::make_high_scores_screen()
{
    _Impl_& impl = *impl_;
    if (!impl.pending)
        return {};
    // The result is moved out, so a second call returns an empty screen.
    const std::unique_ptr<HighScoresData> result = std::move(impl.pending);
    return impl.app.make_high_scores_screen(result->mode, result->place, result->score);
}

const HighScoresData* GameSession::pending_result() const { return impl_->pending.get(); }

// The user and slots object stay; only the map, the open games and the pending question go.
void GameSession::reset()
{
    impl_->map.reset();
    if (impl_->slots)
        impl_->slots->close();
    impl_->choice.reset();
}

void GameSession::unlock_mode(const std::string& mode)
{
    // The mode is recorded on the user when there is one and enabled on the map when it exists.
    if (impl_->user)
        impl_->user->unlocked.insert(mode);
    if (impl_->map)
        impl_->map->set_enabled_mode(mode);
}

void GameSession::show_start_location(const std::string& location, std::int32_t levels_remain)
{
    if (impl_->map)
        impl_->map->show_start_location(location, levels_remain);
}

const boost::shared_ptr<SessionMap>& GameSession::map_screen() const { return impl_->map; }

}  // namespace velto::petalines
