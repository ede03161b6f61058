#pragma once
// Covers a screen that an overlay pushed over it with a grey copy of itself that fades in, so the
// player sees at once which screen is active. The drawer is a control directly in front of the
// screen's root control; the common skin enables it per screen under the screen's skin path +
// "/InactiveScreenDrawer/BlackAndWhite" ("enabled", "alpha_inc_time"). Main thread only.
#include "velto/kit/gui/control.h"

#include <boost/shared_ptr.hpp>

namespace Kit {
class Graphics;
class Image;
class MemoryImage;
}  // namespace Kit

namespace velto::kit {

class BasicScreen;

class InactiveScreenDrawer : public Control {
public:
    // Joins the widget manager of the screen's root control just in front of that control.
    explicit InactiveScreenDrawer(BasicScreen* screen);
    ~InactiveScreenDrawer() override;

    BasicScreen* screen() const { return screen_; }

private:
    BasicScreen* screen_;
};

class InactiveScreenDrawer_BlackAndWhite : public InactiveScreenDrawer {
public:
    // Reads "alpha_inc_time" (default 1 s) at the skin path from the common skin.
    InactiveScreenDrawer_BlackAndWhite(BasicScreen* screen, const std::string& skin_path);
    InactiveScreenDrawer_BlackAndWhite(BasicScreen* screen, float alpha_inc_time);
    ~InactiveScreenDrawer_BlackAndWhite() override;

    // While the screen is enabled but not the top: captures a grey copy once and fades it in
    // over alpha_inc_time; otherwise drops the copy at once.
    void on_calculate(float seconds) override;
    void on_draw(Kit::Graphics* g) override;

    const boost::shared_ptr<Kit::MemoryImage>& image() const { return image_; }
    float alpha() const { return alpha_; }
    float alpha_inc_time() const { return alpha_inc_time_; }

private:
    boost::shared_ptr<Kit::MemoryImage> image_;
    float alpha_ = 0.0f;
    float alpha_inc_time_ = 1.0f;
};

// The drawer the common skin enables for the screen, placed over its root control; empty when
// the skin does not enable one.
boost::shared_ptr<InactiveScreenDrawer> make_inactive_screen_drawer(BasicScreen* screen);

// Every pixel becomes grey = 0.6 green + 0.3 red + 0.1 blue (truncated), its alpha unchanged.
void convert_to_grey(Kit::MemoryImage& image);
// Draws the image colourised with white at the alpha (0..255); the graphics' colour and
// colourise flag are restored afterwards.
void draw_image_with_alpha(Kit::Graphics& g, Kit::Image* image, const math::Point2<int>& point, int alpha);

}  // namespace velto::kit
