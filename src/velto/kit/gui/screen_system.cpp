#include "velto/kit/gui/screen_system.h"

#include "kit/app/kit_app_base.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "platform/win32/input/input.h"
#include "velto/kit/app/app.h"
#include "velto/kit/config/app_values.h"
#include "velto/kit/dev/visual_holders.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/effects/change_screen_effect.h"
#include "velto/kit/gui/input/events.h"
#include "velto/kit/gui/input_processor.h"
#include "velto/kit/gui/screen_control.h"
#include "velto/kit/gui/tooltips/tooltip.h"
#include "velto/log/log.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <optional>
#include <vector>

namespace velto::kit {

namespace {

constexpr UINT non_client_mouse_move = 160;  // WM_NCMOUSEMOVE

BasicScreen* as_basic(const velto::screens::ScreenSystem::ScreenPtr& screen)
{
    return dynamic_cast<BasicScreen*>(screen.get());
}

Kit::Widget* root_widget(BasicScreen& screen) { return static_cast<Kit::Widget*>(screen.control()->get_widget()); }

Kit::Widget* widget_of(const Control& control) { return static_cast<Kit::Widget*>(control.get_widget()); }

// The controls of the manager's top-level widgets, front-most first.
std::vector<Control*> top_level_controls(Kit::WidgetManager& manager)
{
    std::vector<Control*> controls;
    for (auto it = manager.mWidgets.rbegin(); it != manager.mWidgets.rend(); ++it)
        if (Control* control = Control::from_widget(*it))
            controls.push_back(control);
    return controls;
}

// A tooltip and the control that gave it; or the control whose tooltip shows, reached again.
struct FoundTooltip {
    boost::shared_ptr<Tooltip> tooltip;
    Control* control = nullptr;
    bool shown = false;
    explicit operator bool() const { return tooltip || shown; }
};

// The first tooltip among the children (front-most first, recursively), else the control's own.
// The control whose tooltip shows is not asked again: the search ends there.
FoundTooltip find_control_tooltip(Control& control, const math::Point2<int>& point, const Control* shown_for)
{
    if (!control.is_visible() || !control.is_enabled() || !control.hit_test(point))
        return {};
    const auto& widgets = control.get_widget()->mWidgets;
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        if (Control* child = Control::from_widget(*it))
            if (FoundTooltip found = find_control_tooltip(*child, point, shown_for))
                return found;
    if (&control == shown_for)
        return {nullptr, &control, true};
    return {control.get_tooltip(), &control};
}

// Only the top screen and what lies in front of it can show tooltips.
FoundTooltip find_tooltip(Kit::WidgetManager& manager, const math::Point2<int>& point,
                          const Control* shown_for = nullptr)
{
    for (Control* control : top_level_controls(manager)) {
        if (FoundTooltip found = find_control_tooltip(*control, point, shown_for))
            return found;
        if (dynamic_cast<ScreenControl*>(control))
            break;
    }
    return {};
}

}  // namespace

struct ScreenSystem::_Impl_ {
    struct Candidate {
        VitalityWatcher watcher;
        Control* control;
    };

    ~_Impl_() { log_line(message_log, "kit::~ScreenSystem_Impl_") << std::endl; }

    // Children first, front-most first, then the control itself.
    void collect(Control& control, const events::Event& event);
    // The current tooltip while the widget manager still shows it; one removed elsewhere is
    // forgotten.
    boost::shared_ptr<Tooltip> shown_tooltip();
    void set_tooltip_owner(Control* control);
    // The control the shown tooltip came from, while it lives.
    Control* live_tooltip_owner() const;
    // The control that the shown tooltip explains when its maker placed it away from the pointer;
    // null for a tooltip at the pointer or one shown without a control.
    Control* placed_tooltip_owner(const boost::shared_ptr<Tooltip>& shown) const;

