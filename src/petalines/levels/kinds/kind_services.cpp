/*
 * Each service call uses the injected function when one is set; otherwise it falls back to the
 * skin's control, looks or sound.
 */
#include "petalines/levels/kinds/kind_services.h"

#include "petalines/board/board_manager.h"
#include "petalines/controls/level_kinds/fairy_control.h"
#include "petalines/controls/level_kinds/gathered_petalines_control.h"
#include "petalines/desc/levels_desc.h"

namespace velto::petalines {

void KindServices::play(const std::string& key) const
{
    if (sound)
        sound(key);
    else
        play_game_sound(key);
}

std::unique_ptr<GatheredPetalinesControl> KindServices::make_gathered_control(CellSkin* cell_skin) const
{
    if (gathered_control)
        return gathered_control(cell_skin);
    return std::make_unique<GatheredPetalinesControl>("root/gathered_petalines_control", cell_skin);
}

FairyLooks KindServices::make_fairy_looks(const std::string& fairy_type) const
{
    return fairy_looks ? fairy_looks(fairy_type) : FairyLooks::from_skin("root/fairy", fairy_type);
}

// Built once, on the first call. The returned reference is shared and writable, so a change is
// seen by every level made afterwards with the defaults.
KindServices& default_kind_services()
{
    static KindServices services = [] {
        KindServices skin_services;
        set_skin_effects(skin_services);
        return skin_services;
    }();
    return services;
}

// Returns a fresh copy of the skin services on each call.
KindServices game_kind_services(GameStat& stat, const LevelsDesc& levels)
{
    KindServices services;
    set_skin_effects(services);
    services.game_stat = &stat;
    services.survival_time = levels.survival_time();
    return services;
}

}  // namespace velto::petalines
