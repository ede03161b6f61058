#pragma once
// The widgets fader of the top overlay screen: every widget behind the covered widget is drawn
// into a capture of the application's size, and when the covered widget is reached the capture is
// shown under a half-dark black veil, so the screens behind an overlay appear at half brightness
// while the overlay itself is drawn normally.
#include "kit/widgets/widgets_fader_effect.h"

#include <boost/shared_ptr.hpp>

namespace Kit {

class Graphics;
class RTImage;

class BlackWidgetsFaderEffect : public WidgetsFaderEffect {
public:
    BlackWidgetsFaderEffect();
    ~BlackWidgetsFaderEffect() override;

    bool IsActive() override;
    void DrawBackdrop(Graphics* g) override;
    // Behind the covered widget, into the capture; from the covered widget on, in place.
    void DrawWidget(WidgetContainer* widget, Graphics* g) override;
    void BeginFrame() override;
    // The darkness is constant: nothing fades in.
    void Update(float seconds) override;

    int mDarkness = 128;

private:
    bool mActive = false;
    bool mCaptureReady = false;
    boost::shared_ptr<RTImage> mCaptureImage;
    boost::shared_ptr<Graphics> mCaptureGraphics;
    // The capture last shown, kept until the next frame's capture replaces it, so a renderer that
    // batches draws never reads a freed texture.
    boost::shared_ptr<RTImage> mShownImage;
};

}  // namespace Kit
