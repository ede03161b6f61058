#pragma once
// The owner of every open clip and of the worker threads that decode them. Each worker turn
// takes the clip with the fewest ready frames (a paused clip counts half its queue more), so
// playing clips are served first. The player reads no audio: sound streams of a file are dropped.
#include "theora/theora_mutex.h"

#include <atomic>
#include <string>
#include <vector>

class TheoraDataSource;
class TheoraVideoClip;
class TheoraWorkerThread;

class TheoraVideoManager {
public:
    explicit TheoraVideoManager(int worker_count = 1);
    virtual ~TheoraVideoManager();
    TheoraVideoManager(const TheoraVideoManager&) = delete;
    TheoraVideoManager& operator=(const TheoraVideoManager&) = delete;

    // A precached count of 0 takes the default queue size. Throws what the clip throws.
    TheoraVideoClip* create_clip(TheoraDataSource* source, int output_mode, int precached_frames = 0,
                                 bool pow2_stride = false);
    // Waits for the worker decoding the clip, if any, then destroys it.
    void destroy_clip(TheoraVideoClip* clip);
    // The clip a worker should decode next, now assigned to it; null when none is free.
    TheoraVideoClip* request_work(TheoraWorkerThread* worker);
    void log(const std::string& line);

    int get_default_precached_frames() const { return default_precached_frames_; }
    int get_clip_count();
    static std::string version_text();

private:
    std::vector<TheoraWorkerThread*> workers_;
    std::vector<TheoraVideoClip*> clips_;
    int default_precached_frames_ = 16;
    TheoraMutex lock_;  // guards the clips and every assignment of a worker
};

// The process-wide manager, set by the manager's constructor.
extern std::atomic<TheoraVideoManager*> theora_video_manager;
