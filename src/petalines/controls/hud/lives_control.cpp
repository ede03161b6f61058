/*
 * Draws a background, a heart animation and the lives count, whose centred text and tooltip come
 * from show_number. calculate advances the heart and asks for a redraw only on a new frame.
 * on_draw refreshes the count before drawing, so a change appears in the frame that draws it.
 */
#include "petalines/controls/hud/lives_control.h"

#include "kit/graphics/memory_image.h"
#include "petalines/controls/hud/detail/number_text.h"
#include "petalines/stats/lives.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"

namespace velto::petalines {

LivesControl::LivesControl(Lives& lives, const std::string& skin_path)
    : kit::Control(skin_path, kit::lang_property_manager_id),
      lives_(&lives),
      tooltip_area_(this, skin_path + "/tooltip_area", kit::lang_property_manager_id)
{
    back_.set_image(boost::dynamic_pointer_cast<Kit::MemoryImage>(kit::skin()->image(skin_path + "/life_back")));
    // No position is set for the background here; only the heart is placed from the skin.
    back_.set_dimensions(back_.get_image_dimensions());
    kit::AnimationSpot::load(heart_, skin_path + "/heart");
    heart_.set_position(kit::skin()->position(skin_path + "/heart"));
    // The heart is rewound to time 0 and plays at once, before any calculate call.
    heart_.set_time(0);
    heart_.play();
}

LivesControl::~LivesControl() = default;

void LivesControl::calculate(float dt)
{
    if (heart_.calculate(dt))
        mark_dirty();
}

void LivesControl::update_lives_()
{
    shown_lives_ = lives_->count();
    // Unlike the game statistics, the font key sits under this control's own skin path.
    hud::detail::show_number(
        {get_skin_path() + "/font", get_skin_path() + "/lives_text", "root/tooltips/@lives_hint", L"%lives%"},
        shown_lives_, text_, tooltip_area_);
}

void LivesControl::refresh()
{
    // shown_lives_ starts at -1, so the first draw builds the text unless the count is itself -1.
    if (lives_->count() != shown_lives_)
        update_lives_();
}

void LivesControl::on_draw(Kit::Graphics* g)
{
    refresh();
    back_.draw(g);
    heart_.draw(g);
    text_.draw(g);
}

}  // namespace velto::petalines
