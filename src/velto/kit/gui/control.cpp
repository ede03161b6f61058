/*
 * Control forwards its geometry, visibility, enabled state and tree links to a private
 * Control_Impl_ widget, and that widget turns the widget tree's update, draw and mouse calls back
 * into the control's on_* hooks. The link between controls lives in impl_->parent, beside the
 * widget tree's own mParent, and add_child, detach and detach_child_ change both together. An
 * attached visibility effect steps in on set_visible, Update and Draw while it runs. A non-empty
 * skin path gives the control a property holder whose updaters call set_position and
 * set_dimensions.
 */
#include "velto/kit/gui/control.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/widgets/widget_manager.h"
#include "velto/kit/a3d/render/animation_render.h"
#include "velto/kit/app/app.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/control_property_holder.h"
#include "velto/kit/gui/detail/control_impl.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/screens/screen.h"
#include "velto/time/profile.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

namespace velto::kit {

// Both frame times are in milliseconds, so a frame time of 16 becomes 0.016 seconds.
float control_step_seconds()
{
    if (auto* app = dynamic_cast<App*>(Kit::kit_app_instance))
        return static_cast<float>(app->frame_time()) / 1000.0f;
    if (Kit::kit_app_instance)
        return static_cast<float>(Kit::kit_app_instance->mFrameTime) / 1000.0f;
    return 0.01f;  // the framework's default step of 10 ms
}

Control_Impl_::Control_Impl_(Control* owner_, std::string skin_path_, std::string manager_id)
    : owner(owner_), skin_path(std::move(skin_path_)), property_manager_id(std::move(manager_id))
{}

Control_Impl_::~Control_Impl_() = default;

void Control_Impl_::Update()
{
    ProfileScope scope("Control_Impl_::Update()");
    // A running effect is stepped first. If its run ends during this step, a hiding run now
    // applies the SetVisible(false) that set_visible held back, and both flags are cleared so
    // is_running turns false.
    if (effect && effect->is_running()) {
        effect->update(control_step_seconds());
        if (effect->is_finished()) {
            if (effect->hiding)
                SetVisible(false);
            effect->showing = effect->hiding = false;
        }
        // When the effect does not update the control, both the widget update and on_calculate are
        // skipped for this frame.
        if (!effect->updates_control())
            return;
    }
    Kit::Widget::Update();
    // A disabled control still gets the widget update, but not on_calculate.
    if (!mDisabled)
        owner->on_calculate(control_step_seconds());
}

bool Control_Impl_::ancestors_let_draw_() const
{
    // Follows control parents, not widget parents, and the nearest ancestor with a running effect
    // decides alone; ancestors farther up are not consulted.
    for (Control* ancestor = parent; ancestor; ancestor = ancestor->impl_->parent) {
        const VisibilityEffectPtr& e = ancestor->impl_->effect;
        if (e && e->is_running())
            return e->draws_control();
    }
    return true;
}

void Control_Impl_::Draw(Kit::Graphics* g)
{
    ProfileScope scope("Control_Impl_::Draw()");
    if (effect && effect->is_running()) {
        // The effect draws before the control; an effect that draws instead of the control makes
        // on_draw skip.
        effect->draw(g);
        if (!effect->draws_control())
            return;
    }
    // The ancestor check runs only while an effect somewhere in the chain runs. A running ancestor
    // effect that does not draw its control therefore hides this control too.
    if (owner->is_visibility_effect_pending() && !ancestors_let_draw_())
        return;
    owner->on_draw(g);
}

void Control_Impl_::MouseEnter()
{
    Kit::Widget::MouseEnter();
    owner->on_cursor_enter();
}

void Control_Impl_::MouseLeave()
{
    Kit::Widget::MouseLeave();
    owner->on_cursor_leave();
}

void Control_Impl_::MouseMove(int x, int y)
{
    Kit::Widget::MouseMove(x, y);
    owner->on_cursor_move(x, y);
}

void Control_Impl_::MouseDown(int x, int y, int button, int clicks)
{
    Kit::Widget::MouseDown(x, y, button, clicks);
    // Button 0 maps to the select hooks and button 1 to the context hooks; one click is a press
    // and two clicks an open. Other buttons and click counts reach only the widget base.
    if (button == 0 && clicks == 1)
        owner->on_select_press(x, y);
    else if (button == 0 && clicks == 2)
        owner->on_select_open(x, y);
    else if (button == 1 && clicks == 1)
        owner->on_context_press(x, y);
    else if (button == 1 && clicks == 2)
        owner->on_context_open(x, y);
}

void Control_Impl_::MouseUp(int x, int y, int button, int clicks)
{
    Kit::Widget::MouseUp(x, y, button, clicks);
    // Only single-click releases are forwarded; the release of a double click calls no hook.
    if (button == 0 && clicks == 1)
        owner->on_select_release(x, y);
    else if (button == 1 && clicks == 1)
        owner->on_context_release(x, y);
}

// Both widget notifications go through notify_shown and notify_hidden, so a repeated notification
// does not call the hook again.
void Control_Impl_::OnShown() { owner->notify_shown(); }

void Control_Impl_::OnHidden() { owner->notify_hidden(); }

Control::Control(Control* parent, const std::string& skin_path, const std::string& property_manager_id)
    : impl_(new Control_Impl_(this, skin_path, property_manager_id))
{
    // The property holder is built before the control joins its parent.
    register_property_holder_();
    if (parent)
        parent->add_child(this);
}

Control::Control(const std::string& skin_path, const std::string& property_manager_id)
    : Control(nullptr, skin_path, property_manager_id)
{}

// With an empty skin path register_property_holder_ is never called, so get_property_holder
// returns null.
Control::Control() : impl_(new Control_Impl_(this, std::string(), lang_property_manager_id)) {}

Control::~Control()
{
    detach();
    // Children are detached, not destroyed: their owners still hold them, and none keeps a
    // parent pointer to this control.
    while (!impl_->mWidgets.empty()) {
        // The loop ends only once mWidgets is empty, so each branch must take the front widget out
        // of the list. Controls also get their parent link cleared and on_detached called.
        Kit::Widget* child = impl_->mWidgets.front();
        if (Control* control = from_widget(child))
            detach_child_(control);
        else
            impl_->RemoveWidget(child);
    }
    // The holder's updaters point at this control; they go before the widget does.
    impl_->property_holder.reset();
    // The effect is shared and may outlive the control, so its back pointer is cleared.
    if (impl_->effect)
        impl_->effect->control = nullptr;
    delete impl_;
}

void Control::detach_child_(Control* child)
{
    // Leaves the widget manager alone. on_detached runs after the link is cleared, so get_parent
    // returns null inside it.
    impl_->RemoveWidget(child->impl_);
    child->impl_->parent = nullptr;
    child->on_detached();
}

namespace {

// Inside the animation's frame at its current time, on a pixel with alpha.
bool animation_mask_hit(const a3d::AnimationRender& render, const math::Point2<int>& p)
{
    const boost::shared_ptr<a3d::Animation>& animation = render.get_animation();
    if (!animation)
        return false;
    const a3d::Animation::FrameRect frame = animation->dimensions(render.get_time());
    // The extents are rounded to the nearest pixel: left 0.2 and right 100.6 give 100.4 + 0.5,
    // truncated to 100.
    const auto width = static_cast<int>(frame.right - frame.left + 0.5f);
    const auto height = static_cast<int>(frame.bottom - frame.top + 0.5f);
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height)
        return false;
    // The alpha is the top byte of the 32-bit pixel; p is relative to the control's corner.
    return (render.get_pixel(p) >> 24) != 0;
}

}  // namespace

