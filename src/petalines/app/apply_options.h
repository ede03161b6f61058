#pragma once
// Brings the running application in line with the player's options (options/options.h).
namespace velto::petalines {

class App;

// Whether the cursors' images are loaded when the options are applied. At a start with the loading
// screen they are not yet: the loading screen applies the cursors when it is done.
enum class CursorImages { loaded, still_loading };

// Volumes first, then the screen mode (windowed = not full screen; with acceleration off the
// screen mode is switched every time), then the cursors, whose images need the skin.
void apply_options(App& app, CursorImages cursors = CursorImages::loaded);

}  // namespace velto::petalines
