/*
 * Implements the root control of a basic screen on top of a private _Impl_. test_event claims
 * every hit test and can report presses to the heat map. process_event claims events for the
 * active screen and sends presses that are still unconsumed to the screen's hooks. Each frame,
 * on_calculate advances the background animation and creates the inactive overlay lazily. on_draw
 * keeps the widget manager's fader in step, then paints either the animation or the background
 * image beneath the screen's own drawing. load_background reads the background from the skin when
 * the control is shown and whenever the skin path changes.
 */
#include "velto/kit/gui/screen_control.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/image.h"
#include "kit/pak/pak_file.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "velto/kit/a3d/render/animation_render.h"
#include "velto/kit/a3d/streams/resource_a3d.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/effects/black_widgets_fader_effect.h"
#include "velto/kit/gui/effects/inactive_screen_drawer.h"
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/input/keyboard_events.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/net/web_statistics.h"

#include <boost/make_shared.hpp>

namespace velto::kit {

namespace {

// Through the archive layer, so a file packed in "main.pak" is found like one on disk.
bool archive_file_exists(const std::string& path) { return pak_file_exists(path.c_str()); }

// {0, 0} without an application instance; otherwise the first two values of the application's
// screen offset.
Kit::Point screen_offset()
{
    if (!Kit::kit_app_instance)
        return {0, 0};
    const int* offset = Kit::kit_app_instance->GetScreenOffset();
    return {offset[0], offset[1]};
}

}  // namespace

struct ScreenControl::_Impl_ {
    _Impl_(std::string path, BasicScreen* owner_screen) : skin_path(std::move(path)), screen(owner_screen) {}

