#pragma once
// What every hint screen does to its root control: it covers the application's screen from
// (0, 0), and neither takes the keyboard focus nor dims the screens below with the widgets fader,
// since the hint draws its own veil.
namespace velto::kit {
class BasicScreen;
}

namespace velto::petalines {

void set_up_hint_screen(velto::kit::BasicScreen& screen);

}  // namespace velto::petalines
