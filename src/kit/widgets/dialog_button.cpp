/*
 * Draws a dialog button as a box cut from a component image, or falls back to ButtonWidget's look
 * when there is no component image. With a normal rectangle, the box comes from the rectangle for
 * the current state; without one, the whole component image is drawn. While the button is pressed,
 * the graphics origin is shifted by mTranslateX and mTranslateY and shifted back at the end.
 */
#include "kit/widgets/dialog_button.h"

#include "kit/graphics/graphics.h"
#include "kit/widgets/fallback_font.h"

namespace Kit {

DialogButton::DialogButton(const ImagePtr& componentImage, int id, ButtonListener* listener)
    : ButtonWidget(id, listener), mComponentImage(componentImage)
{
    mDoFinger = true;
    // The rows follow ButtonWidget's colour enum.
    static const int kColors[][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                                     {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};
    SetColors(kColors, 6);
}

void DialogButton::DrawBox(Graphics* g, const Rect& src)
{
    // The source part of the component image is drawn as a box filling the whole widget.
    g->DrawImageBox(src, Rect(0, 0, mWidth, mHeight), mComponentImage.get());
}

void DialogButton::Draw(Graphics* g)
{
    if (mBtnNoDraw)
        return;
    if (!mComponentImage) {
        ButtonWidget::Draw(g);
        return;
    }
    if (!mLabel.empty())
        EnsureFallbackFont(mFont, 12, 1);
    const bool pressed = IsButtonDown();
    if (mNormalRect.mWidth > 0) {
        // A disabled part is used only with a real width and height; otherwise a disabled button
        // draws as if enabled.
        if (mDisabled && mDisabledRect.mWidth > 0 && mDisabledRect.mHeight > 0) {
            DrawBox(g, mDisabledRect);
        } else if (pressed) {
            DrawBox(g, mDownRect);
        } else if (mOverAlpha > 0) {
            if (mOverAlpha < 1)
                DrawBox(g, mNormalRect);
            const bool colorize = g->GetColorizeImages();
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
            DrawBox(g, mOverRect);
            g->SetColorizeImages(colorize);
        } else {
            DrawBox(g, mIsOver ? mOverRect : mNormalRect);
        }
        // The shift comes after the box, so only the label moves. Without a normal rectangle the
        // shift comes first and moves the whole image too.
        if (pressed)
            g->Translate(mTranslateX, mTranslateY);
    } else {
        if (pressed)
            g->Translate(mTranslateX, mTranslateY);
        g->DrawImageBox(Rect(0, 0, mWidth, mHeight), mComponentImage.get());
    }
    if (mFont && !mLabel.empty()) {
        Font& font = *mFont;
        const int ascent = font.GetAscent();
        g->SetFont(mFont);
        g->SetColor(GetColor(mIsOver ? COLOR_LABEL_HILITE : COLOR_LABEL));
        // The label is centred as in ButtonWidget, less the font's ascent padding in the baseline,
        // plus the text offsets.
        g->DrawString(mLabel, (mWidth - font.StringWidth(mLabel)) / 2 + mTextOffsetX,
                      mTextOffsetY + (ascent + mHeight - ascent / 6 - font.GetAscentPadding() - 1) / 2);
    }
    // This undoes the shift so that drawing after this button is not offset.
    if (pressed)
        g->Translate(-mTranslateX, -mTranslateY);
}

}  // namespace Kit
