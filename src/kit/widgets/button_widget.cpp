/*
 * Draws a push button either as a bevelled plain box or from state images, runs the fade of the
 * over look and passes mouse events to its listener under mId. Mouse handlers and Update change
 * the hover, press and fade state and mark the widget dirty. Draw then uses DrawPlain when neither
 * a button image nor a down image is set, and DrawImages otherwise; both place the label through
 * LabelPosition. Update moves mOverAlpha one step per call: toward 1 while the pointer is over the
 * button, and toward 0 after it leaves. MouseEnter and MouseLeave set the value the fade starts
 * from.
 */
#include "kit/widgets/button_widget.h"

#include "kit/graphics/graphics.h"
#include "kit/widgets/fallback_font.h"
#include "kit/widgets/widget_manager.h"

#include <algorithm>

namespace Kit {

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : mId(id), mButtonListener(listener)
{
    mHasAlpha = true;
    // The rows follow the colour enum order, from COLOR_LABEL to COLOR_BKG.
    static const int kColors[][3] = {{0, 0, 0},       {0, 0, 0},       {0, 0, 0},
                                     {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};
    SetColors(kColors, 6);
}

void ButtonWidget::DrawButtonImage(Graphics* g, const ImagePtr& image, const Rect& rect, int x, int y)
{
    // A rectangle with a width always cuts from mButtonImage, whatever image is passed, so several
    // looks can be parts of one button image. Otherwise the passed image is drawn whole, and
    // nothing is drawn when it is null.
    if (rect.mWidth > 0)
        g->DrawImage(mButtonImage.get(), x, y, rect);
    else if (image)
        g->DrawImage(image.get(), x, y);
}

void ButtonWidget::SetFont(const FontPtr& font) { mFont = font; }

bool ButtonWidget::IsButtonDown() { return mIsDown && mIsOver && !mDisabled; }

void ButtonWidget::SetDisabled(bool disabled)
{
    Widget::SetDisabled(disabled);
    // Only a disabled image or rectangle gives a disabled look, so only then does the change need
    // a repaint.
    if (HasDisabled())
        MarkDirty();
}

void ButtonWidget::MarkDirtyOnHover()
{
    // Repaints when the hover change can alter what Draw shows. A held button turns pressed or
    // unpressed with mIsOver, an over look replaces the normal one, or the label switches between
    // two different colours.
    if (mIsDown || HasOver() || GetColor(COLOR_LABEL) != GetColor(COLOR_LABEL_HILITE))
        MarkDirty();
}

void ButtonWidget::MouseEnter()
{
    // Without a fade-in, alpha left over from a fade-out is dropped so that DrawImages takes its
    // full over branch instead of the faded one.
    if (mOverAlphaFadeInSpeed == 0 && mOverAlpha > 0)
        mOverAlpha = 0;
    MarkDirtyOnHover();
    if (mButtonListener)
        mButtonListener->ButtonEntered(mId);
}

void ButtonWidget::MouseLeave()
{
    // Without a fade-out the over look goes at once. With a fade-out but no fade-in, alpha stayed
    // 0 while the pointer was over the button.
    if (mOverAlphaSpeed == 0 && mOverAlpha > 0)
        mOverAlpha = 0;
    else if (mOverAlphaSpeed > 0 && mOverAlpha == 0)
        mOverAlpha = 1;  // the over look fades out from full
    MarkDirtyOnHover();
    if (mButtonListener)
        mButtonListener->ButtonLeft(mId);
}

void ButtonWidget::MouseMove(int x, int y)
{
    if (mButtonListener)
        mButtonListener->ButtonPointerMoved(mId, x, y);
}

void ButtonWidget::MouseDown(int, int, int, int clickCount)
{
    if (mButtonListener)
        mButtonListener->ButtonPressed(mId, clickCount);
    MarkDirty();
}

void ButtonWidget::MouseUp(int, int, int, int)
{
    // A release after the window lost the focus is no click.
    if (mIsOver && mWidgetManager && mWidgetManager->mHasFocus && mButtonListener)
        mButtonListener->ButtonClicked(mId);
    MarkDirty();
}

void ButtonWidget::Update()
{
    Widget::Update();
    // This is reported on every update while the button is held with the pointer over it, not just
    // once.
    if (mIsDown && mIsOver && mButtonListener)
        mButtonListener->ButtonHeld(mId);
    // Example: a fade-in speed of 0.1 reaches 1 after ten updates.
    if (mIsOver && mOverAlphaFadeInSpeed > 0 && mOverAlpha < 1) {
        mOverAlpha += mOverAlphaFadeInSpeed;
        // Steps such as 0.1 add up to a hair below 1.
        if (mOverAlpha > 1 - 1e-9)
            mOverAlpha = 1;
        MarkDirty();
    } else if (!mIsOver && !mIsDown && mOverAlpha > 0) {
        // A zero fade-out speed drops the alpha at once; otherwise it falls by the speed each
        // update, for example from 1 to 0 in four updates at 0.25. It stays frozen while the
        // button is still down.
        mOverAlpha = mOverAlphaSpeed > 0 ? std::max(0.0, mOverAlpha - mOverAlphaSpeed) : 0;
        if (mOverAlpha < 1e-9)
            mOverAlpha = 0;
        MarkDirty();
    }
}

Point ButtonWidget::LabelPosition(Font& font)
{
    // Example: a 100-pixel-wide button with a 40-pixel label gets x 30 when centred and 60 when
    // right-aligned.
    const int width = font.StringWidth(mLabel);
    Point p;
    if (mLabelJustify == 0)
        p.mX = (mWidth - width) / 2;
    else if (mLabelJustify == 1)
        p.mX = mWidth - width;
    else
        p.mX = 0;
    const int ascent = font.GetAscent();
    // This is the baseline for DrawString: with height 30 and ascent 12 it is (30 - 2 - 1 + 12) /
    // 2 = 19.
    p.mY = (mHeight - ascent / 6 - 1 + ascent) / 2;
    return p;
}

void ButtonWidget::DrawLabel(Graphics* g, const Color& color, int x, int y)
{
    if (!mFont || mLabel.empty())
        return;
    g->SetFont(mFont);
    g->SetColor(color);
    g->DrawString(mLabel, x, y);
}

void ButtonWidget::Draw(Graphics* g)
{
    if (mBtnNoDraw)
        return;
    if (!mLabel.empty())
        EnsureFallbackFont(mFont, 10, 0);
    // mInverted flips the look: an inverted button looks pressed exactly when it is not held down
    // with the pointer over it.
    const bool pressed = IsButtonDown() != mInverted;
    if (!mButtonImage && !mDownImage)
        DrawPlain(g, pressed);
    else
        DrawImages(g, pressed);
}

void ButtonWidget::DrawPlain(Graphics* g, bool pressed)
{
    const int w = mWidth, h = mHeight;
    if (!mFrameNoDraw) {
        g->SetColor(GetColor(COLOR_BKG));
        g->FillRect(0, 0, w, h);
    }
    const Point label = mFont ? LabelPosition(*mFont) : Point();
    const Color& text = GetColor(mIsOver ? COLOR_LABEL_HILITE : COLOR_LABEL);
    // The pressed bevel is dark on the top and left edges and light on the bottom and right, the
    // reverse of the raised bevel below. The label moves one pixel down and right.
    if (pressed) {
        if (!mFrameNoDraw) {
            g->SetColor(GetColor(COLOR_DARK_OUTLINE));
            g->FillRect(0, 0, w - 1, 1);
            g->FillRect(0, 0, 1, h - 1);
            g->SetColor(GetColor(COLOR_LIGHT_OUTLINE));
            g->FillRect(0, h - 1, w, 1);
            g->FillRect(w - 1, 0, 1, h);
            g->SetColor(GetColor(COLOR_MEDIUM_OUTLINE));
            g->FillRect(1, 1, w - 3, 1);
            g->FillRect(1, 1, 1, h - 3);
        }
        DrawLabel(g, text, label.mX + 1, label.mY + 1);
        return;
    }
    g->SetColor(GetColor(COLOR_LIGHT_OUTLINE));
    g->FillRect(0, 0, w - 1, 1);
    g->FillRect(0, 0, 1, h - 1);
    g->SetColor(GetColor(COLOR_DARK_OUTLINE));
    g->FillRect(0, h - 1, w, 1);
    g->FillRect(w - 1, 0, 1, h);
    g->SetColor(GetColor(COLOR_MEDIUM_OUTLINE));
    g->FillRect(1, h - 2, w - 2, 1);
    g->FillRect(w - 2, 1, 1, h - 2);
    DrawLabel(g, text, label.mX, label.mY);
}

void ButtonWidget::DrawImages(Graphics* g, bool pressed)
{
    const Point label = mFont ? LabelPosition(*mFont) : Point();
    // A pressed button uses its down look in place. Without one, the over or normal look is drawn
    // one pixel down and right to show the press.
    if (pressed) {
        if (HasDown())
            DrawButtonImage(g, mDownImage, mDownRect, 0, 0);
        else if (HasOver())
            DrawButtonImage(g, mOverImage, mOverRect, 1, 1);
        else
            DrawButtonImage(g, mButtonImage, mNormalRect, 1, 1);
        DrawLabel(g, GetColor(COLOR_LABEL_HILITE), label.mX + 1, label.mY + 1);
        return;
    }
    // A disabled look takes priority over any over look. A disabled button without one falls
    // through to the over or normal branches.
    if (mDisabled && HasDisabled()) {
        DrawButtonImage(g, mDisabledImage, mDisabledRect, 0, 0);
    } else if (mOverAlpha > 0 && HasOver()) {
        if (mOverAlpha < 1 && HasNormal())
            DrawButtonImage(g, mButtonImage, mNormalRect, 0, 0);
        const bool colorize = g->GetColorizeImages();
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
        DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
        g->SetColorizeImages(colorize);
    } else if ((mIsOver || mIsDown) && HasOver()) {
        DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
    } else if (HasNormal()) {
        DrawButtonImage(g, mButtonImage, mNormalRect, 0, 0);
    }
    DrawLabel(g, GetColor(mIsOver ? COLOR_LABEL_HILITE : COLOR_LABEL), label.mX, label.mY);
}

}  // namespace Kit
