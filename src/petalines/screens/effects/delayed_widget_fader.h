#pragma once
// Counts time and, once a delay has passed, puts a widget made by a factory into the
// application's widget manager (the map screen and the start-location dialog show their hint
// balloons this way). After that it counts nothing until stopped; stopping takes the widget out.
//
//   DelayedWidgetFader hint;
//   hint.init(app, 2.0f, boost::bind(&Screen::make_hint, this));
//   hint.update(step);                                // each frame; the balloon shows after 2 s
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace Kit {
class KitAppBase;
}

namespace velto::kit {
class Control;
}

namespace velto::petalines {

class DelayedWidgetFader {
public:
    // Makes the widget; an empty result adds nothing.
    using Factory = boost::function<boost::shared_ptr<velto::kit::Control>()>;

    DelayedWidgetFader() = default;
    // Stops (taking the widget out), then releases the factory and the widget.
    ~DelayedWidgetFader();
    DelayedWidgetFader(const DelayedWidgetFader&) = delete;
    DelayedWidgetFader& operator=(const DelayedWidgetFader&) = delete;

    // Enabled, nothing counted, no widget.
    void init(Kit::KitAppBase* app, float delay, const Factory& factory);
    // Keeps the time counted so far.
    void set_delay(float delay);
    void update(float seconds);
    // Counts from 0 again and takes a shown widget out of the widget manager.
    void stop();
    void set_enabled(bool enabled);
    void disable() { set_enabled(false); }

    bool is_enabled() const { return enabled_; }
    float delay() const { return delay_; }
    float elapsed() const { return elapsed_; }
    // The widget while it is shown.
    const boost::shared_ptr<velto::kit::Control>& fader() const { return fader_; }

private:
    void start_();

    Kit::KitAppBase* app_ = nullptr;
    bool enabled_ = true;
    float delay_ = 0;
    float elapsed_ = 0;
    boost::shared_ptr<velto::kit::Control> fader_;
    Factory factory_;
};

}  // namespace velto::petalines
