#pragma once
// What every hint screen does to its root control: it covers the application's screen from
// (0, 0), and neither takes the keyboard focus nor dims the screens below with the widgets fader,
// since the hint draws its own veil.
namespace velto::kit {
class BasicScreen;
}

namespace velto::petalines {

class TutorialSession;

void set_up_hint_screen(velto::kit::BasicScreen& screen);
// At the end of the fade-out: the hint's key goes into the player's flag set and the top screen
// (the hint) is popped.
void end_hint_screen(velto::kit::BasicScreen& screen, TutorialSession& session, const char* key);

}  // namespace velto::petalines