bool Control::hit_test(const math::Point2<int>& p)
{
    const math::Point2<int> a = get_absolute_position();
    const math::Dimensions2<int> d = get_dimensions();
    // The rectangle is half-open: a control at x 10 with width 20 accepts x 10 to 29.
    if (p.x < a.x || p.y < a.y || p.x >= a.x + d.width || p.y >= a.y + d.height)
        return false;
    if (const auto& mask = impl_->input_mask) {
        const int x = p.x - a.x, y = p.y - a.y;
        // x and y are already non-negative from the rectangle test, so only the upper bounds are
        // checked. Any part of the control outside a smaller mask misses.
        if (x >= mask->mWidth || y >= mask->mHeight)
            return false;
        const std::uint32_t* bits = mask->GetBits();
        // Row-major lookup: with a 64-pixel-wide mask, the point (3, 2) reads bits[131].
        if (!bits || (bits[static_cast<std::size_t>(y) * mask->mWidth + x] >> 24) == 0)
            return false;
    } else if (const auto& animation = impl_->input_mask_animation) {
        if (!animation_mask_hit(*animation, p - a))
            return false;
    }
    // Recursing into the parent makes a point miss when it falls outside any ancestor's rectangle
    // or mask.
    return impl_->parent ? impl_->parent->hit_test(p) : true;
}