    Kit::WidgetManager* widget_manager = nullptr;
    ResourceManager* resource_manager = nullptr;
    boost::shared_ptr<KitInputProcessor> input_processor;
    std::vector<Candidate> candidates;
    const events::Event* current_event = nullptr;
    int saved_cursor_kind = 0;
    boost::weak_ptr<Tooltip> current_tooltip;
    // A tooltip that its control made for this hover and keeps no hold on: the system keeps it
    // while it shows. One its control keeps lives as long as the control keeps it.
    boost::shared_ptr<Tooltip> hover_tooltip;
    // The control whose tooltip shows, when the pointer found it there.
    Control* tooltip_owner = nullptr;
    std::optional<VitalityWatcher> tooltip_owner_alive;
    // A tooltip of fixed position showed for the pointer, which has not rested since where none is.
    bool tooltip_run = false;
    boost::shared_ptr<ChangeScreenEffect> change_effect;
    // The stack as the last demo state check saw it.
    std::string checked_stack;
};

void ScreenSystem::_Impl_::collect(Control& control, const events::Event& event)
{
    if (!control.is_visible() || !control.is_enabled())
        return;
    // Copied first: a test may change the tree.
    std::vector<Control*> children;
    const auto& widgets = control.get_widget()->mWidgets;
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        if (Control* child = Control::from_widget(*it))
            children.push_back(child);
    for (Control* child : children)
        collect(*child, event);
    TestResult answer;
    control.test(answer, event);
    if (answer)
        candidates.push_back(Candidate{VitalityWatcher(control), &control});
}

boost::shared_ptr<Tooltip> ScreenSystem::_Impl_::shown_tooltip()
{
    boost::shared_ptr<Tooltip> current = current_tooltip.lock();
    if (current && widget_manager && !widget_manager->mPopupCommandWidget) {
        // Taken away by a click: the pointer has to rest again for the next one.
        current_tooltip.reset();
        hover_tooltip.reset();
        set_tooltip_owner(nullptr);
        tooltip_run = false;
        current.reset();
    }
    return current;
}

void ScreenSystem::_Impl_::set_tooltip_owner(Control* control)
{
    tooltip_owner = control;
    tooltip_owner_alive.reset();
    if (control)
        tooltip_owner_alive.emplace(*control);
}

Control* ScreenSystem::_Impl_::live_tooltip_owner() const
{
    return tooltip_owner_alive && tooltip_owner_alive->is_alive() ? tooltip_owner : nullptr;
}

Control* ScreenSystem::_Impl_::placed_tooltip_owner(const boost::shared_ptr<Tooltip>& shown) const
{
    return shown && shown->has_fixed_position() ? live_tooltip_owner() : nullptr;
}

ScreenSystem::ScreenSystem(Kit::WidgetManager* widget_manager, ResourceManager* resource_manager)
    : impl_(std::make_unique<_Impl_>())
{
    impl_->widget_manager = widget_manager;
    impl_->resource_manager = resource_manager;
    impl_->input_processor = boost::make_shared<KitInputProcessor>(this);
    if (widget_manager)
        widget_manager->SetInputHook(impl_->input_processor);
}

ScreenSystem::~ScreenSystem()
{
    // The manager may outlive the system: it must not call a processor aimed at a dead system.
    if (impl_->widget_manager && impl_->widget_manager->mInputHook == impl_->input_processor)
        impl_->widget_manager->SetInputHook({});
    // The screens go with the base; their controls leave the manager first.
    if (impl_->widget_manager)
        for (const ScreenPtr& screen : screens())
            if (BasicScreen* basic = as_basic(screen))
                basic->control()->detach();
}

Kit::WidgetManager* ScreenSystem::widget_manager() const { return impl_->widget_manager; }
ResourceManager* ScreenSystem::resource_manager() const { return impl_->resource_manager; }

const Input& ScreenSystem::input() const
{
    static const Input empty;
    return impl_->input_processor ? impl_->input_processor->input() : empty;
}

void ScreenSystem::place_controls()
{
    for (const ScreenPtr& screen : screens())
        if (BasicScreen* basic = as_basic(screen))
            basic->place_control();
}

void ScreenSystem::handle_window_message(UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == non_client_mouse_move && commands_done() && impl_->widget_manager) {
        int x = static_cast<std::int16_t>(lparam & 0xFFFF);
        int y = static_cast<std::int16_t>((lparam >> 16) & 0xFFFF);
        impl_->widget_manager->RemapMouse(x, y);
        hide_tooltip_outside(x, y);
    }
    on_window_message(message, wparam, lparam);
}

