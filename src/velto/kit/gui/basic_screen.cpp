/*
 * Joins a screen of the screen stack to the widget world. The private implementation owns the root
 * control, built from the skin path unless one is given, and a full-screen effect control that is
 * put in front of the root while a push or pop effect plays. The stack's hooks turn the root's
 * widget flags on and off, and on_calculate polls each running effect and finishes it once it
 * stops. start collects the screen's resource groups and shows the control either at once or when
 * a pushed loading screen calls back.
 */
#include "velto/kit/gui/basic_screen.h"

#include "kit/app/kit_app_base.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "resources/group.h"
#include "resources/group_resource_manager.h"
#include "velto/errors/exception.h"
#include "velto/kit/app/app.h"
#include "velto/kit/gui/screen_control.h"
#include "velto/kit/gui/screen_effect.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/screens/grm_loading_screen.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/time/profile.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

namespace velto::kit {

namespace {

constexpr int all_widget_flags = 63;

// The screen offset negated, or (0, 0) when there is no application instance.
math::Point2<int> minus_screen_offset()
{
    if (!Kit::kit_app_instance)
        return {0, 0};
    const int* offset = Kit::kit_app_instance->GetScreenOffset();
    return {-offset[0], -offset[1]};
}

void set_flags_modifier(Control& control, int add, int remove)
{
    // Replaces any earlier modifier: add and remove are the flag masks to set and clear.
    control.get_widget()->mWidgetFlagsMod = Kit::FlagsModifier{add, remove};
}

}  // namespace

resources::GroupResourceManager* screen_group_manager()
{
    // Null also when the application is not an App.
    auto* app = dynamic_cast<App*>(Kit::kit_app_instance);
    return app ? app->group_resource_manager() : nullptr;
}

struct BasicScreen::_Impl_ {
    _Impl_(BasicScreen& owner_, std::string skin_path_, ScreenControl* control, bool given_control);
    ~_Impl_();

    Kit::WidgetManager* widget_manager() const
    {
        ScreenSystem* system = owner.screen_system();
        return system ? system->widget_manager() : nullptr;
    }
    // Puts the effect control in front and hands the effect and the control to each other.
    void show_effect(ScreenEffect* effect);
    // Takes the effect control out and ends the effect.
    void end_effect(ScreenEffect* effect);