boost::shared_ptr<Tooltip> Control::get_tooltip() { return impl_->tooltip; }
bool Control::get_user_flag() { return impl_->user_flag; }
void Control::test_event(TestResult&, const events::Event&) {}
void Control::process_event(ProcessResult&, const events::Event&) {}
void Control::on_calculate(float) {}
void Control::on_draw(Kit::Graphics*) {}
// The defaults pass on to the widget's own notifications, so an override that skips the base call
// also skips these.
void Control::on_shown() { impl_->NotifyShown(); }
void Control::on_hidden() { impl_->NotifyHidden(); }
void Control::on_child_added() {}
void Control::on_attached() {}
void Control::on_detached() {}
void Control::on_position_changing(math::Point2<int>&) {}
void Control::on_position_changed() {}
void Control::on_dimensions_changing(math::Dimensions2<int>&) {}
void Control::on_dimensions_changed() {}
void Control::on_visibility_changed() {}
void Control::on_enabled_changed() {}
void Control::on_cursor_move(int, int) {}
void Control::on_cursor_enter() {}
void Control::on_cursor_leave() {}
void Control::on_select_press(int, int) {}
void Control::on_select_release(int, int) {}
void Control::on_select_open(int, int) {}
void Control::on_context_press(int, int) {}
void Control::on_context_release(int, int) {}
void Control::on_context_open(int, int) {}

void Control::add_child(Control* child)
{
    // Detaching first takes the child out of any previous parent or out of the widget manager.
    child->detach();
    impl_->AddWidget(child->impl_);
    // The link is set before the hooks run, so on_attached sees get_parent() equal to this.
    child->impl_->parent = this;
    on_child_added();
    child->on_attached();
}

void Control::detach()
{
    // A top-level control sits directly in the widget manager, and only in that case is it removed
    // from the manager.
    if (impl_->mWidgetManager && impl_->mParent == impl_->mWidgetManager)
        impl_->mWidgetManager->RemoveWidget(impl_);
    if (Control* parent = impl_->parent)
        parent->detach_child_(this);
}

Control* Control::get_parent() const { return impl_->parent; }
Kit::WidgetContainer* Control::get_widget() const { return impl_; }

Control* Control::from_widget(Kit::WidgetContainer* widget)
{
    // Null is returned for widgets that belong to no control, and for a null widget.
    auto* impl = dynamic_cast<Control_Impl_*>(widget);
    return impl ? impl->owner : nullptr;
}

const std::string& Control::get_skin_path() const { return impl_->skin_path; }
ControlPropertyHolder* Control::get_property_holder() const { return impl_->property_holder.get(); }

math::Point2<int> Control::get_position() const { return {impl_->mX, impl_->mY}; }

math::Point2<int> Control::get_absolute_position() const
{
    const Kit::Point p = impl_->GetAbsPos();
    return {p.mX, p.mY};
}

math::Dimensions2<int> Control::get_dimensions() const { return {impl_->mWidth, impl_->mHeight}; }

void Control::set_position(const math::Point2<int>& position)
{
    // The hooks do not fire when nothing would change.
    if (position == get_position())
        return;
    math::Point2<int> target = position;
    // The hook works on a copy. Setting it back to the current position cancels the move, and
    // on_position_changed runs only after an actual move.
    on_position_changing(target);
    if (target == get_position())
        return;
    impl_->Move(target.x, target.y);
    on_position_changed();
}

void Control::set_dimensions(const math::Dimensions2<int>& dimensions)
{
    // Negative extents are clamped before any comparison: (-5, 10) becomes (0, 10), which calls no
    // hook if the control already has that size.
    math::Dimensions2<int> target(std::max(dimensions.width, 0), std::max(dimensions.height, 0));
    if (target == get_dimensions())
        return;
    on_dimensions_changing(target);
    if (target == get_dimensions())
        return;
    // The resize keeps the current position.
    impl_->Resize(impl_->mX, impl_->mY, target.width, target.height);
    on_dimensions_changed();
}

void Control::center_in_parent()
{
    if (!impl_->parent)
        return;
    const math::Dimensions2<int> outer = impl_->parent->get_dimensions(), own = get_dimensions();
    // Integer division truncates: a parent 101 wide and a child 40 wide give x 30. A child wider
    // than its parent gets a negative offset, so 100 against 120 gives -10.
    set_position({(outer.width - own.width) / 2, (outer.height - own.height) / 2});
}

