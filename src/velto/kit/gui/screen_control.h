#pragma once
// The root control of a basic screen, as large as the page: it draws the page background (a 3D
// animation or an image from the skin), turns the presses no other control took into the screen's Escape, Enter
// and background-click hooks, and answers every event handled while its screen is the active
// top, so nothing falls through to the screens below. On the top overlay it keeps the widget
// manager's fader on itself; it reports clicks to the statistics heat map when asked to and keeps
// the inactive-screen overlay the skin enables for its screen.
#include "velto/kit/gui/control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace Kit {
class Image;
class WidgetsFaderEffect;
}  // namespace Kit

namespace velto::kit {

class BasicScreen;
namespace a3d {
class AnimationRender;
}

class ScreenControl : public Control {
public:
    using FaderFactory = boost::function<boost::shared_ptr<Kit::WidgetsFaderEffect>()>;

    ScreenControl(const std::string& skin_path, BasicScreen* screen);
    ~ScreenControl() override;

    void test_event(TestResult& result, const events::Event& event) override;
    void process_event(ProcessResult& result, const events::Event& event) override;
    void on_calculate(float seconds) override;
    void on_draw(Kit::Graphics* g) override;
    void on_shown() override;
    void on_hidden() override;
    void on_cursor_move(int x, int y) override;
    // The factory's fader, else the black fader.
    virtual boost::shared_ptr<Kit::WidgetsFaderEffect> create_fader_effect();

    // Replaces the skin path and reloads the background.
    void set_skin_path(const std::string& path);
    // True centres the control on the screen.
    void set_centered(bool centered);
    void disable_fader() { set_fader_enabled(false); }
    void set_fader_enabled(bool enabled);
    bool is_fader_enabled() const;
    void set_fader_factory(const FaderFactory& factory);
    void set_heatmap(const std::string& group, const std::string& location);
    void set_background_image(const boost::shared_ptr<Kit::Image>& image);
    // The overlay the inactive-screen drawer made: wanted and shown, or unwanted and hidden.
    void show_inactive_overlay();
    void hide_inactive_overlay();
    const boost::shared_ptr<Control>& inactive_overlay() const;

    const std::string& skin_path() const;
    BasicScreen* screen() const;
    const boost::shared_ptr<Kit::Image>& background_image() const;
    const boost::shared_ptr<a3d::AnimationRender>& animation_render() const;

    // The background from the skin: the common skin's "backgroundA3D-image" animation, or the
    // file its "path" names (a 3D animation when it ends in ".a3d" or only P + ".a3d" exists, else
    // an image; looked up through the archives as well), else the screen skin's
    // "background-image" or "background". A control without a size takes the image's.
    void load_background();
    void update_fader();

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
