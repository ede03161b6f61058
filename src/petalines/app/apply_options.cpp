/*
 * Sets the volumes from the percent options (75 becomes 0.75), then the screen mode when a screen
 * system exists, then the cursors.
 */
#include "petalines/app/apply_options.h"

#include "petalines/app/app.h"
#include "petalines/options/options.h"
#include "velto/kit/gui/screen_system.h"

namespace velto::petalines {

void apply_options(App& app, CursorImages cursors)
{
    app.SetMusicVolume(music_volume_option() / 100.0);
    app.SetSfxVolume(sound_volume_option() / 100.0);
    // The acceleration option counts only while the screen system is in 3D mode.
    const bool accelerated = kit::ScreenSystem::is_3d_mode() && acceleration_option();
    if (kit::ScreenSystem* screens = app.game_screen_system())
        screens->set_screen_mode(!full_screen_option(), accelerated);
    if (cursors == CursorImages::loaded)
        app.apply_cursors();
}

}  // namespace velto::petalines
