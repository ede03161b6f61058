/*
 * Builds and runs the grey overlay for screens that are no longer on top.
 * make_inactive_screen_drawer checks the common skin and creates the black-and-white drawer over
 * the screen's root control. The base constructor puts that drawer into the root's widget manager,
 * just in front of the root. Each calculate either drops the grey capture or creates it once and
 * raises its alpha, and each draw blends the capture in through draw_image_with_alpha.
 */
#include "velto/kit/gui/effects/inactive_screen_drawer.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/screen_image_utils.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/time/profile.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace velto::kit {

namespace {

// The control's untyped widget pointer is treated as a Kit::Widget.
Kit::Widget* widget_of(const Control& control) { return static_cast<Kit::Widget*>(control.get_widget()); }

}  // namespace

InactiveScreenDrawer::InactiveScreenDrawer(BasicScreen* screen)
    : Control(std::string(), lang_property_manager_id), screen_(screen)
{
    Kit::Widget* root = widget_of(*screen->control());
    // When the root has no widget manager, the drawer joins no manager.
    if (Kit::WidgetManager* manager = root->mWidgetManager) {
        manager->AddWidget(widget_of(*this));
        manager->PutInfront(widget_of(*this), root);
    }
}

InactiveScreenDrawer::~InactiveScreenDrawer() = default;

InactiveScreenDrawer_BlackAndWhite::InactiveScreenDrawer_BlackAndWhite(BasicScreen* screen, const std::string& path)
    : InactiveScreenDrawer(screen)
{
    // Without a common skin, alpha_inc_time_ keeps its member default of 1 s.
    if (Skin* common = common_skin())
        alpha_inc_time_ = common->float_value_or(path, "alpha_inc_time", 1.0f);
}

InactiveScreenDrawer_BlackAndWhite::InactiveScreenDrawer_BlackAndWhite(BasicScreen* screen, float alpha_inc_time)
    : InactiveScreenDrawer(screen), alpha_inc_time_(alpha_inc_time)
{}

InactiveScreenDrawer_BlackAndWhite::~InactiveScreenDrawer_BlackAndWhite() = default;

void InactiveScreenDrawer_BlackAndWhite::on_calculate(float seconds)
{
    InactiveScreenDrawer::on_calculate(seconds);
    BasicScreen* s = screen();
    // Dropping the capture here means the next covering takes a fresh copy, with the fade starting
    // again from 0.
    if (!s->is_in_system() || !s->is_enabled() || s->is_top()) {
        image_.reset();
        return;
    }
    if (!image_) {
        ProfileScope scope("m_screen_image_black_and_white creation");
        image_.reset(create_screen_image(*s));
        convert_to_grey(*image_);
        alpha_ = 0.0f;
    }
    // Alpha rises linearly to 255 over alpha_inc_time_ seconds. With 0.5 s and 0.1 s frames, it
    // gains 51 per frame and is full after 5 frames.
    alpha_ = std::min(alpha_ + seconds * 255.0f / alpha_inc_time_, 255.0f);
}

void InactiveScreenDrawer_BlackAndWhite::on_draw(Kit::Graphics* g)
{
    InactiveScreenDrawer::on_draw(g);
    if (image_)
        draw_image_with_alpha(*g, image_.get(), {0, 0}, static_cast<int>(alpha_));
}

boost::shared_ptr<InactiveScreenDrawer> make_inactive_screen_drawer(BasicScreen* screen)
{
    const std::string path = screen->skin_path() + "/InactiveScreenDrawer" + "/BlackAndWhite";
    Skin* common = common_skin();
    // The attribute must both exist and read true. An absent or false "enabled" gives an empty
    // pointer and no drawer.
    if (!common || !common->attribute_exists(path, "enabled") || !common->bool_value(path, "enabled", false))
        return {};
    auto drawer = boost::make_shared<InactiveScreenDrawer_BlackAndWhite>(screen, path);
    drawer->set_position(screen->control()->get_position());
    drawer->set_dimensions(screen->control_dimensions());
    return drawer;
}

void convert_to_grey(Kit::MemoryImage& image)
{
    ProfileScope scope("convert_to_grey");
    std::uint32_t* bits = image.GetBits();
    if (!bits)
        return;
    const std::size_t count = static_cast<std::size_t>(image.GetWidth()) * image.GetHeight();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = bits[i];
        // Each channel is read as an 8-bit field of a 32-bit ARGB pixel: red is bits 16-23, green
        // 8-15 and blue 0-7.
        const double red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
        // The weights sum to 1, so grey stays within 0..255. For example, pure red 255 gives 76.5,
        // truncated to 76.
        const auto grey = static_cast<std::uint32_t>(0.6 * green + 0.3 * red + 0.1 * blue);
        bits[i] = (p & 0xFF000000u) | (grey << 16) | (grey << 8) | grey;
    }
    image.BitsChanged();
}

void draw_image_with_alpha(Kit::Graphics& g, Kit::Image* image, const math::Point2<int>& point, int alpha)
{
    const Kit::Color saved_colour = g.GetColor();
    const bool saved_colorize = g.GetColorizeImages();
    g.SetColor(Kit::Color(255, 255, 255, alpha));
    g.SetColorizeImages(true);
    g.DrawImage(image, point.x, point.y);
    g.SetColor(saved_colour);
    g.SetColorizeImages(saved_colorize);
}

}  // namespace velto::kit