void ScreenSystem::on_window_message(UINT, WPARAM, LPARAM) {}

void ScreenSystem::dispatch(const events::Event& event)
{
    if (!commands_done() || !impl_->widget_manager)
        return;
    impl_->current_event = &event;
    // The top screen's root control is the wall between it and the screens it covers: whatever
    // lies behind it finds the event consumed, also while that control is hidden by its push effect
    // or not yet activated, when it would not consume the event itself.
    BasicScreen* top_screen = as_basic(top());
    const Control* wall = top_screen ? top_screen->control() : nullptr;
    std::optional<std::size_t> covered_from;
    for (Control* control : top_level_controls(*impl_->widget_manager)) {
        impl_->collect(*control, event);
        if (control == wall && !covered_from)
            covered_from = impl_->candidates.size();
    }
    event.set_consumed(nullptr);
    // Moved out first: a process call may dispatch again.
    std::vector<_Impl_::Candidate> candidates;
    candidates.swap(impl_->candidates);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const _Impl_::Candidate& candidate = candidates[i];
        if (i == covered_from && !event.is_consumed())
            event.set_consumed(wall);
        if (!candidate.watcher.is_alive())
            continue;
        ProcessResult answer;
        candidate.control->process(answer, event);
        if (answer && !event.is_consumed())
            event.set_consumed(candidate.control);
    }
    impl_->current_event = nullptr;
}

void ScreenSystem::on_cursor_move(int x, int y)
{
    const math::Point2<int> point{x, y};
    const boost::shared_ptr<Tooltip> current = impl_->shown_tooltip();
    // A tooltip at the pointer closes once the pointer leaves it. One its maker placed away from
    // the pointer explains its control alone: it stays while that control is the one the pointer
    // finds a tooltip on, and not for lying under the pointer itself, so that it never hides a
    // neighbour the pointer moved onto. After a placed tooltip, the next control that the pointer
    // reaches with a placed one shows it at once, not after the pointer rests there again, until
    // the pointer rests where no control has one.
    Control* const owner = impl_->placed_tooltip_owner(current);
    FoundTooltip found;
    if (owner && impl_->widget_manager)
        found = find_tooltip(*impl_->widget_manager, point, owner);
    const bool keep = owner ? found.shown : current && current->hit_test(point);
    if (!keep) {
        const bool look = impl_->tooltip_run && impl_->widget_manager && !visual_holders_active();
        if (!look)
            found = {};
        else if (!owner)
            found = find_tooltip(*impl_->widget_manager, point);
        if (found.tooltip)
            found.tooltip->apply_placement();
        if (found.tooltip && found.tooltip->has_fixed_position())
            show_hover_tooltip_(std::move(found.tooltip), found.control, x, y);
        else if (current)
            hide_tooltip();
    }
    track_hover();
}

void ScreenSystem::on_hover(int x, int y)
{
    if (visual_holders_active() || !impl_->widget_manager)
        return;
    const boost::shared_ptr<Tooltip> current = impl_->shown_tooltip();
    // A placed tooltip is not kept for lying under the pointer: the control there gives its own,
    // asked again so that it tells how that control stands now.
    if (current && !impl_->placed_tooltip_owner(current) && current->hit_test({x, y}))
        return;
    if (FoundTooltip found = find_tooltip(*impl_->widget_manager, {x, y}); found.tooltip) {
        found.tooltip->apply_placement();
        show_hover_tooltip_(std::move(found.tooltip), found.control, x, y);
    } else {
        impl_->tooltip_run = false;
        if (current)
            hide_tooltip();
    }
}

