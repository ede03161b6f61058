#pragma once
// A screen that shows a sequence of logos on a background, each fading in, staying and fading
// out, and then hands over: to the finished call-back when one is set, else it closes itself.
// A click or a key press cancels the sequence while cancelling is allowed. Time advances only on
// updates that follow a draw, so a logo is never half over before it was seen. The application is
// in loading mode while the screen is on the stack.
//
//   auto logos = boost::make_shared<LogoFaderScreen>();
//   logos->add_image_logo(image);                       // 2 s in, 2 s shown, 2 s out
//   logos->set_finished_callback(start_loading);
//   screens->push(logos);
#include "kit/graphics/color.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/screens/logo_fader_objects.h"

#include <boost/function.hpp>

#include <memory>

namespace velto::kit {

class LogoFaderScreen : public BasicScreen {
public:
    using FinishedCallback = boost::function<void()>;

    // Phases of the front logo.
    enum Phase { idle = 0, fading_in = 1, showing = 2, fading_out = 3 };

    LogoFaderScreen();
    ~LogoFaderScreen() override;

    // Asks for logos when there are none; the base start is not run.
    void start() override;
    void acquire_resources() override;
    void release_resources() override;
    void on_calculate() override;
    void on_draw(Kit::Graphics* g) override;
    // Asked for more logos whenever the list is empty; none here.
    virtual void add_logos();

    void add_logo(const LogoFaderObjectPtr& logo);
    void add_image_logo(const Kit::ImagePtr& image);
    void add_a3d_logo(const boost::shared_ptr<a3d::Animation>& animation);
    void set_finished_callback(const FinishedCallback& callback);
    // Fills the background anew with the colour (opaque black at first).
    void set_background_color(const Kit::Color& colour);
    // The default fade-in and show times (2 s).
    void set_hold_time(float seconds);
    // The default fade-out time and the length both fades compute their alpha over (2 s).
    void set_fade_time(float seconds);
    float fade_time() const;
    void set_cancellable(bool cancellable);
    void forbid_cancel();
    bool is_cancellable() const;

    int logo_count() const;
    Phase phase() const;
    // Seconds left in the current phase.
    float remaining() const;

    struct _Impl_;

private:
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::kit
