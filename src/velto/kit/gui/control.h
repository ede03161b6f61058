#pragma once
// The base of every element of the GUI layer. A control is not a widget: it owns one private
// widget that sits in the framework's widget tree and carries the rectangle, the flags and the
// update and draw walks, while the control holds the behaviour (its on_* hooks), the parent link
// between controls, the skin path, the input hooks of the event system, the input mask, the
// tooltip, an optional show/hide effect and the property holder through which the properties
// files and the live editor move and resize it. Controls do not own each other: destroying a
// parent detaches its children. Main thread only.
#include "properties/property.h"
#include "velto/kit/gui/input/events.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"
#include "velto/memory/vitality_informer.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace Kit {
class Graphics;
class MemoryImage;
class Image;
class Widget;
class WidgetContainer;
}  // namespace Kit

namespace velto::screens {
class Screen;
}

namespace velto::kit {

namespace a3d {
class AnimationRender;
}
class Control;
class ControlPropertyHolder;
class Tooltip;
struct Control_Impl_;

// One-byte answers of a control to an event; 0 means no.
template <class Tag>
class EventAnswer {
public:
    void reset() { value_ = 0; }
    void set(std::uint8_t value = 1) { value_ = value; }
    std::uint8_t get() const { return value_; }
    explicit operator bool() const { return value_ != 0; }

private:
    std::uint8_t value_ = 0;
};
using TestResult = EventAnswer<struct TestTag>;
using ProcessResult = EventAnswer<struct ProcessTag>;

// Animates a control while it is shown or hidden. The control starts a run from set_visible and
// updates and draws the effect while it runs; the effect decides whether the control itself is
// updated and drawn meanwhile.
class VisibilityEffect {
public:
    virtual ~VisibilityEffect() = default;
    virtual void draw(Kit::Graphics* g) = 0;
    virtual void update(float seconds) = 0;
    virtual bool draws_control() = 0;
    virtual bool updates_control() = 0;
    virtual bool is_finished() = 0;
    virtual void start(bool show) = 0;
    virtual void on_started() {}

    bool is_running() { return (showing || hiding) && !is_finished(); }

    bool showing = false;
    bool hiding = false;
    Control* control = nullptr;
};
using VisibilityEffectPtr = boost::shared_ptr<VisibilityEffect>;

class Control : public VitalityInformer {
public:
    using TestHandler = boost::function<TestResult(const events::Event&, Control*)>;
    using ProcessHandler = boost::function<ProcessResult(const events::Event&, Control*)>;

    // A child of parent (may be null) whose "position" and "dimensions" follow the properties
    // of the skin path in the manager of the id.
    Control(Control* parent, const std::string& skin_path, const std::string& property_manager_id);
    Control(const std::string& skin_path, const std::string& property_manager_id);
    Control();
    // Leaves the widget manager and the parent; child controls are detached, not destroyed.
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Every point of the control and of all its ancestors (in application coordinates) that the
    // input mask, when there is one, does not make transparent.
    virtual bool hit_test(const math::Point2<int>& point);
    virtual boost::shared_ptr<Tooltip> get_tooltip();
    // Whether the live property editor may pick the control.
    virtual bool get_user_flag();
    virtual void test_event(TestResult& result, const events::Event& event);
    virtual void process_event(ProcessResult& result, const events::Event& event);
    virtual void on_calculate(float seconds);
    virtual void on_draw(Kit::Graphics* g);
    virtual void on_shown();
    virtual void on_hidden();
    virtual void on_child_added();
    virtual void on_attached();
    virtual void on_detached();
    // May change the target; setting it back to the current value cancels the change.
    virtual void on_position_changing(math::Point2<int>& position);
    virtual void on_position_changed();
    virtual void on_dimensions_changing(math::Dimensions2<int>& dimensions);
    virtual void on_dimensions_changed();
    virtual void on_visibility_changed();
    virtual void on_enabled_changed();
    // Widget-relative positions, from the widget tree's own mouse handling.
    virtual void on_cursor_move(int x, int y);
    virtual void on_cursor_enter();
    virtual void on_cursor_leave();
    virtual void on_select_press(int x, int y);
    virtual void on_select_release(int x, int y);
    virtual void on_select_open(int x, int y);
    virtual void on_context_press(int x, int y);
    virtual void on_context_release(int x, int y);
    virtual void on_context_open(int x, int y);

    // Tree.
    void add_child(Control* child);
    void detach();
    Control* get_parent() const;
    Kit::WidgetContainer* get_widget() const;
    static Control* from_widget(Kit::WidgetContainer* widget);
    const std::string& get_skin_path() const;
    ControlPropertyHolder* get_property_holder() const;

    // Geometry in pixels, relative to the parent widget.
    math::Point2<int> get_position() const;
    math::Point2<int> get_absolute_position() const;
    math::Dimensions2<int> get_dimensions() const;
    void set_position(const math::Point2<int>& position);
    // Negative extents become 0.
    void set_dimensions(const math::Dimensions2<int>& dimensions);
    void center_in_parent();
    // Places the control at the skin's "position" of the path, moved left by the whole or half
    // width for "align" "right" or "center". Call it once the control has its final size.
    void apply_skin_position(const std::string& path);
    void apply_own_skin_position();

    // Visibility and state.
    bool is_visible() const;
    // With an effect attached, starts (or turns round) a show or hide run; a hidden control
    // stays visible until the run ends.
    void set_visible(bool visible);
    void hide() { set_visible(false); }
    bool is_enabled() const;
    void set_enabled(bool enabled);
    void disable();
    void notify_shown();
    void notify_hidden();
    bool is_shown() const;
    void set_hand_cursor();
    void clear_hand_cursor();
    void mark_dirty();
    // Whether the screen whose screen control contains this control is the top of its system.
    bool is_on_top_screen() const;
    void set_user_flag(bool flag);

    // Draws the control and its children into another context with (x, y) as the origin.
    void draw_to(Kit::Graphics* g, int x, int y);

    // Event system.
    void test(TestResult& result, const events::Event& event);
    void process(ProcessResult& result, const events::Event& event);
    void set_test_handler(const TestHandler& handler);
    void set_process_handler(const ProcessHandler& handler);
    void set_input_mask(const boost::shared_ptr<Kit::MemoryImage>& mask);
    // Keeps a copy of the image (null clears the mask).
    void set_input_mask_from_image(Kit::Image* image);
    // Hits where the animation shows a pixel with alpha at its current time; a mask image wins.
    void set_input_mask_animation(const boost::shared_ptr<a3d::AnimationRender>& animation);

    void set_tooltip(const boost::shared_ptr<Tooltip>& tooltip);
    void set_visibility_effect(const VisibilityEffectPtr& effect);
    const VisibilityEffectPtr& get_visibility_effect() const;
    // This control's effect or an ancestor's is running.
    bool is_visibility_effect_pending() const;

    static properties::PropertyValueUpdaterPtr make_position_updater(Control* control);
    static properties::PropertyValueUpdaterPtr make_dimensions_updater(Control* control);

protected:
    // Marks this control as the root control of the screen.
    void set_screen_(const velto::screens::Screen* screen);

private:
    friend struct Control_Impl_;
    void register_property_holder_();
    void detach_child_(Control* child);

    Control_Impl_* impl_;
};

// The length of the current update in seconds: the application's frame time, which is what
// controls and screens step by.
float control_step_seconds();

}  // namespace velto::kit
