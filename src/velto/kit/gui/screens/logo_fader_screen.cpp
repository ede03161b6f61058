/*
 * Plays a queue of logo objects one after another over a solid background image, driving each
 * through fade-in, show and fade-out phases and then handing over through finish. The screen's
 * on_calculate steps time for the front logo and on_draw paints it with an alpha taken from the
 * phase and the time left, then calls advance to switch phases. _Impl_ holds the queue, the timing
 * and the phase shared by both. A child CancelControl turns presses into cancel.
 */
#include "velto/kit/gui/screens/logo_fader_screen.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "velto/kit/app/app.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/input/keyboard_events.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <list>

namespace velto::kit {

namespace {

// Takes every left button press and key press on the screen and reports it.
class CancelControl : public Control {
public:
    // The control has no name and registers under the language property manager id.
    CancelControl(Control* parent, const boost::function<void()>& callback)
        : Control(parent, std::string(), lang_property_manager_id), callback_(callback)
    {}

    void test_event(TestResult& result, const events::Event& event) override
    {
        // Only these two event types set the result; every other event leaves it unchanged.
        if (dynamic_cast<const SelectPressEvent*>(&event) || dynamic_cast<const KeyPressEvent*>(&event))
            result.set(1);
    }
    // Calls the stored call-back for every event it is given, whatever its type.
    void process_event(ProcessResult&, const events::Event&) override { callback_(); }

private:
    boost::function<void()> callback_;
};

// The application's width and height, or (0, 0) when no application instance exists yet.
std::pair<int, int> app_size()
{
    if (Kit::KitAppBase* app = Kit::kit_app_instance)
        return {app->mWidth, app->mHeight};
    return {0, 0};
}

}  // namespace

struct LogoFaderScreen::_Impl_ {
    explicit _Impl_(LogoFaderScreen& owner_);

    void fill_background(const Kit::Color& colour);
    // Moves to the next phase once the current one is over.
    void advance();
    void cancel();
    // The sequence is over: the call-back, or the screen closes.
    void finish();

