/*
 * Plays a VP8 video by a clock its owner drives. SetTime (through TimeChanged) and Update move
 * mVideoTime, and DoUpdate then decodes frames until their count covers that time and copies the
 * colour stream, then the alpha stream, into the pixels. Both streams advance together by one
 * frame per step. A clock that goes back or a looping end goes through Reopen, which starts the
 * file from its first frame.
 */
#include "kit/video/vp8_video_image.h"

#include "kit/pak/pak_file.h"
#include "kit/video/video_decode_time.h"
#include "kit/video/vp8_stream.h"
#include "platform/clock.h"
#include "velto/log/log.h"
#include "velto/time/profile.h"

#include <memory>

namespace Kit {

VP8VideoImage::VP8VideoImage() { mShownFrame = -1; }

VP8VideoImage::~VP8VideoImage()
{
    Close();
    delete mAlphaStream;
    delete mColorStream;
}

std::string VP8VideoImage::CompanionPath(const std::string& path)
{
    // "movies/intro.ivf" gives "movies/_intro.ivf" and "intro.ivf" gives "_intro.ivf"; either kind
    // of slash counts.
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, nameStart) + "_" + path.substr(nameStart);
}

void VP8VideoImage::Open(const std::string& path)
{
    mFilePath = path;
    VP8Stream* source = nullptr;
    if (IsAlphaOnly()) {
        // The new streams are built before the old ones are deleted, so a throw leaves the
        // previous streams in place.
        std::unique_ptr<VP8Stream> alpha(new VP8Stream(path));
        delete mColorStream;
        mColorStream = nullptr;
        delete mAlphaStream;
        mAlphaStream = alpha.release();
        source = mAlphaStream;
    } else {
        std::unique_ptr<VP8Stream> colour(new VP8Stream(path));
        const std::string companion = CompanionPath(path);
        std::unique_ptr<VP8Stream> alpha;
        if (pak_file_exists(companion.c_str())) {
            alpha.reset(new VP8Stream(companion));
            if (alpha->GetWidth() != colour->GetWidth() || alpha->GetHeight() != colour->GetHeight()) {
                velto::log_line(velto::message_log, "VP8 video ")
                    << companion << ": alpha video of " << alpha->GetWidth() << "x" << alpha->GetHeight()
                    << " does not match " << colour->GetWidth() << "x" << colour->GetHeight() << " and is ignored"
                    << std::endl;
                alpha.reset();
            }
        }
        delete mColorStream;
        mColorStream = colour.release();
        delete mAlphaStream;
        mAlphaStream = alpha.release();
        source = mColorStream;
    }
    if (mAlphaStream)
        mAlphaStream->SetAlphaMode(true);
    mVideoWidth = source->GetWidth();
    mVideoHeight = source->GetHeight();
    mDuration = source->GetDuration();
    mFrameDuration = source->GetFrameDuration();
    mDecodedFrames = 0;
    Create(mVideoWidth, mVideoHeight);
    // Opaque white sits under the first frame; an alpha-only image keeps this white and only its
    // alpha changes.
    FillRect(Rect(0, 0, mWidth, mHeight), Color(255, 255, 255, 255), DRAWMODE_NORMAL);
    // -1 never equals mDecodedFrames, so the next DoUpdate copies the first frame.
    mShownFrame = -1;
}

void VP8VideoImage::Close()
{
    // The stream objects remain: a closed stream reads and copies nothing, and the zero frame
    // duration stops DoUpdate.
    if (mColorStream)
        mColorStream->Close();
    if (mAlphaStream)
        mAlphaStream->Close();
    mDecodedFrames = 0;
    mFrameDuration = 0.0f;
}

bool VP8VideoImage::Reopen()
{
    Close();
    try {
        Open(mFilePath);
        return true;
    } catch (const std::exception& error) {
        velto::log_line(velto::message_log, "VP8 video ") << error.what() << std::endl;
        delete mAlphaStream;
        mAlphaStream = nullptr;
        delete mColorStream;
        mColorStream = nullptr;
        return false;
    }
}

bool VP8VideoImage::ReadFrames()
{
    bool read = true;
    if (mColorStream)
        read = mColorStream->ReadFrame() && read;
    if (mAlphaStream)
        read = mAlphaStream->ReadFrame() && read;
    return read;
}

void VP8VideoImage::DoUpdate()
{
    velto::ProfileScope scope("VP8VideoImage::do_update");
    // Closed, or never opened: nothing to decode (and no frame duration to step by).
    if ((!mColorStream && !mAlphaStream) || mFrameDuration <= 0.0f)
        return;
    bool restarted = false;
    // Frame n starts at n * mFrameDuration. With 0.04 s frames at video time 0.1, frames 0, 1 and
    // 2 are decoded. Only frame 2, which ends at 0.12, past that time, is timed into
    // video_decode_time, and mDecodedFrames ends at 3.
    while (static_cast<float>(mDecodedFrames) * mFrameDuration <= mVideoTime) {
        bool read;
        if (static_cast<float>(mDecodedFrames + 1) * mFrameDuration < mVideoTime) {
            read = ReadFrames();  // passed over: decoded, not shown
        } else {
            const std::int64_t start = platform::performance_counter();
            read = ReadFrames();
            const std::int64_t ticks = platform::performance_counter() - start;
            video_decode_time += static_cast<int>(ticks * 1000 / platform::performance_counter_frequency);
        }
        if (read) {
            ++mDecodedFrames;
            continue;
        }
        if (mPlayMode == PlayOnce) {
            mPlayMode = Ended;
            break;
        }
        // Only one reopen is allowed per call, so a file that yields no frame cannot loop forever.
        if (mPlayMode == Loop && !restarted) {
            restarted = true;
            if (!Reopen())
                return;
            mVideoTime = 0.0f;
            // Update's next step then counts from this moment.
            mLastClock = mTime;
            continue;
        }
        break;
    }
    if (mDecodedFrames != mShownFrame) {
        if (mColorStream)
            mColorStream->CopyToImage(this);
        if (mAlphaStream)
            mAlphaStream->CopyToImage(this);
        mShownFrame = mDecodedFrames;
    }
}

void VP8VideoImage::TimeChanged(float previousTime)
{
    if (!mColorStream && !mAlphaStream)
        return;
    const float oldVideoTime = mVideoTime;
    mVideoTime += mTime - previousTime;
    if (mVideoTime < 0.0f) {
        if (!Reopen())
            return;
        mVideoTime = mTime;
        mLastClock = 0.0f;
    } else if (mVideoTime < oldVideoTime) {
        // The clock went back: decode again from the first frame.
        if (!Reopen())
            return;
        // Reopen reset mDecodedFrames to 0, so DoUpdate decodes forward from frame 0 to the
        // smaller time. For example, a video at 2.0 s whose owner sets the time from 2.0 to 1.5
        // reopens and decodes up to 1.5.
        mLastClock = mTime;
    }
    DoUpdate();
}

void VP8VideoImage::Update()
{
    mVideoTime += mTime - mLastClock;
    DoUpdate();
    // This is recorded after the update, so the next Update advances by exactly the time between
    // the two calls.
    mLastClock = mTime;
}

}  // namespace Kit