void Control::apply_skin_position(const std::string& path)
{
    Skin* s_ = skin();
    if (!s_)
        return;
    Skin& s = *s_;
    // Both attributes must exist; if either is missing, the control stays where it is.
    if (!s.attribute_exists(path, "align") || !s.attribute_exists(path, "position"))
        return;
    const std::string align = s.string_value(path, "align", std::string());
    math::Point2<int> position = s.position(path);
    const int width = get_dimensions().width;
    // Any other align, including left or empty, keeps x. For example, a position x of 200 with
    // width 50 and "center" gives 175.
    if (align == "center")
        position.x -= width / 2;
    else if (align == "right")
        position.x -= width;
    set_position(position);
}

void Control::apply_own_skin_position() { apply_skin_position(impl_->skin_path); }

bool Control::is_visible() const { return impl_->mVisible; }

void Control::set_visible(bool visible)
{
    const bool old = impl_->mVisible;
    VisibilityEffect* effect = impl_->effect.get();
    // A request in the direction the effect already runs is ignored, so a run never restarts
    // itself. A show makes the widget visible at once, while a hide leaves it visible until Update
    // sees the run end.
    if (effect && !effect->is_finished()) {
        if (visible && !effect->showing) {
            impl_->SetVisible(true);
            effect->start(true);
            effect->showing = true;
            effect->hiding = false;
            effect->on_started();
        } else if (!visible && !effect->hiding) {
            effect->start(false);
            effect->showing = false;
            effect->hiding = true;
            effect->on_started();
        }
    } else {
        // Without an effect, or once the effect reports finished, the widget changes at once.
        impl_->SetVisible(visible);
    }
    // The comparison is against the widget flag before the call. A hide that only starts a run
    // therefore still fires on_visibility_changed, although the widget stays visible.
    if (visible != old)
        on_visibility_changed();
}

bool Control::is_enabled() const { return !impl_->mDisabled; }

void Control::set_enabled(bool enabled)
{
    if (enabled == is_enabled())
        return;
    impl_->SetDisabled(!enabled);
    on_enabled_changed();
}

void Control::disable() { set_enabled(false); }

void Control::notify_shown()
{
    // The shown flag limits on_shown and on_hidden to one call per change between shown and
    // hidden.
    if (impl_->shown)
        return;
    impl_->shown = true;
    on_shown();
}

void Control::notify_hidden()
{
    if (!impl_->shown)
        return;
    impl_->shown = false;
    on_hidden();
}

bool Control::is_shown() const { return impl_->shown; }
void Control::set_hand_cursor() { impl_->mDoFinger = true; }
void Control::clear_hand_cursor() { impl_->mDoFinger = false; }
void Control::mark_dirty() { impl_->MarkDirty(impl_); }
bool Control::is_on_top_screen() const
{
    // Follows widget parents, so a control inside a foreign widget still finds its screen root.
    // The nearest root decides, and a null screen or no root gives false.
    for (Kit::WidgetContainer* w = impl_; w; w = w->mParent)
        if (auto* impl = dynamic_cast<Control_Impl_*>(w); impl && impl->screen_root)
            return impl->screen && impl->screen->is_top();
    return false;
}

void Control::set_screen_(const velto::screens::Screen* screen)
{
    impl_->screen_root = true;
    impl_->screen = screen;
}

void Control::set_user_flag(bool flag) { impl_->user_flag = flag; }

void Control::draw_to(Kit::Graphics* g, int x, int y)
{
    Kit::ModalFlagSet flags;
    // Outside a widget manager, every update, draw, clip, mouse and focus flag is allowed.
    if (impl_->mWidgetManager) {
        impl_->mWidgetManager->BuildModalFlags(&flags);
    } else {
        flags.mOverFlags = flags.mUnderFlags = Kit::WIDGETFLAGS_UPDATE | Kit::WIDGETFLAGS_DRAW | Kit::WIDGETFLAGS_CLIP |
                                               Kit::WIDGETFLAGS_ALLOW_MOUSE | Kit::WIDGETFLAGS_ALLOW_FOCUS;
    }
    const Kit::FlagsModifier saved_modifier = impl_->mWidgetFlagsMod;
    // Forces the draw flag through the modifier for this call, even when it normally removes
    // drawing; the saved modifier is restored afterwards.
    impl_->mWidgetFlagsMod.mAddFlags |= Kit::WIDGETFLAGS_DRAW;
    impl_->mWidgetFlagsMod.mRemoveFlags &= ~Kit::WIDGETFLAGS_DRAW;
    const float saved_x = g->mTransX, saved_y = g->mTransY;
    const bool saved_fast_stretch = g->mFastStretch;
    // The translation is replaced, not added to, so (x, y) becomes the origin in g. The old
    // translation and the fast-stretch setting are restored after drawing.
    g->mTransX = static_cast<float>(x);
    g->mTransY = static_cast<float>(y);
    // The control counts as shown from this draw on.
    notify_shown();
    impl_->DrawAll(&flags, g);
    g->mTransX = saved_x;
    g->mTransY = saved_y;
    g->mFastStretch = saved_fast_stretch;
    impl_->mWidgetFlagsMod = saved_modifier;
}

