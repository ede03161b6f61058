/*
 * start() runs execute on a std::thread, and join() clears running_ and then waits for the thread.
 * The worker loop takes one clip at a time from the manager, performs any pending seek, decodes
 * one frame and then releases the clip.
 */
#include "theora/theora_thread.h"

#include "theora/theora_video_clip.h"
#include "theora/theora_video_manager.h"

#include <chrono>

TheoraThread::~TheoraThread()
{
    if (thread_.joinable())
        join();
}

void TheoraThread::start()
{
    running_ = true;
    // running_ is set before the thread exists, so the loop in execute does not end at once.
    thread_ = std::thread([this] { execute(); });
}

void TheoraThread::join()
{
    running_ = false;
    if (thread_.joinable())
        thread_.join();
}

void TheoraWorkerThread::execute()
{
    using std::chrono::milliseconds;
    while (running_) {
        TheoraVideoClip* clip = manager_->request_work(this);
        clip_ = clip;
        if (clip) {
            if (clip->get_seek_time() >= 0.0f)
                clip->do_seek();
            clip->decode_next_frame();
            clip_ = nullptr;
            // Cleared only after decoding ends, because the clip's destructor and set_output_mode
            // wait until this is null.
            clip->set_assigned_worker(nullptr);
            std::this_thread::sleep_for(milliseconds(1));
        } else {
            // Idle: look again soon, but wake for join.
            for (int i = 0; i < 25 && running_; ++i)
                std::this_thread::sleep_for(milliseconds(10));
        }
    }
}