    BasicScreen& owner;
    std::string skin_path;
    std::string resource_group;
    std::set<std::string> collected_groups;
    std::unique_ptr<Control> root;
    // The push and pop effects are not owned here; they stay set only while their effect runs.
    ScreenEffect* push_effect = nullptr;
    std::unique_ptr<ScreenEffectControl> effect_control;
    ScreenEffect* pop_effect = nullptr;
};

BasicScreen::_Impl_::_Impl_(BasicScreen& owner_, std::string skin_path_, ScreenControl* control, bool given_control)
    : owner(owner_), skin_path(std::move(skin_path_))
{
    if (!skin_path.empty()) {
        ProfileScope scope("BasicScreen_Impl_() skin().load_resources(screen_skin_path)");
        // Skin resources are loaded before the root control is built from the same skin path.
        if (Skin* s = skin())
            s->load_resources(skin_path);
    }
    if (given_control) {
        // A given control is taken over even when it is null, and then control() raises.
        root.reset(control);
        if (control && !skin_path.empty())
            control->set_skin_path(skin_path);
    } else {
        root = std::make_unique<ScreenControl>(skin_path, &owner);
    }
    const math::Point2<int> origin = minus_screen_offset();
    if (root)
        root->set_position(origin);
    effect_control = std::make_unique<ScreenEffectControl>();
    effect_control->set_position(origin);
    const auto [width, height] = screen_size();
    effect_control->set_dimensions({width, height});
    // The root starts with all widget flags removed; on_enabled adds them back.
    if (root)
        set_flags_modifier(*root, 0, all_widget_flags);
}

BasicScreen::_Impl_::~_Impl_()
{
    ProfileScope scope("BasicScreen_Impl_::~BasicScreen_Impl_()");
    // Both controls are destroyed before the skin's resources are unloaded.
    effect_control.reset();
    root.reset();
    if (!skin_path.empty())
        if (Skin* s = skin())
            s->unload_resources(skin_path);
}

void BasicScreen::_Impl_::show_effect(ScreenEffect* effect)
{
    // Without a widget manager the effect control is still linked to the effect but not shown.
    if (Kit::WidgetManager* manager = widget_manager())
        manager->AddWidget(static_cast<Kit::Widget*>(effect_control->get_widget()));
    effect_control->set_effect(effect);
    effect->set_control(effect_control.get());
}

void BasicScreen::_Impl_::end_effect(ScreenEffect* effect)
{
    // The effect control leaves the widget tree and drops the effect before the effect is
    // deactivated and stopped.
    effect_control->detach();
    effect_control->set_effect(nullptr);
    effect->set_active(false);
    effect->stop();
}

BasicScreen::BasicScreen() : impl_(std::make_unique<_Impl_>(*this, std::string(), nullptr, false)) {}

BasicScreen::BasicScreen(ScreenSystem*, const std::string& skin_path)
    : impl_(std::make_unique<_Impl_>(*this, skin_path, nullptr, false))
{}

BasicScreen::BasicScreen(ScreenSystem*, const std::string& skin_path, ScreenControl* control)
    : impl_(std::make_unique<_Impl_>(*this, skin_path, control, true))
{}

BasicScreen::~BasicScreen() = default;

void BasicScreen::start()
{
    // Cleared first, so groups from an earlier start do not carry over.
    impl_->collected_groups.clear();
    collect_resource_groups(impl_->collected_groups);
    if (!impl_->collected_groups.empty()) {
        if (boost::shared_ptr<GrmLoadingScreen> loading = create_loading_screen()) {
            loading->set_groups(impl_->collected_groups);
            // The callback holds this screen's raw pointer, so the screen must outlive the loading
            // screen's callback.
            loading->set_finished_callback(boost::bind(&BasicScreen::show_control, this));
            if (ScreenSystem* system = screen_system())
                system->push(loading);
            return;
        }
    }
    show_control();
}

void BasicScreen::show_control() { control()->notify_shown(); }

void BasicScreen::stop() { control()->notify_hidden(); }

void BasicScreen::acquire_resources()
{
    // Paired with release_resources: a group context is pushed here and popped there, and only
    // when a resource group is set.
    if (!impl_->resource_group.empty())
        if (auto* manager = screen_group_manager())
            manager->push_group_context(impl_->resource_group);
}

void BasicScreen::release_resources()
{
    if (!impl_->resource_group.empty())
        if (auto* manager = screen_group_manager())
            manager->pop_group_context();
}

void BasicScreen::on_enabled()
{
    // Adding every flag undoes the removal made at construction and in on_disabled.
    set_flags_modifier(*control(), all_widget_flags, 0);
    if (auto* manager = screen_group_manager())
        for (const std::string& name : impl_->collected_groups)
            if (auto group = manager->get_or_create_group(name))
                group->restart_stopwatch();
}

void BasicScreen::on_disabled()
{
    // A push effect still running is cut short, and the hidden control is shown again.
    if (ScreenEffect* effect = impl_->push_effect) {
        impl_->end_effect(effect);
        impl_->push_effect = nullptr;
        set_control_visible(true);
    }
    set_flags_modifier(*control(), 0, all_widget_flags);
}

void BasicScreen::on_activated()
{
    if (ScreenSystem* system = screen_system())
        system->set_cursor_kind(0);
    if (auto* screen_control = dynamic_cast<ScreenControl*>(control()))
        screen_control->set_centered(is_overlay());
}

void BasicScreen::on_deactivated() {}

void BasicScreen::on_calculate()
{
    // Each effect is polled once per tick: when the push effect stops, the control is shown and
    // the hook runs.
    if (ScreenEffect* effect = impl_->push_effect; effect && !effect->is_running()) {
        impl_->end_effect(effect);
        impl_->push_effect = nullptr;
        set_control_visible(true);
        on_push_effect_finished();
    }
    // When the pop effect stops, the hook runs, the control is hidden and the screen is popped
    // from its system.
    if (ScreenEffect* effect = impl_->pop_effect; effect && !effect->is_running()) {
        impl_->end_effect(effect);
        impl_->pop_effect = nullptr;
        on_pop_effect_finished();
        hide_control();
        if (ScreenSystem* system = screen_system())
            system->pop();
    }
}

void BasicScreen::on_pushing() {}

void BasicScreen::on_pushed()
{
    ScreenEffect* effect = create_push_effect();
    if (!effect)
        return;
    impl_->push_effect = effect;
    impl_->show_effect(effect);
    // The control stays hidden until on_calculate sees the effect stop.
    effect->start();
    effect->set_active(true);
    hide_control();
}

void BasicScreen::on_popped() {}

void BasicScreen::place_control()
{
    const math::Point2<int> origin = minus_screen_offset();
    if (!is_overlay()) {
        control()->set_position(origin);
        return;
    }
    const auto [width, height] = screen_size();
    const math::Dimensions2<int> size = control_dimensions();
    // Example: an 800 by 600 screen, a 300 by 200 control and no offset put the control at (250,
    // 200).
    control()->set_position({width / 2 - size.width / 2 + origin.x, height / 2 - size.height / 2 + origin.y});
}

boost::shared_ptr<GrmLoadingScreen> BasicScreen::create_loading_screen()
{
    return boost::make_shared<GrmLoadingScreen>();
}

void BasicScreen::collect_resource_groups(std::set<std::string>& groups)
{
    if (!impl_->resource_group.empty())
        groups.insert(impl_->resource_group);
}

void BasicScreen::on_escape() {}
void BasicScreen::on_enter() {}
void BasicScreen::on_background_click() {}
void BasicScreen::on_draw(Kit::Graphics*) {}
void BasicScreen::on_cursor_move(const math::Point2<int>&) {}
ScreenEffect* BasicScreen::create_push_effect() { return nullptr; }
void BasicScreen::on_push_effect_finished() {}
ScreenEffect* BasicScreen::create_pop_effect() { return nullptr; }
void BasicScreen::on_pop_effect_finished() {}

Control* BasicScreen::control() const
{
    // Also reached when the given control was null.
    if (!impl_->root)
        raise_logic_error(__FILE__, __LINE__, "velto::kit::BasicScreen::control", "There is no control installed.");
    return impl_->root.get();
}

ScreenSystem* BasicScreen::screen_system() const { return dynamic_cast<ScreenSystem*>(system()); }
const std::string& BasicScreen::skin_path() const { return impl_->skin_path; }
const std::string& BasicScreen::resource_group() const { return impl_->resource_group; }
const std::set<std::string>& BasicScreen::collected_groups() const { return impl_->collected_groups; }

void BasicScreen::set_resource_group(const std::string& group)
{
    // Outside a system no group context is touched; the name is only stored.
    auto* manager = is_in_system() ? screen_group_manager() : nullptr;
    // The old group's context is popped before the new one is pushed, keeping the manager's group
    // stack balanced.
    if (manager && !impl_->resource_group.empty())
        manager->pop_group_context();
    impl_->resource_group = group;
    if (manager && !group.empty())
        manager->push_group_context(group);
}

math::Dimensions2<int> BasicScreen::control_dimensions() const { return control()->get_dimensions(); }
void BasicScreen::set_control_visible(bool visible) { control()->set_visible(visible); }
void BasicScreen::hide_control() { control()->hide(); }

void BasicScreen::set_control_mouse_blocked(bool blocked)
{
    // Only the mouse flag changes: cleared when blocked, set when unblocked.
    if (blocked)
        set_flags_modifier(*control(), 0, Kit::WIDGETFLAGS_ALLOW_MOUSE);
    else
        set_flags_modifier(*control(), Kit::WIDGETFLAGS_ALLOW_MOUSE, 0);
    control()->mark_dirty();
}

bool BasicScreen::is_effect_shown() const
{
    Kit::WidgetManager* manager = impl_->widget_manager();
    // True while the effect control's widget is in the manager, that is between show_effect and
    // end_effect.
    return manager && manager->HasWidget(static_cast<Kit::Widget*>(impl_->effect_control->get_widget()));
}

void BasicScreen::pop_self(bool pop_at_once)
{
    // With a pop effect the screen is popped later by on_calculate; without one and without
    // pop_at_once nothing happens.
    if (ScreenEffect* effect = create_pop_effect()) {
        impl_->pop_effect = effect;
        impl_->show_effect(effect);
        hide_control();
        effect->start();
        effect->set_active(true);
    } else if (pop_at_once) {
        close();
    }
}

}  // namespace velto::kit