void Control::test(TestResult& result, const events::Event& event)
{
    // The reset makes the answer "no" when the handler or test_event sets nothing. A set handler
    // replaces test_event entirely, and process works the same way.
    result.reset();
    if (impl_->test_handler)
        result = impl_->test_handler(event, this);
    else
        test_event(result, event);
}

void Control::process(ProcessResult& result, const events::Event& event)
{
    result.reset();
    if (impl_->process_handler)
        result = impl_->process_handler(event, this);
    else
        process_event(result, event);
}

void Control::set_test_handler(const TestHandler& handler) { impl_->test_handler = handler; }
void Control::set_process_handler(const ProcessHandler& handler) { impl_->process_handler = handler; }
void Control::set_input_mask(const boost::shared_ptr<Kit::MemoryImage>& mask) { impl_->input_mask = mask; }

void Control::set_input_mask_animation(const boost::shared_ptr<a3d::AnimationRender>& animation)
{
    impl_->input_mask_animation = animation;
}

void Control::set_input_mask_from_image(Kit::Image* image)
{
    // Null clears only the image mask; an animation mask then takes effect.
    if (!image) {
        impl_->input_mask.reset();
        return;
    }
    // The image is drawn into a new memory image of the same size, so later changes to the
    // caller's image do not reach the mask.
    auto copy = boost::make_shared<Kit::MemoryImage>();
    copy->Create(image->GetWidth(), image->GetHeight());
    Kit::Graphics g(copy.get());
    g.DrawImage(image, 0, 0);
    impl_->input_mask = copy;
}

void Control::set_tooltip(const boost::shared_ptr<Tooltip>& tooltip) { impl_->tooltip = tooltip; }

void Control::set_visibility_effect(const VisibilityEffectPtr& effect)
{
    // A null effect removes it, and from then on set_visible changes visibility directly.
    impl_->effect = effect;
    if (effect)
        effect->control = this;
}

const VisibilityEffectPtr& Control::get_visibility_effect() const { return impl_->effect; }

bool Control::is_visibility_effect_pending() const
{
    if (impl_->effect && impl_->effect->is_running())
        return true;
    // Recurses through control parents; it is false at the root when no effect runs.
    return impl_->parent ? impl_->parent->is_visibility_effect_pending() : false;
}

properties::PropertyValueUpdaterPtr Control::make_position_updater(Control* control)
{
    // The updater keeps the raw control pointer and calls set_position, so property values go
    // through the position hooks.
    return boost::make_shared<properties::PropertyValueUpdater<const math::Point2<int>&>>(
        [control](const math::Point2<int>& p) { control->set_position(p); });
}

properties::PropertyValueUpdaterPtr Control::make_dimensions_updater(Control* control)
{
    // Goes through set_dimensions, so property values are clamped at 0 and pass the dimensions
    // hooks.
    return boost::make_shared<properties::PropertyValueUpdater<const math::Dimensions2<int>&>>(
        [control](const math::Dimensions2<int>& d) { control->set_dimensions(d); });
}

void Control::register_property_holder_()
{
    if (impl_->skin_path.empty())
        return;
    // A control under the language manager id probes its properties under the common id.
    const std::string probe_id = impl_->property_manager_id == lang_property_manager_id
                                     ? std::string(common_property_manager_id)
                                     : impl_->property_manager_id;
    {
        // The probe only marks "multi_instances" as not saved, and it is destroyed at the end of
        // this block, before the real holder is built.
        KitPropertyHolder probe(impl_->skin_path, probe_id);
        if (probe.properties())
            if (properties::Property* multi = probe.find_property("multi_instances"))
                multi->set_not_saved(true);
    }
    // The old holder is destroyed before the new one is constructed, so two holders on the same
    // path never exist at once.
    impl_->property_holder.reset();
    impl_->property_holder = std::make_unique<ControlPropertyHolder>(this, impl_->skin_path,
                                                                     impl_->property_manager_id);
}

}  // namespace velto::kit
