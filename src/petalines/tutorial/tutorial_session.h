#pragma once
// What the hint screens need of the running game session: the player whose flag set records the
// hints, the game's switch that holds its updates while a hint waits, and the board of the
// current level. The session implements it; tests give fakes.
namespace velto::petalines {

struct User;

class TutorialSession {
public:
    virtual ~TutorialSession() = default;
    // The logged-in player, null without one.
    virtual User* current_user() = 0;
    // The game's tutorial-active flag: while set the game's update does nothing.
    virtual void set_tutorial_active(bool active) = 0;
    // Clears the cell selection of the current level's board control; nothing between levels.
    virtual void clear_board_selection() = 0;
};

// Adds the key to the current user's flag set when there is a user.
void record_tutorial_key(TutorialSession& session, const char* key);

}  // namespace velto::petalines
