#include "petalines/anim/controller.h"

namespace velto::petalines {

void update_controllers(ControllerList& controllers, float dt)
{
    // List iterators stay valid while updates append, so the walk sees new controllers too.
    for (auto at = controllers.begin(); at != controllers.end();) {
        if ((*at)->is_finished()) {
            at = controllers.erase(at);
            continue;
        }
        (*at)->update(dt);
        ++at;
    }
}

}  // namespace velto::petalines
