/*
 * Owns a clip's frames as a list. The worker takes a free frame with request_empty_frame and
 * converts into it. The player reads front() and then pop()s it, which resets the frame and moves
 * it to the back, ready for reuse.
 */
#include "theora/theora_frame_queue.h"

#include "theora/theora_frame.h"

TheoraFrameQueue::TheoraFrameQueue(int size, TheoraVideoClip* clip) : clip_(clip) { set_size(size); }

TheoraFrameQueue::~TheoraFrameQueue() { delete_frames(); }

void TheoraFrameQueue::delete_frames()
{
    for (TheoraVideoFrame* frame : frames_)
        delete frame;
    frames_.clear();
}

void TheoraFrameQueue::set_size(int n)
{
    TheoraMutex::ScopeLock lock(mutex_);
    // The new frames take the clip's current output mode and stride, so this is how a mode change
    // reallocates the buffers. Any frame pointer handed out earlier no longer refers to a live
    // frame.
    delete_frames();
    for (int i = 0; i < n; ++i)
        frames_.push_back(new TheoraVideoFrame(clip_));
}

int TheoraFrameQueue::get_size()
{
    TheoraMutex::ScopeLock lock(mutex_);
    return static_cast<int>(frames_.size());
}

TheoraVideoFrame* TheoraFrameQueue::front()
{
    TheoraMutex::ScopeLock lock(mutex_);
    // Only the head of the list counts: a ready frame further back is not returned while the head
    // is not ready.
    if (frames_.empty() || !frames_.front()->is_ready())
        return nullptr;
    return frames_.front();
}

TheoraVideoFrame* TheoraFrameQueue::request_empty_frame()
{
    TheoraMutex::ScopeLock lock(mutex_);
    for (TheoraVideoFrame* frame : frames_)
        if (!frame->is_in_use()) {
            // A reused frame starts out not ready and stays so until convert() runs on it.
            frame->reset();
            frame->set_in_use(true);
            return frame;
        }
    return nullptr;
}

int TheoraFrameQueue::ready_count()
{
    TheoraMutex::ScopeLock lock(mutex_);
    int count = 0;
    for (TheoraVideoFrame* frame : frames_)
        if (frame->is_ready())
            ++count;
    return count;
}

void TheoraFrameQueue::pop()
{
    TheoraMutex::ScopeLock lock(mutex_);
    if (frames_.empty())
        return;
    TheoraVideoFrame* first = frames_.front();
    first->reset();
    frames_.pop_front();
    frames_.push_back(first);
}

void TheoraFrameQueue::clear()
{
    TheoraMutex::ScopeLock lock(mutex_);
    // Frames keep their place in the list, and none is freed.
    for (TheoraVideoFrame* frame : frames_)
        frame->reset();
}
