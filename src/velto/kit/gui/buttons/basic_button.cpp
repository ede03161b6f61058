/*
 * Gives every clickable control its pointer behaviour, tracking hover (active) and press
 * (selected) flags from cursor events and reporting changes through virtual state hooks that
 * derived buttons override to switch images. Each hook first passes a state word to
 * apply_state_event, which plays a sound or forwards to a call-back, and then runs any screen
 * call-back. Hit testing can be narrowed from the control's rectangle to the opaque pixels of an
 * input mask. The hand cursor is either the widget's own or one the button sets on the application
 * itself, tracked by two flags so the arrow is restored only by the button that set the hand.
 */
#include "velto/kit/gui/buttons/basic_button.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/sound/sound.h"
#include "velto/text/placeholders.h"

#include <boost/make_shared.hpp>

namespace velto::kit {

namespace {
constexpr int cursor_arrow = 0;
constexpr int cursor_hand = 1;
}  // namespace

// own_hand_cursor means the button sets the application cursor itself in process_event instead of
// using the widget hand cursor. hand_cursor_set records that this button set the hand and has not
// yet restored the arrow.
struct BasicButton::_Impl_ {
    boost::function<void()> on_click;
    boost::function<void()> on_double_click;
    boost::function<void(bool)> on_activate;
    bool selected = false;
    bool active = false;
    boost::shared_ptr<Kit::MemoryImage> input_mask;
    std::string state_sound;
    boost::function<void(const std::string&)> on_state_event;
    bool own_hand_cursor = false;
    bool hand_cursor_set = false;
};

BasicButton::BasicButton(Control* parent, const std::string& skin_path, const std::string& property_manager_id)
    : Control(parent, skin_path, property_manager_id), impl_(std::make_unique<_Impl_>())
{
    if (Skin* s = skin()) {
        // The skin image is drawn into a fresh memory image so that hit_test can read its pixels
        // directly.
        if (Kit::ImagePtr mask = s->find_image(skin_path + "/input_mask")) {
            auto copy = boost::make_shared<Kit::MemoryImage>();
            copy->Create(mask->GetWidth(), mask->GetHeight());
            Kit::Graphics g(copy.get());
            g.DrawImage(mask.get(), 0, 0);
            impl_->input_mask = copy;
        }
        if (s->attribute_exists(skin_path + "/sound", "path"))
            impl_->state_sound = s->resource_path(skin_path + "/sound");
    }
    // By default the widget's hand cursor is used; use_own_hand_cursor and set_input_mask switch
    // to the button driving it.
    set_hand_cursor();
}

BasicButton::BasicButton() : impl_(std::make_unique<_Impl_>()) { set_hand_cursor(); }

BasicButton::~BasicButton()
{
    // The arrow is restored only when this button put up the hand, so destroying a button never
    // overrides another control's cursor.
    if (impl_->own_hand_cursor && impl_->hand_cursor_set)
        set_cursor_kind_(cursor_arrow);
}

bool BasicButton::hit_test(const math::Point2<int>& p)
{
    if (!Control::hit_test(p))
        return false;
    const Kit::MemoryImage* mask = impl_->input_mask.get();
    if (!mask)
        return true;
    // The point is made relative to the button. For example, a button at (100, 50) hit at (110,
    // 55) reads mask pixel (10, 5), index 5 * width + 10. The top byte of the pixel is alpha, and
    // any nonzero alpha counts as a hit.
    const math::Point2<int> a = get_absolute_position();
    const int x = p.x - a.x, y = p.y - a.y;
    if (x < 0 || y < 0 || x >= mask->mWidth || y >= mask->mHeight)
        return false;
    const std::uint32_t* bits = impl_->input_mask->GetBits();
    return bits && (bits[static_cast<std::size_t>(y) * mask->mWidth + x] >> 24) != 0;
}

boost::shared_ptr<Tooltip> BasicButton::get_tooltip()
{
    // The control's tooltip is returned only while the pointer is over the button; otherwise the
    // result is empty.
    return impl_->active ? Control::get_tooltip() : boost::shared_ptr<Tooltip>();
}

void BasicButton::test_event(TestResult& result, const events::Event& event)
{
    // Claims every cursor event so that process_event also sees moves and releases outside the
    // button.
    if (dynamic_cast<const events::CursorEvent*>(&event))
        result.set(1);
}

void BasicButton::process_event(ProcessResult& result, const events::Event& event)
{
    const auto* cursor = dynamic_cast<const CursorEvent*>(&event);
    if (!cursor)
        return;
    _Impl_& d = *impl_;
    const bool inside = hit_test(cursor->get_position());
    // An event already consumed by another control is treated like a pointer outside the button.
    // The button leaves hover, releases its cursor, and does not click.
    const bool consumed = event.is_consumed() != nullptr;
    if (dynamic_cast<const PositionEvent*>(cursor)) {
        if (inside && !consumed) {
            if (!d.active) {
                d.active = true;
                on_activated();
            }
            result.set(1);
        } else if (d.active) {
            d.active = false;
            on_deactivated();
        }
        if (d.own_hand_cursor) {
            if (!consumed && inside) {
                const int kind = Kit::kit_app_instance ? Kit::kit_app_instance->GetCursorKind() : cursor_arrow;
                // SetCursorKind is skipped when this button already set the hand and it is still
                // showing, so moving within the button does not reset it on every move.
                if (!(d.hand_cursor_set && kind == cursor_hand)) {
                    set_cursor_kind_(cursor_hand);
                    d.hand_cursor_set = true;
                }
            } else {
                release_hand_cursor_();
            }
        }
    } else if (dynamic_cast<const SelectPressEvent*>(cursor)) {
        if (consumed || !inside)
            return;
        // A press toggles the flag rather than setting it.
        d.selected = !d.selected;
        if (d.selected)
            on_selected();
        else
            on_deselected();
        result.set(1);
    } else if (dynamic_cast<const SelectReleaseEvent*>(cursor)) {
        // A release only matters after a press on this button. The click runs before
        // on_deselected, and on_deselected runs while is_selected() is still true. The press ends
        // even when the release is consumed or happens outside.
        if (!d.selected)
            return;
        if (!consumed) {
            if (inside)
                on_click();
            result.set(1);
        }
        on_deselected();
        d.selected = false;
    } else if (dynamic_cast<const OpenEventA*>(cursor)) {
        if (consumed || !inside)
            return;
        on_double_click();
        result.set(1);
    }
}

void BasicButton::on_visibility_changed()
{
    if (is_visible())
        return;
    // When the button is hidden, its flags are cleared without calling any hook, and the flags are
    // cleared only if the button was active.
    release_hand_cursor_();
    if (impl_->active)
        impl_->active = impl_->selected = impl_->hand_cursor_set = false;
}

void BasicButton::on_enabled_changed()
{
    if (is_enabled())
        return;
    // When the button is disabled, it leaves hover through its hook, but the selected flag is left
    // as it is.
    if (impl_->active) {
        impl_->active = false;
        on_deactivated();
    }
    release_hand_cursor_();
}

void BasicButton::on_selected() { apply_state_event("selected"); }
void BasicButton::on_deselected() { apply_state_event("deselected"); }

void BasicButton::on_activated()
{
    apply_state_event("activated");
    if (impl_->on_activate)
        impl_->on_activate(true);
}

void BasicButton::on_deactivated()
{
    apply_state_event("deactivated");
    if (impl_->on_activate)
        impl_->on_activate(false);
}

void BasicButton::on_click()
{
    if (impl_->on_click)
        impl_->on_click();
}

void BasicButton::on_double_click()
{
    if (impl_->on_double_click)
        impl_->on_double_click();
}

void BasicButton::set_on_click(const boost::function<void()>& callback) { impl_->on_click = callback; }
void BasicButton::set_on_double_click(const boost::function<void()>& callback) { impl_->on_double_click = callback; }
void BasicButton::set_on_activate(const boost::function<void(bool)>& callback) { impl_->on_activate = callback; }
void BasicButton::set_on_state_event(const boost::function<void(const std::string&)>& callback)
{
    impl_->on_state_event = callback;
}
void BasicButton::set_state_sound(const std::string& path) { impl_->state_sound = path; }
const std::string& BasicButton::get_state_sound() const { return impl_->state_sound; }
bool BasicButton::is_selected() const { return impl_->selected; }
bool BasicButton::is_active() const { return impl_->active; }

void BasicButton::set_selected(bool selected)
{
    if (selected == impl_->selected)
        return;
    impl_->selected = selected;
    // Selecting from code also fires on_click; deselecting from code does not.
    if (selected) {
        on_selected();
        on_click();
    } else {
        on_deselected();
    }
}

void BasicButton::deselect()
{
    if (!impl_->selected)
        return;
    impl_->selected = false;
    on_deselected();
}

int BasicButton::get_state() const
{
    // Priority is disabled, then selected, then active, then normal. This matches the State values
    // 3, 2, 1, 0.
    if (!is_enabled())
        return state_disabled;
    if (impl_->selected)
        return state_selected;
    return impl_->active ? state_active : state_normal;
}

std::string BasicButton::state_name(int state)
{
    static const char* const names[] = {"normal", "active", "selected", "disabled"};
    // Values outside 0..3 give an empty string; for example, state_name(2) gives "selected".
    return state >= 0 && state < 4 ? names[state] : std::string();
}

void BasicButton::set_input_mask(const boost::shared_ptr<Kit::MemoryImage>& mask)
{
    impl_->input_mask = mask;
    // With a mask, the button drives the cursor itself so that the hand follows hit_test, that is,
    // the opaque pixels.
    if (mask) {
        clear_hand_cursor();
        impl_->own_hand_cursor = true;
    } else {
        set_hand_cursor();
    }
}

const boost::shared_ptr<Kit::MemoryImage>& BasicButton::get_input_mask() const { return impl_->input_mask; }

void BasicButton::use_own_hand_cursor()
{
    clear_hand_cursor();
    impl_->own_hand_cursor = true;
}

void BasicButton::use_widget_hand_cursor()
{
    set_hand_cursor();
    impl_->own_hand_cursor = false;
}

void BasicButton::apply_state_event(const std::string& word)
{
    // Without a sound path, the call-back receives the bare word. With a path such as
    // "click_%state%", the word "activated" gives "click_activated", which goes to the call-back
    // if one is set and is played otherwise.
    if (impl_->state_sound.empty()) {
        if (impl_->on_state_event)
            impl_->on_state_event(word);
        return;
    }
    std::string path = impl_->state_sound;
    apply_placeholders(PlaceholderMap{{"%state%", word}}, path);
    if (impl_->on_state_event)
        impl_->on_state_event(path);
    else
        play_sound_file(path, false, app_create_missing_sounds());
}

void BasicButton::set_cursor_kind_(int kind)
{
    // With no application instance, the cursor is left alone.
    if (Kit::kit_app_instance)
        Kit::kit_app_instance->SetCursorKind(kind);
}

void BasicButton::release_hand_cursor_()
{
    if (impl_->own_hand_cursor && impl_->hand_cursor_set) {
        set_cursor_kind_(cursor_arrow);
        impl_->hand_cursor_set = false;
    }
}

}  // namespace velto::kit
