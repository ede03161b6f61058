/*
 * Keeps the value between 0 and maximum minus page size and maps it to a thumb's position and size
 * along the track between two square arrow buttons it owns as children. Every setter goes through
 * ClampValue, which also disables, and with hide-when-inactive hides, the bar and its arrows while
 * the maximum does not exceed the page. Held arrows and held track parts step the value on
 * counters advanced per call, and dragging the thumb maps its pixel offset back to a value.
 */
#include "kit/widgets/scrollbar_widget.h"

#include "kit/graphics/graphics.h"
#include "kit/widgets/scrollbutton_widget.h"

#include <algorithm>

namespace Kit {

namespace {

// Updates an arrow or the track must be held before it repeats.
constexpr int kRepeatDelay = 25;

const Color kTrack(232, 232, 232);
const Color kTrackPressed(48, 48, 48);

}  // namespace

// Starts disabled with its arrows until ClampValue sees a maximum larger than the page.
ScrollbarWidget::ScrollbarWidget(int id, ScrollListener* listener)
    : mUpButton(new ScrollbuttonWidget(0, this)),
      mDownButton(new ScrollbuttonWidget(1, this)),
      mId(id),
      mScrollListener(listener)
{
    mDisabled = true;
    mUpButton->mDisabled = true;
    mDownButton->mDisabled = true;
    AddWidget(mUpButton);
    AddWidget(mDownButton);
}

// true: the arrows are destroyed as well as removed.
ScrollbarWidget::~ScrollbarWidget() { RemoveAllWidgets(true); }

void ScrollbarWidget::Notify()
{
    if (mScrollListener)
        mScrollListener->ScrollPositionChanged(mId, mValue);
}

void ScrollbarWidget::SetHideWhenInactive(bool hide)
{
    mInvisIfNoScroll = hide;
    // Turning the option on hides everything at once; turning it off does not show them again.
    if (hide) {
        SetVisible(false);
        mUpButton->SetVisible(false);
        mDownButton->SetVisible(false);
    }
}

void ScrollbarWidget::SetMaxValue(double value)
{
    mMaxValue = value;
    ClampValue();
    MarkDirty();
}

void ScrollbarWidget::SetPageSize(double size)
{
    mPageSize = size;
    ClampValue();
    MarkDirty();
}

// Notifies even when the value did not change.
void ScrollbarWidget::SetValue(double value)
{
    mValue = value;
    ClampValue();
    Notify();
    MarkDirty();
}

void ScrollbarWidget::SetHorizontal(bool horizontal)
{
    mHorizontal = horizontal;
    mUpButton->mHorizontal = horizontal;
    mDownButton->mHorizontal = horizontal;
}

// The arrows are squares as thick as the bar, one at each end of its long side.
void ScrollbarWidget::ResizeScrollbar(int x, int y, int width, int height)
{
    Resize(x, y, width, height);
    if (mHorizontal) {
        mUpButton->Resize(0, 0, height, height);
        mDownButton->Resize(width - height, 0, height, height);
    } else {
        mUpButton->Resize(0, 0, width, width);
        mDownButton->Resize(0, height - width, width, width);
    }
}

// Counts as the bottom within one unit: maximum 100, page 20 and value 79.5 leave 0.5.
bool ScrollbarWidget::AtBottom() { return mMaxValue - mPageSize - mValue <= 1; }

void ScrollbarWidget::GoToBottom() { SetValue(mMaxValue - mPageSize); }

void ScrollbarWidget::ClampValue()
{
    const double old = mValue;
    // Maximum 100 and page 20 allow 0 to 80, so 90 becomes 80; when the page is larger the upper
    // bound is negative and the value becomes 0.
    mValue = std::max(0.0, std::min(mValue, mMaxValue - mPageSize));
    const bool inactive = !(mMaxValue > mPageSize);
    SetDisabled(inactive);
    mUpButton->SetDisabled(inactive);
    mDownButton->SetDisabled(inactive);
    if (mInvisIfNoScroll) {
        SetVisible(!inactive);
        mUpButton->SetVisible(!inactive);
        mDownButton->SetVisible(!inactive);
    }
    if (mValue != old)
        Notify();
}

// Subtracts both arrows, using the up arrow's width for each since they are square.
int ScrollbarWidget::GetTrackSize() { return (mHorizontal ? mWidth : mHeight) - 2 * mUpButton->mWidth; }

int ScrollbarWidget::GetThumbSize()
{
    if (mMaxValue < mPageSize)
        return 0;
    // Track 200, page 20 and maximum 100 give 40 pixels after rounding, never under 8; a maximum
    // below the page gives 0 and no thumb is drawn.
    return std::max(8, static_cast<int>(GetTrackSize() * mPageSize / mMaxValue + 0.5));
}

int ScrollbarWidget::GetThumbPosition()
{
    if (mMaxValue <= mPageSize)
        return mUpButton->mWidth;
    // Spreads the value over the room the thumb can move: value 40 of 80 with 160 pixels of room
    // gives 80, offset past the up arrow.
    return static_cast<int>((GetTrackSize() - GetThumbSize()) * mValue / (mMaxValue - mPageSize) + 0.5) +
           mUpButton->mWidth;
}

void ScrollbarWidget::SetThumbPosition(int position)
{
    // A thumb that fills the track has nowhere to go.
    if (GetTrackSize() - GetThumbSize() <= 0)
        return;
    // The inverse of GetThumbPosition; SetValue clamps a drag past either end.
    SetValue((mMaxValue - mPageSize) * (position - mUpButton->mWidth) / (GetTrackSize() - GetThumbSize()));
}

int ScrollbarWidget::ThumbCompare(int x, int y)
{
    const int v = mHorizontal ? x : y;
    const int thumb = GetThumbPosition();
    if (v < thumb)
        return -1;
    if (v >= thumb + GetThumbSize())
        return 1;
    return 0;
}

void ScrollbarWidget::ButtonPressed(int id)
{
    mButtonAcc = 0;
    SetValue(mValue + (id == 1 ? 1 : -1));
}

void ScrollbarWidget::ButtonHeld(int id)
{
    // A held arrow first waits 25 calls, then steps on every call, because the counter is left one
    // short of the delay.
    if (++mButtonAcc < kRepeatDelay)
        return;
    mButtonAcc = kRepeatDelay - 1;
    SetValue(mValue + (id == 1 ? 1 : -1));
}

void ScrollbarWidget::MouseDown(int x, int y, int, int)
{
    if (mDisabled)
        return;
    switch (ThumbCompare(x, y)) {
    case -1:
        SetValue(mValue - mPageSize);
        mUpdateMode = 1;
        mUpdateAcc = 0;
        break;
    case 0:
        mPressedOnThumb = true;
        mMouseDownThumbPos = GetThumbPosition();
        mMouseDownX = x;
        mMouseDownY = y;
        break;
    default:
        SetValue(mValue + mPageSize);
        mUpdateMode = 2;
        mUpdateAcc = 0;
        break;
    }
    // Update compares the thumb with this last pointer position to stop paging once the thumb
    // reaches it.
    mLastMouseX = x;
    mLastMouseY = y;
}

void ScrollbarWidget::MouseUp(int, int, int, int)
{
    mUpdateMode = 0;
    mPressedOnThumb = false;
    MarkDirty();
}

void ScrollbarWidget::MouseUp(int, int) {}

void ScrollbarWidget::MouseDrag(int x, int y)
{
    // Moves the thumb by the pointer's travel since the press, along the bar's axis only.
    if (mPressedOnThumb)
        SetThumbPosition(mMouseDownThumbPos + (mHorizontal ? x - mMouseDownX : y - mMouseDownY));
    mLastMouseX = x;
    mLastMouseY = y;
}

void ScrollbarWidget::Update()
{
    Widget::Update();
    if (mUpdateMode == 0)
        return;
    const int side = ThumbCompare(mLastMouseX, mLastMouseY);
    if (side != (mUpdateMode == 1 ? -1 : 1)) {
        // The thumb reached the pointer.
        mUpdateMode = 0;
        MarkDirty();
        return;
    }
    if (++mUpdateAcc >= kRepeatDelay) {
        SetValue(mValue + (mUpdateMode == 1 ? -mPageSize : mPageSize));
        // After the first repeat at 25 updates, resetting to 20 repeats every 5 updates.
        mUpdateAcc = 20;
    }
}

void ScrollbarWidget::DrawThumb(Graphics* g, int x, int y, int width, int height)
{
    DrawScrollBevel(g, x, y, width, height);
}

void ScrollbarWidget::Draw(Graphics* g)
{
    const int thumb = GetThumbPosition(), size = GetThumbSize();
    const int along = mHorizontal ? mWidth : mHeight, across = mHorizontal ? mHeight : mWidth;
    const auto fill = [&](int from, int length) {
        if (mHorizontal)
            g->FillRect(from, 0, length, across);
        else
            g->FillRect(0, from, across, length);
    };
    // The track part being held is drawn dark.
    g->SetColor(mUpdateMode == 1 ? kTrackPressed : kTrack);
    fill(0, thumb);
    if (size > 0) {
        if (mHorizontal)
            DrawThumb(g, thumb, 0, size, across);
        else
            DrawThumb(g, 0, thumb, across, size);
    }
    g->SetColor(mUpdateMode == 2 ? kTrackPressed : kTrack);
    fill(thumb + size, along - thumb - size);
}

}  // namespace Kit
