/*
 * Holds the optional goal effects made from `KindServices`. Each effect is created only when its
 * factory is set, and every use checks for null, so a missing service silently drops that effect.
 */
#include "petalines/levels/kinds/goal_effects.h"

namespace velto::petalines {

void GoalEffects::set_effect_layer(FlyPetalinesEffectLayer& layer, ControllerList& controllers)
{
    // Each call replaces the flights. The controller of the new flights is pushed onto the list
    // passed in; the list is not cleared here.
    flights_ = services_->flights ? services_->flights(layer) : nullptr;
    if (flights_)
        if (boost::shared_ptr<Controller> controller = flights_->controller())
            controllers.push_back(controller);
}

void GoalEffects::make_icon_sparkle(kit::Control& root)
{
    // Replaces any earlier icon sparkle.
    icon_sparkle_ = services_->sparkles ? services_->sparkles(&root, "root/main_menu/cursor_menu_star/t", 4) : nullptr;
}

void GoalEffects::sparkle_at(const math::Point2<int>& point)
{
    if (icon_sparkle_)
        icon_sparkle_->add_explosion(point, 10, 100, 0.1f, 400);
}

void GoalEffects::update_sparkle(float dt)
{
    if (icon_sparkle_)
        icon_sparkle_->update(dt);
}

void GoalEffects::start_complete(kit::Control& root, const math::Point2<int>& point)
{
    // The sound plays even when no burst can be made.
    services_->play("/board/gather_petalines_level_complete");
    if (flights_)
        flights_->clear();
    icon_sparkle_.reset();
    complete_explosion_ = services_->sparkles ? services_->sparkles(&root, "root/explosion/t", 4) : nullptr;
    if (complete_explosion_)
        complete_explosion_->add_explosion(point, 100, 300, 0.0f, 800);
}

bool GoalEffects::update_complete(float dt)
{
    if (!complete_explosion_)
        return false;
    if (complete_explosion_->update(dt))
        return true;
    // The ended burst is freed, so later calls return false at once.
    complete_explosion_.reset();
    return false;
}

void GoalEffects::destroy_controls()
{
    icon_sparkle_.reset();
    complete_explosion_.reset();
}

}  // namespace velto::petalines
