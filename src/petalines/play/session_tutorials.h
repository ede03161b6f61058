#pragma once
// The game session as the tutorials, the hints and the start location dialog see it: the
// logged-in user, the game's tutorial flag and saving, the current level's board and buyers.
#include "petalines/levels/level_hints.h"
#include "petalines/screens/menus/start_location_screen.h"
#include "petalines/tutorial/lesson_session.h"

#include <memory>

namespace velto::petalines {

class ShopGame;

class Game;
class GameSession;
class Level;

class SessionStartLocation : public StartLocationSession {
public:
    explicit SessionStartLocation(GameSession& session) : session_(&session) {}
    User* current_user() override;
    // Nothing without a game.
    void switch_level(const std::string& location, std::int32_t level_index) override;

private:
    GameSession* session_;
};

class SessionLessons : public LessonSession {
public:
    explicit SessionLessons(GameSession& session);
    ~SessionLessons() override;
    User* current_user() override;
    void set_tutorial_active(bool active) override;
    void clear_board_selection() override;
    void set_save_allowed(bool allowed) override;
    // Empty without a level on a screen.
    LessonBoard lesson_board() override;
    BouquetsBuyers* bouquets() override;

private:
    class Buyers;
    Level* shown_level() const;

    GameSession* session_;
    std::unique_ptr<Buyers> buyers_;
};

class SessionHints : public HintSession {
public:
    SessionHints(GameSession& session, SessionLessons& lessons) : session_(&session), lessons_(&lessons) {}
    // Throws when nobody is logged in: hints come only in a game.
    const User& current_user() override;
    ScreenPtr make_first_tutorial() override;
    ScreenPtr make_bouquets_tutorial() override;
    // The game screen veiled but for the hint's holes, the balloon with the skin text.
    ScreenPtr make_hint_screen(const HintRequest& hint) override;
    // The shop over the game in hand; none until the shop's game is set.
    ScreenPtr make_shop_screen() override;
    void set_shop(ShopGame* shop) { shop_ = shop; }

private:
    GameSession* session_;
    SessionLessons* lessons_;
    ShopGame* shop_ = nullptr;
};

}  // namespace velto::petalines