    std::list<LogoFaderObjectPtr> logos;
    boost::shared_ptr<Kit::MemoryImage> background;
    // Fallback length, in seconds, for the fade-in and show phases when a logo gives a negative
    // time.
    float hold_time = 2.0f;
    float fade_time = 2.0f;
    // Seconds left in the current phase; it can go below zero, and advance acts only once it is
    // zero or less.
    float remaining = 0.0f;
    // Set by on_draw and cleared by on_calculate, so two updates with no draw between them advance
    // time only once.
    bool drawn = true;
    // Holds a LogoFaderScreen::Phase value as an int.
    int phase = idle;
    bool cancellable = true;
    // Frame step in seconds, kept from the last frame time when the application is not an App.
    float dt = 0.032f;
    FinishedCallback on_finished;
    LogoFaderScreen& owner;
    Control* root;
    std::unique_ptr<CancelControl> cancel_control;
};

// The owner is still being built here; only its control() is used, so root becomes the parent of
// the cancel control.
LogoFaderScreen::_Impl_::_Impl_(LogoFaderScreen& owner_) : owner(owner_), root(owner_.control())
{
    fill_background(Kit::Color(0, 0, 0, 255));
    // The control is owned by _Impl_ and bound to this object, so it is destroyed along with the
    // state its call-back touches.
    cancel_control = std::make_unique<CancelControl>(root, boost::bind(&_Impl_::cancel, this));
}

// A new image is made on each call, sized to the application at that moment; with no application
// it is 0 by 0.
void LogoFaderScreen::_Impl_::fill_background(const Kit::Color& colour)
{
    const auto [width, height] = app_size();
    background = boost::make_shared<Kit::MemoryImage>();
    background->Create(width, height);
    background->FillRect(Kit::Rect(0, 0, width, height), colour, 0);
}

void LogoFaderScreen::_Impl_::advance()
{
    // Does nothing until the time of the current phase has run out; in the idle phase no branch
    // matches either.
    if (logos.empty() || remaining > 0.0f)
        return;
    const LogoFaderObjectPtr& front = logos.front();
    if (phase == fading_in) {
        phase = showing;
        const float time = front->show_time();
        remaining = time < 0.0f ? hold_time : time;
    } else if (phase == showing) {
        phase = fading_out;
        const float time = front->fade_out_time();
        remaining = time < 0.0f ? fade_time : time;
    } else if (phase == fading_out) {
        // The finished logo is dropped, and add_logos gets one chance to refill the queue before
        // the sequence ends.
        logos.pop_front();
        if (logos.empty())
            owner.add_logos();
        if (logos.empty()) {
            // The phase goes back to idle before finish so a later on_calculate starts cleanly if
            // logos are added.
            phase = idle;
            finish();
        } else {
            phase = fading_in;
            const float time = logos.front()->fade_in_time();
            // As in on_calculate, a negative fade-in time falls back to hold_time.
            remaining = time < 0.0f ? hold_time : time;
        }
    }
}

void LogoFaderScreen::_Impl_::cancel()
{
    // While cancelling is forbidden, presses are swallowed without effect.
    if (!cancellable)
        return;
    logos.clear();
    finish();
}

void LogoFaderScreen::_Impl_::finish()
{
    // With no call-back set, the screen closes itself.
    if (on_finished)
        on_finished();
    else
        owner.close();
}

// The implementation is built after the base class, so control() exists when _Impl_ reads it; the
// control is then stretched over the whole application.
LogoFaderScreen::LogoFaderScreen() : BasicScreen(nullptr, std::string()), impl_(std::make_unique<_Impl_>(*this))
{
    const auto [width, height] = app_size();
    control()->set_position({0, 0});
    control()->set_dimensions({width, height});
}

LogoFaderScreen::~LogoFaderScreen() = default;

void LogoFaderScreen::start()
{
    if (impl_->logos.empty())
        add_logos();
}

// Loading mode is switched on before the base acquires its resources and off before the base
// releases them.
void LogoFaderScreen::acquire_resources()
{
    if (Kit::kit_app_instance)
        Kit::kit_app_instance->SetLoadingMode(true);
    BasicScreen::acquire_resources();
}

void LogoFaderScreen::release_resources()
{
    if (Kit::kit_app_instance)
        Kit::kit_app_instance->SetLoadingMode(false);
    BasicScreen::release_resources();
}

void LogoFaderScreen::on_calculate()
{
    // frame_time is in milliseconds: 16 becomes 0.016 seconds.
    if (auto* app = dynamic_cast<App*>(Kit::kit_app_instance))
        impl_->dt = static_cast<float>(app->frame_time()) / 1000.0f;
    if (impl_->logos.empty())
        add_logos();
    // Still empty after add_logos: finish runs on every update while nothing is queued.
    if (impl_->logos.empty()) {
        impl_->finish();
        return;
    }
    if (!impl_->drawn)
        return;
    impl_->drawn = false;
    // The first update after logos arrive starts the front logo's fade-in.
    if (impl_->phase == idle) {
        impl_->phase = fading_in;
        const float time = impl_->logos.front()->fade_in_time();
        impl_->remaining = time < 0.0f ? impl_->hold_time : time;
    }
    // The front logo is updated and its time consumed by the same step.
    impl_->logos.front()->update(impl_->dt);
    impl_->remaining -= impl_->dt;
}

void LogoFaderScreen::on_draw(Kit::Graphics* g)
{
    impl_->drawn = true;
    g->DrawImage(impl_->background.get(), 0, 0);
    // Only the background is drawn while idle or with an empty queue.
    if (impl_->phase == idle || impl_->logos.empty())
        return;
    LogoFaderObject& front = *impl_->logos.front();
    if (impl_->phase == showing) {
        front.draw(g, 1.0f);
    } else {
        const float fade = impl_->fade_time;
        // Both fades measure over fade_time: with fade_time 2 and remaining 0.5, fading in gives
        // 0.75 and fading out 0.25.
        float alpha = (fade - impl_->remaining) / fade;
        if (impl_->phase == fading_out)
            alpha = 1.0f - alpha;
        // Alpha above 1 (remaining below zero) draws opaque, alpha of 0 or less draws nothing.
        if (alpha > 1.0f)
            front.draw(g, 1.0f);
        else if (alpha > 0.0f)
            front.draw(g, alpha);
    }
    // Phases switch after the frame is painted, so the last frame of a phase is always drawn.
    impl_->advance();
}

// Subclasses override this to queue logos through add_logo.
void LogoFaderScreen::add_logos() {}

void LogoFaderScreen::add_logo(const LogoFaderObjectPtr& logo) { impl_->logos.push_back(logo); }

void LogoFaderScreen::add_image_logo(const Kit::ImagePtr& image)
{
    add_logo(boost::make_shared<ImageLogoFaderObject>(image));
}

void LogoFaderScreen::add_a3d_logo(const boost::shared_ptr<a3d::Animation>& animation)
{
    add_logo(boost::make_shared<A3DLogoFaderObject>(animation));
}

void LogoFaderScreen::set_finished_callback(const FinishedCallback& callback) { impl_->on_finished = callback; }
// Replaces the background image at once with one of the current application size.
void LogoFaderScreen::set_background_color(const Kit::Color& colour) { impl_->fill_background(colour); }
void LogoFaderScreen::set_hold_time(float seconds) { impl_->hold_time = seconds; }
void LogoFaderScreen::set_fade_time(float seconds) { impl_->fade_time = seconds; }
float LogoFaderScreen::fade_time() const { return impl_->fade_time; }
void LogoFaderScreen::set_cancellable(bool cancellable) { impl_->cancellable = cancellable; }
// Same effect as set_cancellable(false).
void LogoFaderScreen::forbid_cancel() { impl_->cancellable = false; }
bool LogoFaderScreen::is_cancellable() const { return impl_->cancellable; }
int LogoFaderScreen::logo_count() const { return static_cast<int>(impl_->logos.size()); }
LogoFaderScreen::Phase LogoFaderScreen::phase() const { return static_cast<Phase>(impl_->phase); }
float LogoFaderScreen::remaining() const { return impl_->remaining; }

}  // namespace velto::kit
