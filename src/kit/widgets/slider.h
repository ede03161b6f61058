#pragma once
// The framework's slider: a value from 0 to 1 chosen by dragging a thumb image along a track
// image of three pieces (two ends and a middle repeated between them).
#include "kit/graphics/image.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_listeners.h"

namespace Kit {

class Slider : public Widget {
public:
    Slider(const ImagePtr& trackImage, const ImagePtr& thumbImage, int id, SliderListener* listener);

    // Clamped to [0, 1]; the listener is not told.
    virtual void SetValue(double value);
    virtual bool HasTransparentParts();

    void Draw(Graphics* g) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDown(int x, int y, int clickCode) override;
    void MouseUp(int x, int y) override;
    void MouseDrag(int x, int y) override;

    SliderListener* mListener;
    double mVal = 0;
    int mId;
    ImagePtr mTrackImage;
    ImagePtr mThumbImage;
    bool mDragging = false;
    int mRelX = 0, mRelY = 0;  // the pointer's offset in the thumb while dragging
    bool mHorizontal = true;

private:
    // The thumb's offset along the track and its length.
    int ThumbStart();
    int ThumbLength();
    int Length();
};

}  // namespace Kit
