#pragma once
// The one session of the application: the users and who is logged in, the current user's saved
// games, starting a new game or continuing the saved one in "adventure" and "survival", saving,
// entering running and final scores in the high-score tables and handing a finished game's result
// to the high-score screen. The screens it makes come from the application through SessionApp.
#include "petalines/desc/levels_desc.h"
#include "velto/math/point2.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace velto::kit {
class BasicScreen;
}

namespace velto::petalines {

class Game;
class GameSession;
class GameSlots;
class HighScoreTable;
class UserList;
struct User;

// The adventure map screen as the session uses it.
class SessionMap {
public:
    virtual ~SessionMap() = default;
    virtual math::Point2<int> map_position() const = 0;
    virtual void set_map_position(const math::Point2<int>& position) = 0;
    // Where the map turns when it next activates.
    virtual void set_focus_location(const std::string& location, std::int32_t index) = 0;
    // A newly unlocked mode, announced when the map next activates.
    virtual void set_enabled_mode(const std::string& mode) = 0;
    virtual void show_start_location(const std::string& location, std::int32_t levels_remain) = 0;
    virtual void set_root_control_disabled(bool disabled) = 0;
};

// What the session needs of the application.
class SessionApp {
public:
    virtual ~SessionApp() = default;
    // The mode's table, made and loaded on first use.
    virtual HighScoreTable& high_scores(const std::string& mode) = 0;
    // A new adventure map screen for the session; pushed separately.
    virtual boost::shared_ptr<SessionMap> make_map_screen(GameSession& session) = 0;
    virtual void push_map_screen(const boost::shared_ptr<SessionMap>& map) = 0;
    // Pushes the "new or continue" question as an overlay; its answer (0 new game, 1 continue,
    // 2 return) goes to `result`. The screen is returned to be held while it is open.
    virtual boost::shared_ptr<void> push_new_or_continue(const boost::function<void(int)>& result) = 0;
    // The high-score screen showing the finished game's place (-1 outside the table) and score.
    virtual boost::shared_ptr<velto::kit::BasicScreen>
    make_high_scores_screen(const std::string& mode, std::int32_t place, std::int32_t score) = 0;
};

// A finished game's result on its way to the high-score screen.
struct HighScoresData {
    std::string mode;
    std::int32_t score = 0;
    // The row the score took, -1 when it did not enter the table.
    std::int32_t place = -1;
};

class GameSession {
public:
    // Reads the user index of the profiles folder at once. Games use the levels document.
    GameSession(SessionApp& app, const std::string& profiles_folder,
                const std::string& levels_document = default_levels_document);
    // Saves once more.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    SessionApp& app();
    UserList& users();
    // Null while nobody is logged in.
    const boost::shared_ptr<User>& current_user() const;
    // Opens the user's game slots (a game loaded before is dropped unsaved); null closes them. A
    // player's games kept since their saves failed are theirs again when they come back.
    void set_current_user(const boost::shared_ptr<User>& user);
    // None while nobody is logged in.
    GameSlots* slots() const;
    bool has_game() const;
    Game* game() const;

    bool exit_flag() const;
    void set_exit_flag(bool exit);

    // The main menu's buttons: a new game at once without a saved one (or one kept since its save
    // failed), otherwise the question.
    void play_adventure();
    void play_survival();
    // The user, the game (when it allows saving) and the game's running score; the game itself
    // does not change. Nothing while nobody is logged in.
    void save();
    // Enters the loaded game's final score, keeps the result for the high-score screen and deletes
    // the game's file.
    void finish_game();
    // The high-score screen of the game finished last, once; null otherwise.
    boost::shared_ptr<velto::kit::BasicScreen> make_high_scores_screen();
    // The result waiting for the high-score screen, or null.
    const HighScoresData* pending_result() const;
    // Drops the map screen, the loaded game and the question; a pending result stays.
    void reset();
    // Opens the mode for the current user and has the map announce it.
    void unlock_mode(const std::string& mode);
    void show_start_location(const std::string& location, std::int32_t levels_remain);
    const boost::shared_ptr<SessionMap>& map_screen() const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
