/*
 * Implements the delayed widget. update adds frame seconds until the delay is reached, then start_
 * asks the factory for a control and adds its widget to the application's widget manager. stop,
 * set_enabled and the destructor detach that widget and reset the count.
 */
#include "petalines/screens/effects/delayed_widget_fader.h"

#include "kit/app/kit_app_base.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_container.h"
#include "kit/widgets/widget_manager.h"
#include "velto/kit/gui/control.h"

namespace velto::petalines {

DelayedWidgetFader::~DelayedWidgetFader()
{
    // Stopping first detaches the widget while it still exists, before the factory and the pointer
    // are released.
    stop();
    factory_.clear();
    fader_.reset();
}

void DelayedWidgetFader::init(Kit::KitAppBase* app, float delay, const Factory& factory)
{
    app_ = app;
    delay_ = delay;
    factory_ = factory;
    enabled_ = true;
    elapsed_ = 0;
    fader_.reset();
}

void DelayedWidgetFader::set_delay(float delay) { delay_ = delay; }

void DelayedWidgetFader::update(float seconds)
{
    // A delay lowered below the time already counted starts nothing.
    if (!enabled_ || !(elapsed_ < delay_) || fader_)
        return;
    // Example: with a delay of 2 and steps of 0.5, the fourth update reaches 2.0 and starts the
    // widget; later updates return early while fader_ is set.
    elapsed_ += seconds;
    if (elapsed_ >= delay_)
        start_();
}

void DelayedWidgetFader::start_()
{
    if (fader_) {
        fader_->detach();
        fader_.reset();
    }
    if (factory_)
        fader_ = factory_();
    // Without an application or widget manager the control is kept in fader_ but never added.
    if (fader_ && app_ && app_->mWidgetManager)
        app_->mWidgetManager->AddWidget(static_cast<Kit::Widget*>(fader_->get_widget()));
}

void DelayedWidgetFader::stop()
{
    elapsed_ = 0;
    if (fader_) {
        fader_->detach();
        fader_.reset();
    }
}

void DelayedWidgetFader::set_enabled(bool enabled)
{
    // Enabling also stops, so the delay is counted again from 0.
    stop();
    enabled_ = enabled;
}

}  // namespace velto::petalines
