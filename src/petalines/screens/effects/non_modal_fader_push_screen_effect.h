#pragma once
// The push effect of full screens: the new screen's picture cross-fades over a picture of
// everything the window showed when the push began. No veil. The run reports one more frame
// after the progress reached 1, so the last frame is drawn fully faded in.
#include "velto/kit/gui/screen_effect.h"

#include <boost/shared_ptr.hpp>

namespace Kit {
class KitAppBase;
class MemoryImage;
}  // namespace Kit

namespace velto::petalines {

class NonModalFaderPushScreenEffect : public velto::kit::PushScreenEffect {
public:
    NonModalFaderPushScreenEffect(velto::kit::BasicScreen* screen, Kit::KitAppBase* app, float duration);
    ~NonModalFaderPushScreenEffect() override;

    // Takes the new screen's picture and the window's present picture; progress 0.
    void start() override;
    bool is_running() override;
    void draw(Kit::Graphics* g) override;

    float progress() const { return progress_; }

private:
    Kit::KitAppBase* app_;
    float rate_;
    float frame_time_ = 0;
    float progress_ = 0;
    boost::shared_ptr<Kit::MemoryImage> picture_;
    boost::shared_ptr<Kit::MemoryImage> old_picture_;
};

}  // namespace velto::petalines
