/*
 * A map spot whose picture is drawn only while highlighted. Hovering sets both the hovered and the
 * highlighted flags, while set_highlighted, which the navigator calls, sets only the highlight.
 * test_event claims every pointer event so that process_event hit-tests them itself; a press
 * inside the spot calls the click callback.
 */
#include "petalines/map/location_control.h"

#include "kit/graphics/graphics.h"
#include "petalines/ui/text_tooltips.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/skin/skin.h"

namespace velto::petalines {

LocationControl::LocationControl(velto::kit::Control* parent, const std::string& name, const std::string& skin_path,
                                 const boost::function<void()>& on_click)
    : Control(parent, skin_path, velto::kit::lang_property_manager_id),
      on_click_(on_click),
      image_(velto::kit::skin()->image(skin_path)),
      name_(name)
{
    // The skin must have an image at the path, since its size becomes the control's.
    set_dimensions({image_->GetWidth(), image_->GetHeight()});
    set_hand_cursor();
}

LocationControl::~LocationControl() = default;

boost::shared_ptr<velto::kit::Tooltip> LocationControl::get_tooltip()
{
    return make_text_tooltip("root/tooltips/tooltip", velto::kit::skin()->text("root/locations/tooltips/@" + name_));
}

void LocationControl::test_event(velto::kit::TestResult& result, const velto::kit::events::Event& event)
{
    // Claims all pointer events, wherever they are; position checks happen in process_event.
    if (dynamic_cast<const velto::kit::events::CursorEvent*>(&event))
        result.set();
}

void LocationControl::process_event(velto::kit::ProcessResult& result, const velto::kit::events::Event& event)
{
    if (event.is_consumed())
        return;
    if (const auto* move = dynamic_cast<const velto::kit::PositionEvent*>(&event)) {
        if (hit_test(move->get_position())) {
            // Repaints only on entering, but every move inside counts as handled.
            if (!hovered_) {
                hovered_ = highlighted_ = true;
                mark_dirty();
            }
            result.set();
        } else if (hovered_) {
            hovered_ = highlighted_ = false;
            mark_dirty();
        }
    } else if (const auto* press = dynamic_cast<const velto::kit::SelectPressEvent*>(&event)) {
        if (hit_test(press->get_position())) {
            // With no callback the press is still consumed.
            if (on_click_)
                on_click_();
            result.set();
        }
    }
}

void LocationControl::on_draw(Kit::Graphics* g)
{
    if (highlighted_)
        g->DrawImage(image_, 0, 0);
}

void LocationControl::set_highlighted(bool highlighted)
{
    // hovered_ is left as it is, so the next move out of the spot still clears the highlight.
    highlighted_ = highlighted;
    mark_dirty();
}

}  // namespace velto::petalines
