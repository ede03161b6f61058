/*
 * Plays a Theora clip into an image. A data source reads the video through the pak file functions,
 * and the clip decodes it into its frame queue. Each time change then gives the clip the elapsed
 * delta, or seeks, or reopens the file, and copies the next decoded frame into the image's pixels.
 * Open has to come first; Update, TimeChanged and Control return early while no clip or manager is
 * set.
 */
#include "kit/video/theora_video_image.h"

#include "kit/graphics/image.h"
#include "theora/theora_exception.h"
#include "theora/theora_frame.h"
#include "theora/theora_frame_queue.h"
#include "theora/theora_video_clip.h"
#include "theora/theora_video_manager.h"
#include "velto/log/log.h"

#include <cstring>

namespace Kit {

// A missing file throws a std::string, which the reopen in TimeChanged catches and logs.
PakTheoraFileDataSource::PakTheoraFileDataSource(const std::string& path) : mName(path)
{
    mFile = pak_fopen(path.c_str(), "rb");
    if (!mFile)
        throw std::string("Can't open video file: ") + path;
    pak_fseek(mFile, 0, 2);
    mSize = pak_ftell(mFile);
    pak_fseek(mFile, 0, 0);
}

PakTheoraFileDataSource::~PakTheoraFileDataSource() { pak_fclose(mFile); }

int PakTheoraFileDataSource::read(void* buffer, int count) { return pak_fread(buffer, 1, count, mFile); }

void PakTheoraFileDataSource::seek(int position) { pak_fseek(mFile, position, 0); }

int PakTheoraFileDataSource::tell() { return pak_ftell(mFile); }

TheoraVideoImage::~TheoraVideoImage() { Close(); }

float TheoraVideoImage::GetDuration() { return mClip ? mClip->get_duration() : 0.0f; }

void TheoraVideoImage::Open(const std::string& path)
{
    // Close runs first, so a reopen destroys the old clip and its source before a new one is made.
    Close();
    mPath = path;
    mFilePath = path;
    mStarted = false;
    mAppliedTime = 0.0f;
    if (TheoraVideoManager* shared = theora_video_manager)
        mManager = shared;
    else if (!mManager)
        mManager = new TheoraVideoManager(1);  // the process's one, kept to the end
    // The source stays in the unique_ptr until the clip exists, so it is freed if creation fails
    // or throws; after that, mSource owns it.
    std::unique_ptr<PakTheoraFileDataSource> source(new PakTheoraFileDataSource(path));
    mClip = mManager->create_clip(source.get(), TH_BGRX, 0, false);
    if (!mClip)
        return;
    mSource = std::move(source);
    if (mPlayMode == Loop)
        mClip->set_auto_restart(true);
    // The image takes the clip's frame size, which CopyPicture relies on when it copies width
    // times height times 4 bytes.
    Create(mClip->get_width(), mClip->get_height());
}

void TheoraVideoImage::Close()
{
    // The clip was given a raw pointer to the source, so the clip is destroyed before the source
    // is reset.
    if (mClip && mManager)
        mManager->destroy_clip(mClip);
    mClip = nullptr;
    mManager = nullptr;
    mSource.reset();
}

float TheoraVideoImage::SeekThreshold() const
{
    // The forward span beyond which TimeChanged seeks instead of decoding through. At 30000/1001
    // frames per second with 8 queued frames it is 8 * 1001 / 30000, about 0.27; with a
    // denominator of 1, numerator 25 and 8 frames it is 25 * 8 / 1000 = 0.2.
    const int numerator = mClip->fps_numerator();
    const int denominator = mClip->fps_denominator();
    const int frames = mClip->get_frame_queue()->get_size();
    // The frame-rate numerator stands for frames per second only over a denominator of 1.
    if (denominator != 1 && numerator > 0 && denominator > 0)
        return static_cast<float>(frames) * static_cast<float>(denominator) / static_cast<float>(numerator);
    return static_cast<float>(numerator) * static_cast<float>(frames) / 1000.0f;
}

bool TheoraVideoImage::ReadyToPlay()
{
    if (!mStarted) {
        // A clip with fewer frames than half the queue starts once they are all decoded.
        if (static_cast<float>(mClip->ready_frame_count()) < static_cast<float>(mClip->queue_size()) * 0.5f &&
            !mClip->is_end_of_stream())
            return false;
        // Once started, playback never waits again, even if the queue empties.
        mStarted = true;
    }
    return true;
}

void TheoraVideoImage::TimeChanged(float)
{
    if (!mClip || !mManager || !ReadyToPlay())
        return;
    const float t = GetTime();
    if (t == mAppliedTime)
        return;
    // Forward: a jump larger than the threshold seeks first, and then the clip decodes the delta.
    if (t > mAppliedTime) {
        if (t - mAppliedTime > SeekThreshold())
            mClip->seek(t);
        mClip->update(t - mAppliedTime);
        mAppliedTime = t;
    } else {
        // Backward: a time at or below 0.01 reopens the file, which resets mAppliedTime and
        // mStarted; any other time is a plain seek with no time advance.
        if (t <= 0.01f) {
            // Back to the start: the file is opened afresh.
            try {
                Open(mPath);
            } catch (const std::string& error) {
                velto::log_line(velto::message_log, "Theora video ") << error << std::endl;
            } catch (const std::exception& error) {
                velto::log_line(velto::message_log, "Theora video ") << error.what() << std::endl;
            }
            if (!mClip)
                return;
        }
        mClip->seek(t);
        mAppliedTime = t;
        mClip->update(0.0f);
    }
    CopyPicture();
}

void TheoraVideoImage::CopyPicture()
{
    // Set on every copy, so the frame layout follows the image's alpha-only flag; both modes copy
    // 4 bytes per pixel.
    mClip->set_output_mode(IsAlphaOnly() ? TH_XRGB : TH_BGRX);
    // The queue stays locked while the frame is copied: a seek on the worker resets frames.
    TheoraMutex::ScopeLock queueLock(mClip->get_frame_queue()->get_mutex());
    TheoraVideoFrame* frame = mClip->get_next_frame();
    if (!frame)
        return;
    {
        // The image lock is scoped so that it is released before the frame is popped from the
        // queue.
        Image::Lock lock(this, Rect(0, 0, mWidth, mHeight), Image::Lock::Mode_Write);
        if (lock.mBits)
            std::memcpy(lock.mBits, frame->get_buffer(), static_cast<std::size_t>(mWidth) * mHeight * 4);
    }
    mClip->pop_frame();
}

void TheoraVideoImage::Update()
{
    if (!mClip || !mManager || !ReadyToPlay())
        return;
    // Only a changed time reaches TimeChanged, which ignores its argument and reads GetTime
    // itself.
    if (GetTime() != mAppliedTime)
        TimeChanged(GetTime());
}

void TheoraVideoImage::Control(int command)
{
    if (!mClip || !mManager)
        return;
    switch (command) {
    case Command_Stop:
        mClip->stop();
        break;
    case Command_PlayOnce:
        // Auto restart is set before play, so both play commands override the loop setting chosen
        // at Open.
        mClip->set_auto_restart(false);
        mClip->play();
        break;
    case Command_Pause:
        mClip->pause();
        break;
    case Command_PlayLooping:
        mClip->set_auto_restart(true);
        mClip->play();
        break;
    default:
        break;
    }
}

}  // namespace Kit