void ScreenSystem::show_hover_tooltip_(boost::shared_ptr<Tooltip> tooltip, Control* owner, int x, int y)
{
    // One that its control keeps no hold on is kept here while it shows.
    const bool made_for_hover = tooltip.use_count() == 1;
    show_placed_tooltip_(tooltip, x, y);
    impl_->set_tooltip_owner(owner);
    impl_->tooltip_run = tooltip->has_fixed_position();
    if (made_for_hover)
        impl_->hover_tooltip = std::move(tooltip);
}

void ScreenSystem::hide_tooltip_outside(int x, int y)
{
    boost::shared_ptr<Tooltip> current = impl_->current_tooltip.lock();
    if (current && !current->hit_test({x, y}))
        hide_tooltip();
}

void ScreenSystem::show_tooltip(const boost::shared_ptr<Tooltip>& tooltip)
{
    // The tooltip it replaces goes after the swap, so that it finds itself no longer shown.
    const boost::shared_ptr<Tooltip> replaced = std::move(impl_->hover_tooltip);
    impl_->current_tooltip = tooltip;
    impl_->set_tooltip_owner(nullptr);
    if (!impl_->widget_manager)
        return;
    impl_->widget_manager->RemoveRootWidget();
    impl_->widget_manager->SetRootWidget(widget_of(*tooltip));
}

void ScreenSystem::show_tooltip_at(const boost::shared_ptr<Tooltip>& tooltip, int x, int y)
{
    tooltip->apply_placement();
    show_placed_tooltip_(tooltip, x, y);
}

void ScreenSystem::show_placed_tooltip_(const boost::shared_ptr<Tooltip>& tooltip, int x, int y)
{
    show_tooltip(tooltip);
    if (tooltip->has_fixed_position())
        return;
    const int width = Kit::kit_app_instance ? Kit::kit_app_instance->mWidth
                                            : (impl_->widget_manager ? impl_->widget_manager->mWidth : 0);
    tooltip->set_position(place_tooltip(tooltip->get_dimensions(), x, y, width, tooltip->get_offset()));
}

void ScreenSystem::hide_tooltip()
{
    boost::shared_ptr<Tooltip> current = impl_->current_tooltip.lock();
    if (!current)
        return;
    current->on_hiding();
    impl_->current_tooltip.reset();
    impl_->set_tooltip_owner(nullptr);
    if (impl_->widget_manager)
        impl_->widget_manager->RemoveRootWidget();
    impl_->hover_tooltip.reset();
}

boost::shared_ptr<Tooltip> ScreenSystem::current_tooltip() const { return impl_->current_tooltip.lock(); }

Control* ScreenSystem::current_tooltip_control() const
{
    return impl_->current_tooltip.expired() ? nullptr : impl_->live_tooltip_owner();
}

void ScreenSystem::set_change_effect(const boost::shared_ptr<ChangeScreenEffect>& effect)
{
    impl_->change_effect = effect;
}

const boost::shared_ptr<ChangeScreenEffect>& ScreenSystem::change_effect() const { return impl_->change_effect; }

void ScreenSystem::on_commands_processed()
{
    if (impl_->change_effect)
        impl_->change_effect->impl().on_commands_processed();
    // Every change of the stack is a moment at which a demo replay checks that it still follows
    // the recording; the stack, named by the skin paths of its screens, labels the check.
    std::string stack;
    for (const ScreenPtr& screen : screens()) {
        const BasicScreen* basic = as_basic(screen);
        stack += (stack.empty() ? "" : " > ") + (basic ? basic->skin_path() : std::string("screen"));
    }
    if (stack != impl_->checked_stack && Kit::kit_app_instance) {
        impl_->checked_stack = stack;
        Kit::kit_app_instance->SyncDemoState(stack);
    }
}

