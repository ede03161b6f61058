#pragma once
// The program itself: the application, the game's services over it and the start-up, joined.
namespace velto::petalines {

// The program: start-up, loop, shut-down and exit actions. The application's exit code (0 after
// a normal run). With demo_to_end, a demo replay ("-play") runs at full speed to its end, as
// the demo key "M" makes it.
int run_game(int quit_after_frames, bool demo_to_end = false);

}  // namespace velto::petalines
