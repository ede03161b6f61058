#pragma once
// The framework's push button: a label over a plain bevelled box or over images (one per state,
// or parts of one button image), with an optional fade of the over look. It reports presses,
// clicks, holds and pointer movement to its button listener under its id.
#include "kit/app/button_listener.h"
#include "kit/graphics/image.h"
#include "kit/text/font.h"
#include "kit/widgets/widget.h"

#include <string>

namespace Kit {

class ButtonWidget : public Widget {
public:
    // Colour table indices.
    enum { COLOR_LABEL, COLOR_LABEL_HILITE, COLOR_DARK_OUTLINE, COLOR_LIGHT_OUTLINE, COLOR_MEDIUM_OUTLINE, COLOR_BKG };

    ButtonWidget(int id, ButtonListener* listener);

    // Draws that part of the button image when the rectangle has a width, else the image whole.
    virtual void DrawButtonImage(Graphics* g, const ImagePtr& image, const Rect& rect, int x, int y);
    virtual void SetFont(const FontPtr& font);
    // Held down with the pointer over it, and enabled.
    virtual bool IsButtonDown();

    void Update() override;
    void Draw(Graphics* g) override;
    void SetDisabled(bool disabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;

    int mId;
    std::wstring mLabel;
    int mLabelJustify = 0;  // 0 centred, 1 right-aligned, other values left
    FontPtr mFont;
    ImagePtr mButtonImage;
    ImagePtr mOverImage;
    ImagePtr mDownImage;
    ImagePtr mDisabledImage;
    Rect mNormalRect;
    Rect mOverRect;
    Rect mDownRect;
    Rect mDisabledRect;
    bool mInverted = false;     // the pressed look is shown while not pressed, and the other way round
    bool mBtnNoDraw = false;    // draws nothing
    bool mFrameNoDraw = false;  // the plain look without background and bevel
    ButtonListener* mButtonListener;
    double mOverAlpha = 0;             // how much of the over look shows
    double mOverAlphaSpeed = 0;        // fade-out per update; 0 drops it at once
    double mOverAlphaFadeInSpeed = 0;  // fade-in per update; 0 shows no fade-in

protected:
    bool HasNormal() const { return mButtonImage || mNormalRect.mWidth > 0; }
    bool HasOver() const { return mOverImage || mOverRect.mWidth > 0; }
    bool HasDown() const { return mDownImage || mDownRect.mWidth > 0; }
    bool HasDisabled() const { return mDisabledImage || mDisabledRect.mWidth > 0; }
    // The label's place for the font: centred, right-aligned or at the left edge.
    Point LabelPosition(Font& font);
    // The pointer over the button, or the label colours differing, changes the look.
    void MarkDirtyOnHover();

private:
    void DrawPlain(Graphics* g, bool pressed);
    void DrawImages(Graphics* g, bool pressed);
    void DrawLabel(Graphics* g, const Color& color, int x, int y);
};

}  // namespace Kit
