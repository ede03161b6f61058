#pragma once
// The fixed set of frames of a clip in queue order. Frames never leave it: a shown or dropped
// frame is reset and moved to the back. Every operation holds the queue's lock, which callers
// may also hold across several operations (the lock is re-entrant).
#include "theora/theora_mutex.h"

#include <list>

class TheoraVideoClip;
class TheoraVideoFrame;

class TheoraFrameQueue {
public:
    TheoraFrameQueue(int size, TheoraVideoClip* clip);
    ~TheoraFrameQueue();
    TheoraFrameQueue(const TheoraFrameQueue&) = delete;
    TheoraFrameQueue& operator=(const TheoraFrameQueue&) = delete;

    // Deletes every frame and makes n new ones for the clip's current output mode.
    void set_size(int n);
    int get_size();
    // The first frame when it is ready, else null.
    TheoraVideoFrame* front();
    // The first frame not in use, now in use and not ready; null when all are in use.
    TheoraVideoFrame* request_empty_frame();
    int ready_count();
    // Resets the first frame and moves it to the back.
    void pop();
    // Resets every frame.
    void clear();
    TheoraMutex& get_mutex() { return mutex_; }

private:
    void delete_frames();

    std::list<TheoraVideoFrame*> frames_;
    TheoraVideoClip* clip_;
    TheoraMutex mutex_;
};
