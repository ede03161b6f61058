#pragma once
// The push effect of the dialogs: the dialog's picture fades in, centred on the window, while a
// black veil over the whole window deepens to half opacity. Progress advances in is_running,
// once a frame, by the application's frame time; the run ends in the call that reaches 1.
#include "velto/kit/gui/screen_effect.h"

#include <boost/shared_ptr.hpp>

namespace Kit {
class KitAppBase;
class MemoryImage;
}  // namespace Kit

namespace velto::petalines {

class FaderPushScreenEffect : public velto::kit::PushScreenEffect {
public:
    FaderPushScreenEffect(velto::kit::BasicScreen* screen, Kit::KitAppBase* app, float duration);
    ~FaderPushScreenEffect() override;

    // Takes the dialog's picture and starts from progress 0.
    void start() override;
    bool is_running() override;
    void draw(Kit::Graphics* g) override;

    float progress() const { return progress_; }
    // The veil's alpha: half black at the end.
    int veil_alpha() const;

private:
    Kit::KitAppBase* app_;
    float frame_time_ = 0;
    boost::shared_ptr<Kit::MemoryImage> picture_;
    float progress_ = 0;
    float rate_;
};

}  // namespace velto::petalines
