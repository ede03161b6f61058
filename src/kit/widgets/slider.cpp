/*
 * Implements a slider whose value mVal, from 0 to 1, places the thumb at (length − thumb length) ×
 * value along the track. Pressing on the thumb starts a drag and remembers where in the thumb the
 * pointer grabbed it. Pressing elsewhere jumps the value to the pressed fraction of the length.
 * Each change during a drag goes to the listener, and every release reports the value once more.
 * Draw builds the track from three equal pieces of the track image and centres the thumb across
 * it.
 */
#include "kit/widgets/slider.h"

#include "kit/graphics/graphics.h"
#include "kit/widgets/detail/app_cursor.h"
#include "kit/widgets/widget_manager.h"

#include <algorithm>

namespace Kit {

Slider::Slider(const ImagePtr& trackImage, const ImagePtr& thumbImage, int id, SliderListener* listener)
    : mListener(listener), mId(id), mTrackImage(trackImage), mThumbImage(thumbImage)
{}

void Slider::SetValue(double value)
{
    mVal = std::clamp(value, 0.0, 1.0);
    // The full mark also repaints the widgets behind, which show through where the thumb used to
    // be.
    MarkDirtyFull();
}

bool Slider::HasTransparentParts() { return true; }

int Slider::Length() { return mHorizontal ? mWidth : mHeight; }

int Slider::ThumbLength()
{
    if (!mThumbImage)
        return 0;
    return mHorizontal ? mThumbImage->GetWidth() : mThumbImage->GetHeight();
}

// Example: length 200, thumb 20, value 0.5 gives (200 − 20) × 0.5 = 90, so the thumb covers 90 to
// 109.
int Slider::ThumbStart() { return static_cast<int>((Length() - ThumbLength()) * mVal); }

void Slider::MouseDown(int x, int y, int)
{
    const int at = mHorizontal ? x : y;
    const int thumb = ThumbStart();
    // The hit test looks only along the slider's axis; the other coordinate is ignored.
    if (at >= thumb && at < thumb + ThumbLength()) {
        SetAppCursorKind(mWidgetManager, 2);
        (mHorizontal ? mRelX : mRelY) = at - thumb;
        mDragging = true;
    } else if (Length() > 0) {
        // This divides by the whole length rather than the travel: a length of 200 and a press at
        // 150 give 0.75, so the thumb starts at 135. SetValue does not notify the listener here.
        SetValue(at / static_cast<double>(Length()));
    }
}

void Slider::MouseDrag(int x, int y)
{
    if (!mDragging)
        return;
    const int travel = Length() - ThumbLength();
    // A thumb as long as the track leaves no travel; returning here avoids dividing by zero.
    if (travel <= 0)
        return;
    const int at = mHorizontal ? x - mRelX : y - mRelY;
    // Example: travel 180, pointer at 140 with a grab offset of 5 gives 135 / 180 = 0.75.
    const double value = std::clamp(at / static_cast<double>(travel), 0.0, 1.0);
    // A pointer held past either end clamps to the same value, so there is no repaint and no
    // notification.
    if (value == mVal)
        return;
    mVal = value;
    if (mListener)
        mListener->SliderValueChanged(mId, mVal);
    MarkDirtyFull();
}

void Slider::MouseUp(int, int)
{
    mDragging = false;
    SetAppCursorKind(mWidgetManager, 0);
    // The listener is told even without a drag, which also reports a jump made by MouseDown.
    if (mListener)
        mListener->SliderValueChanged(mId, mVal);
}

void Slider::MouseMove(int x, int y)
{
    const int at = mHorizontal ? x : y;
    const int thumb = ThumbStart();
    SetAppCursorKind(mWidgetManager, at >= thumb && at < thumb + ThumbLength() ? 2 : 0);
}

void Slider::MouseLeave()
{
    // During a drag the cursor kind stays as it is until MouseUp resets it.
    if (!mDragging)
        SetAppCursorKind(mWidgetManager, 0);
}

void Slider::Draw(Graphics* g)
{
    if (mTrackImage) {
        Image* track = mTrackImage.get();
        if (mHorizontal) {
            // A track image 30 wide gives three pieces of 10: the left end, the middle and the
            // right end.
            const int piece = track->GetWidth() / 3, height = track->GetHeight();
            const int y = (mHeight - height) / 2;
            g->DrawImage(track, 0, y, Rect(0, 0, piece, height));
            // The guard avoids dividing by a zero piece size when the image is narrower than 3
            // pixels.
            if (piece > 0) {
                Graphics middle(*g);
                // The clip keeps the last middle copy from painting over the right end.
                middle.ClipRect(piece, y, mWidth - 2 * piece, height);
                // Example: width 105 and piece 10 give (105 − 11) / 10 = 9 copies from 10 to 100,
                // clipped at 95, where the right end starts.
                const int repeats = (mWidth - piece - 1) / piece;
                for (int i = 0; i < repeats; ++i)
                    middle.DrawImage(track, piece + i * piece, y, Rect(piece, 0, piece, height));
            }
            g->DrawImage(track, mWidth - piece, y, Rect(2 * piece, 0, piece, height));
        } else {
            // Mirrors the horizontal case using rows of the image; the track sits at the left edge
            // instead of being centred.
            const int piece = track->GetHeight() / 3, width = track->GetWidth();
            g->DrawImage(track, 0, 0, Rect(0, 0, width, piece));
            if (piece > 0) {
                Graphics middle(*g);
                middle.ClipRect(0, piece, width, mHeight - 2 * piece);
                const int repeats = (mHeight - piece - 1) / piece;
                for (int i = 0; i < repeats; ++i)
                    middle.DrawImage(track, 0, piece + i * piece, Rect(0, piece, width, piece));
            }
            g->DrawImage(track, 0, mHeight - piece, Rect(0, 2 * piece, width, piece));
        }
    }
    if (mThumbImage) {
        if (mHorizontal)
            g->DrawImage(mThumbImage.get(), ThumbStart(), (mHeight - mThumbImage->GetHeight()) / 2);
        else
            g->DrawImage(mThumbImage.get(), (mWidth - mThumbImage->GetWidth()) / 2, ThumbStart());
    }
}

}  // namespace Kit
