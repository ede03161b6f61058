/*
 * BeginFrame turns capture on, and each DrawWidget call while capture is on draws one widget at
 * its absolute position into a render target the size of the application. DrawBackdrop ends the
 * capture and draws it at the origin, covered by black at alpha mDarkness, then turns capture off
 * so the widgets after it draw in place.
 */
#include "velto/kit/gui/effects/black_widgets_fader_effect.h"

#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/renderer/d3d_image.h"
#include "kit/widgets/widget_container.h"

#include <boost/make_shared.hpp>

namespace Kit {

BlackWidgetsFaderEffect::BlackWidgetsFaderEffect() = default;
BlackWidgetsFaderEffect::~BlackWidgetsFaderEffect() = default;

bool BlackWidgetsFaderEffect::IsActive() { return mActive; }

void BlackWidgetsFaderEffect::BeginFrame()
{
    mActive = true;
    mCaptureReady = false;
}

void BlackWidgetsFaderEffect::Update(float) {}

void BlackWidgetsFaderEffect::DrawWidget(WidgetContainer* widget, Graphics* g)
{
    if (!mActive) {
        // The covered widget itself (and only it) arrives here after the backdrop.
        g->PushState();
        widget->Draw(g);
        g->PopState();
        return;
    }
    // The target is made on the first widget of a frame; without an application instance, the
    // image is never sized.
    if (!mCaptureReady) {
        mCaptureGraphics.reset();
        mCaptureImage = boost::make_shared<RTImage>();
        if (kit_app_instance)
            mCaptureImage->Create(kit_app_instance->mWidth, kit_app_instance->mHeight);
        mCaptureGraphics = boost::make_shared<Graphics>(mCaptureImage.get());
        mCaptureReady = true;
        mCaptureGraphics->BeginDraw();
    }
    Graphics& capture = *mCaptureGraphics;
    capture.PushState();
    const Point position = widget->GetAbsPos();
    // A clipping widget is clipped to its own rectangle within the capture.
    if (widget->mClip)
        capture.ClipRect(position.mX, position.mY, widget->mWidth, widget->mHeight);
    capture.Translate(position.mX, position.mY);
    widget->Draw(&capture);
    capture.PopState();
}

void BlackWidgetsFaderEffect::DrawBackdrop(Graphics* g)
{
    if (mCaptureGraphics)
        mCaptureGraphics->EndDraw();
    mActive = false;
    mCaptureReady = true;
    // Translating by the negated current offset returns g to the origin, so the capture lines up
    // with application coordinates.
    g->TranslateF(-g->mTransX, -g->mTransY);
    g->ClearClipRect();
    if (mCaptureImage)
        g->DrawImage(mCaptureImage.get(), 0, 0);
    g->SetColor(Color(0, 0, 0, mDarkness));
    const int width = kit_app_instance ? kit_app_instance->mWidth : 0;
    const int height = kit_app_instance ? kit_app_instance->mHeight : 0;
    g->FillRect(0, 0, width, height);
    mCaptureGraphics.reset();
    mShownImage = mCaptureImage;
    mCaptureImage.reset();
}

}  // namespace Kit