    std::string skin_path;
    BasicScreen* screen;
    std::string heatmap_group;
    std::string heatmap_location;
    bool fader = true;
    boost::shared_ptr<Kit::Image> background;
    // Starts as an empty render, so has_animation can be called on it without a null check.
    // load_background may replace it with the common skin's render.
    boost::shared_ptr<a3d::AnimationRender> animation = boost::make_shared<a3d::AnimationRender>();
    bool centered = false;
    boost::shared_ptr<Control> inactive_overlay;
    // Stays true until the drawer fails to produce an overlay or hide_inactive_overlay is called.
    // This stops on_calculate from retrying on every frame.
    bool inactive_overlay_wanted = true;
    // When empty, create_fader_effect falls back to the black fader.
    FaderFactory fader_factory;
};

ScreenControl::ScreenControl(const std::string& skin_path, BasicScreen* screen)
    : Control(skin_path, lang_property_manager_id), impl_(std::make_unique<_Impl_>(skin_path, screen))
{
    set_screen_(screen);
}

ScreenControl::~ScreenControl() = default;

// Press coordinates are shifted by the application's screen offset before they are reported. The
// result is set for every event, reported or not.
void ScreenControl::test_event(TestResult& result, const events::Event& event)
{
    BasicScreen* screen = impl_->screen;
    if (!impl_->heatmap_location.empty() && screen && screen->is_top())
        if (auto* press = dynamic_cast<const SelectPressEvent*>(&event)) {
            const math::Point2<int> p = press->get_position();
            const Kit::Point offset = screen_offset();
            net::web_statistics().heatmap(impl_->heatmap_group, impl_->heatmap_location, p.x + offset.mX,
                                          p.y + offset.mY);
        }
    result.set(1);
}

void ScreenControl::process_event(ProcessResult& result, const events::Event& event)
{
    BasicScreen* screen = impl_->screen;
    // An inactive screen leaves the result unset, so the event can reach other controls.
    if (!screen || !screen->is_activated())
        return;
    // An overlay claims the event even when it is not on top, which keeps it from the screens
    // below.
    if (screen->is_overlay())
        result.set(1);
    if (!screen->is_top())
        return;
    result.set(1);
    // An event another control already consumed is still claimed but triggers no hook.
    if (event.is_consumed())
        return;
    if (dynamic_cast<const SelectPressEvent*>(&event)) {
        screen->on_background_click();
    } else if (auto* key = dynamic_cast<const KeyPressEvent*>(&event)) {
        if (key->get_key() == 13)
            screen->on_enter();
        else if (key->get_key() == 27)
            screen->on_escape();
    }
}

void ScreenControl::on_calculate(float seconds)
{
    Control::on_calculate(seconds);
    if (impl_->animation->has_animation())
        impl_->animation->update(seconds);
    // Waits until a screen is known. A null drawer result clears the wanted flag until
    // show_inactive_overlay sets it again.
    if (!impl_->inactive_overlay && impl_->inactive_overlay_wanted && impl_->screen) {
        impl_->inactive_overlay = make_inactive_screen_drawer(impl_->screen);
        if (!impl_->inactive_overlay)
            impl_->inactive_overlay_wanted = false;
    }
}

void ScreenControl::on_draw(Kit::Graphics* g)
{
    const math::Dimensions2<int> size = get_dimensions();
    // A debug-only grey fill of the control's rectangle. The drawing colour is saved and restored
    // around it.
    if (Kit::kit_app_instance && Kit::kit_app_instance->mDebugDrawing) {
        const Kit::Color saved = g->GetColor();
        g->SetColor(Kit::Color(100, 100, 100, 255));
        const math::Point2<int> p = get_position();
        g->FillRect(p.x, p.y, size.width, size.height);
        g->SetColor(saved);
    }
    // Runs on every draw, so the fader follows changes in the screen's top or overlay state.
    update_fader();
    // The animation takes precedence over the background image. The screen draws last in both
    // paths, so it appears on top.
    if (impl_->animation->has_animation()) {
        impl_->animation->render(*g);
        if (impl_->screen)
            impl_->screen->on_draw(g);
        return;
    }
    if (const auto& image = impl_->background) {
        // An image the same size as the control is drawn unscaled. Any other size is stretched to
        // the control's size.
        if (image->GetWidth() == size.width && image->GetHeight() == size.height)
            g->DrawImage(image.get(), 0, 0);
        else
            g->DrawImage(image.get(), 0, 0, size.width, size.height);
    }
    if (impl_->screen)
        impl_->screen->on_draw(g);
}

void ScreenControl::on_shown()
{
    Control::on_shown();
    // The background is re-read from the skin each time the control is shown.
    load_background();
}

void ScreenControl::on_hidden() { Control::on_hidden(); }

void ScreenControl::on_cursor_move(int x, int y)
{
    if (impl_->screen)
        impl_->screen->on_cursor_move({x, y});
}

boost::shared_ptr<Kit::WidgetsFaderEffect> ScreenControl::create_fader_effect()
{
    if (impl_->fader_factory)
        return impl_->fader_factory();
    return boost::make_shared<Kit::BlackWidgetsFaderEffect>();
}

void ScreenControl::set_skin_path(const std::string& path)
{
    impl_->skin_path = path;
    load_background();
}

void ScreenControl::set_centered(bool centered)
{
    impl_->centered = centered;
    // False only records the flag; the control keeps its current position.
    if (!centered)
        return;
    const auto [width, height] = screen_size();
    const math::Dimensions2<int> size = get_dimensions();
    const Kit::Point offset = screen_offset();
    // Example: a 1024x768 screen, an 800x600 control and a zero offset give position (112, 84).
    set_position({width / 2 - size.width / 2 - offset.mX, height / 2 - size.height / 2 - offset.mY});
}

void ScreenControl::set_fader_enabled(bool enabled) { impl_->fader = enabled; }
bool ScreenControl::is_fader_enabled() const { return impl_->fader; }
void ScreenControl::set_fader_factory(const FaderFactory& factory) { impl_->fader_factory = factory; }

void ScreenControl::set_heatmap(const std::string& group, const std::string& location)
{
    impl_->heatmap_group = group;
    impl_->heatmap_location = location;
}

void ScreenControl::set_background_image(const boost::shared_ptr<Kit::Image>& image)
{
    impl_->background = image;
    // Marked dirty so that the new image is drawn.
    mark_dirty();
}

const std::string& ScreenControl::skin_path() const { return impl_->skin_path; }
BasicScreen* ScreenControl::screen() const { return impl_->screen; }
const boost::shared_ptr<Kit::Image>& ScreenControl::background_image() const { return impl_->background; }

const boost::shared_ptr<a3d::AnimationRender>& ScreenControl::animation_render() const { return impl_->animation; }

void ScreenControl::show_inactive_overlay()
{
    // Wanted is set even before any overlay exists, so on_calculate will try to create one.
    impl_->inactive_overlay_wanted = true;
    if (const auto& overlay = impl_->inactive_overlay) {
        overlay->set_enabled(true);
        overlay->set_visible(true);
    }
}

void ScreenControl::hide_inactive_overlay()
{
    impl_->inactive_overlay_wanted = false;
    if (const auto& overlay = impl_->inactive_overlay) {
        overlay->disable();
        overlay->hide();
    }
}

const boost::shared_ptr<Control>& ScreenControl::inactive_overlay() const { return impl_->inactive_overlay; }

void ScreenControl::load_background()
{
    const std::string& path = impl_->skin_path;
    Skin* common = common_skin();
    Skin* own = skin();
    const std::string a3d_key = path + "/backgroundA3D-image";
    // An animation render the common skin holds under the key replaces the current one only when
    // the lookup returns one.
    if (!path.empty() && common) {
        if (auto render = common->animation_render(a3d_key))
            impl_->animation = render;
    }
    if (path.empty() || impl_->animation->has_animation()) {
        // nothing more to read
    } else if (common && common->value_exist(a3d_key + "/@path") &&
               !common->string_value(a3d_key, "path", std::string()).empty()) {
        const std::string file = common->string_value(a3d_key, "path", std::string());
        const std::size_t dot = file.rfind('.');
        const bool is_a3d = dot != std::string::npos && file.substr(dot) == ".a3d";
        // A file that exists as named is an animation when it ends in ".a3d" and an image
        // otherwise. Example: "bg/menu" with only "bg/menu.a3d" in the archive loads as an
        // animation.
        if (archive_file_exists(file)) {
            if (is_a3d)
                impl_->animation->set_animation(get_a3d_animation_resource(file));
            else
                impl_->background = common->get_image(file);
        } else if (archive_file_exists(file + ".a3d")) {
            impl_->animation->set_animation(get_a3d_animation_resource(file + ".a3d"));
        } else {
            // Neither name exists, yet the lookup is still made through the common skin's image
            // loader.
            impl_->background = common->get_image(file);
        }
    } else if (!impl_->background && own) {
        const std::string image_key = path + "/background-image";
        if (own->attribute_exists(image_key, "path") && !own->string_value(image_key, "path", std::string()).empty())
            impl_->background = own->background_image(image_key);
        else
            impl_->background = own->find_image(path + "/background");
    }
    const math::Dimensions2<int> size = get_dimensions();
    // Only a control whose width and height are both zero takes the image's size.
    if (size.width == 0 && size.height == 0 && impl_->background)
        set_dimensions({impl_->background->GetWidth(), impl_->background->GetHeight()});
}

void ScreenControl::update_fader()
{
    BasicScreen* screen = impl_->screen;
    ScreenSystem* system = screen ? screen->screen_system() : nullptr;
    Kit::WidgetManager* manager = system ? system->widget_manager() : nullptr;
    // A manager is found only through a non-null screen, so the screen is valid below.
    if (!manager)
        return;
    auto* widget = dynamic_cast<Kit::Widget*>(get_widget());
    if (impl_->fader) {
        // A new effect is made only when the manager currently fades some other widget, not on
        // every draw.
        if (screen->is_overlay() && screen->is_top() && manager->mFadedWidget != widget)
            manager->SetWidgetsFader(widget, create_fader_effect());
    } else if (manager->mFadedWidget && manager->mFadedWidget != widget && screen->is_top() && !screen->is_overlay()) {
        manager->SetWidgetsFader(nullptr, {});
    }
}

}  // namespace velto::kit
