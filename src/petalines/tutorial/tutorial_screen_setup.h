#pragma once
// What every hint screen does to its root control: it covers the application's screen from
// (0, 0), and neither takes the keyboard focus nor dims the screens below with the widgets fader,
// since the hint draws its own veil. And the hold a hint puts on the game's updates.
#include "petalines/tutorial/tutorial_session.h"

namespace velto::kit {
class BasicScreen;
}

namespace velto::petalines {

void set_up_hint_screen(velto::kit::BasicScreen& screen);
// At the end of the fade-out: the hint's key goes into the player's flag set and the top screen
// (the hint) is popped.
void end_hint_screen(velto::kit::BasicScreen& screen, TutorialSession& session, const char* key);

// The game's updates held by one hint: lifted only by the hint that set the hold, and once, however
// the hint ends (by itself, with its level, or as it goes).
class GameHold {
public:
    explicit GameHold(TutorialSession& session) : session_(session) {}
    void set(bool held)
    {
        if (held != held_)
            session_.set_tutorial_active(held);
        held_ = held;
    }

private:
    TutorialSession& session_;
    bool held_ = false;
};

}  // namespace velto::petalines