bool ScreenSystem::can_process_commands()
{
    return !impl_->change_effect || impl_->change_effect->impl().can_process_commands();
}

void ScreenSystem::on_calculated()
{
    if (impl_->change_effect)
        impl_->change_effect->impl().update(frame_seconds());
}

void ScreenSystem::track_hover()
{
    if (!Kit::kit_app_instance || !Kit::kit_app_instance->mHWnd)
        return;
    // -1 (all bits set) is the system's default hover time.
    const auto hover_time = static_cast<DWORD>(app_mouse_hover_time());
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER, Kit::kit_app_instance->mHWnd, hover_time};
    TrackMouseEvent(&track);
}

int ScreenSystem::cursor_kind() const { return Kit::kit_app_instance ? Kit::kit_app_instance->GetCursorKind() : 0; }

void ScreenSystem::set_cursor_kind(int kind)
{
    if (Kit::kit_app_instance && Kit::kit_app_instance->GetCursorKind() != kind)
        Kit::kit_app_instance->SetCursorKind(kind);
}

void ScreenSystem::show_cursor(bool show)
{
    if (show) {
        set_cursor_kind(impl_->saved_cursor_kind);
    } else {
        impl_->saved_cursor_kind = cursor_kind();
        set_cursor_kind(11);
    }
}

void ScreenSystem::set_force_custom_cursor(bool force)
{
    if (Kit::kit_app_instance)
        Kit::kit_app_instance->SetForceCustomCursor(force);
}

bool ScreenSystem::is_custom_cursor_forced() const
{
    return Kit::kit_app_instance && Kit::kit_app_instance->mCustomCursorsEnabled;
}

bool ScreenSystem::is_windowed() const { return !Kit::kit_app_instance || Kit::kit_app_instance->mIsWindowed; }

void ScreenSystem::set_screen_mode(bool windowed, bool is_3d)
{
    if (Kit::kit_app_instance && (windowed != is_windowed() || is_3d != is_3d_mode()))
        Kit::kit_app_instance->SwitchScreenMode(windowed, is_3d, false);
}

float ScreenSystem::frame_seconds() const
{
    auto* app = dynamic_cast<App*>(Kit::kit_app_instance);
    return app ? static_cast<float>(app->frame_time()) / 1000.0f : 0.0f;
}

void ScreenSystem::on_screen_pushed(const ScreenPtr& screen)
{
    BasicScreen* basic = as_basic(screen);
    if (!basic)
        return;
    // The tooltip belongs to a control of the screens the new one covers.
    hide_tooltip();
    impl_->tooltip_run = false;
    basic->on_pushing();
    if (impl_->widget_manager)
        impl_->widget_manager->AddWidget(root_widget(*basic));
    basic->on_pushed();
}

void ScreenSystem::on_screen_pushed_overlay(const ScreenPtr& screen) { on_screen_pushed(screen); }

void ScreenSystem::on_top_removed()
{
    BasicScreen* basic = as_basic(top());
    if (!basic)
        return;
    hide_tooltip();
    impl_->tooltip_run = false;
    if (impl_->change_effect)
        impl_->change_effect->impl().on_top_removed(basic);
    if (impl_->widget_manager)
        impl_->widget_manager->RemoveWidget(root_widget(*basic));
    basic->on_popped();
}

math::Point2<int> place_tooltip(const math::Dimensions2<int>& size, int x, int y, int area_width,
                                const math::Point2<int>& offset)
{
    int left = x - size.width / 2;
    if (left < 0)
        left = 0;
    if (left + size.width > area_width)
        left = area_width - size.width;
    int top = y - size.height + 2;
    if (top < 0)
        top = 0;
    return {left - offset.x, top - offset.y};
}

}  // namespace velto::kit
