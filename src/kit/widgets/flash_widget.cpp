/*
 * Tracks a movie's state without playing anything: StartMovie sets it playing, and the next Update
 * with no pause outstanding moves it to finished and tells the listener once.
 */
#include "kit/widgets/flash_widget.h"

#include "kit/graphics/graphics.h"

namespace Kit {

FlashWidget::FlashWidget(int id, FlashListener* listener) : mId(id), mListener(listener), mBkgColor(0xFF000000) {}

bool FlashWidget::StartMovie(const std::string&)
{
    mState = STATE_PLAYING;
    return true;
}

void FlashWidget::PauseMovie()
{
    ++mPauseCount;
    if (mState != STATE_FINISHED)
        mState = STATE_STOPPED;
}

void FlashWidget::ResumeMovie()
{
    // Resumes stop at zero, so two pauses need two resumes before the movie plays again.
    if (mPauseCount > 0)
        --mPauseCount;
    if (mPauseCount == 0 && mState != STATE_FINISHED)
        mState = STATE_PLAYING;
}

void FlashWidget::Update()
{
    // Without a player a playing movie has already reached its end.
    if (mState == STATE_PLAYING && mPauseCount == 0) {
        mState = STATE_FINISHED;
        if (mListener)
            mListener->FlashMovieFinished(mId);
    }
}

void FlashWidget::DrawBackground(Graphics* g)
{
    if (mDrawBkgColor) {
        g->SetColor(mBkgColor);
        g->FillRect(0, 0, mWidth, mHeight);
    }
    if (!mBkgImage)
        return;
    // A source rectangle with no width or height draws the whole image instead.
    if (mBkgImageSrcRect.mWidth > 0 && mBkgImageSrcRect.mHeight > 0)
        g->DrawImage(mBkgImage, 0, 0, mBkgImageSrcRect);
    else
        g->DrawImage(mBkgImage, 0, 0);
}

}  // namespace Kit
