/*
 * Keeps the open clips and the worker threads that decode them. The constructor makes itself the
 * process-wide manager, builds the conversion tables and starts the workers. create_clip hands
 * each clip lock_ as its assignment lock, so picking a worker, changing a clip's output mode and
 * destroying a clip never overlap. Workers call request_work to be given a clip, and destroy_clip
 * waits until no worker holds the clip before deleting it.
 */
#include "theora/theora_video_manager.h"

#include "theora/theora_data_source.h"
#include "theora/theora_frame.h"
#include "theora/theora_log.h"
#include "theora/theora_thread.h"
#include "theora/theora_video_clip.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

std::atomic<TheoraVideoManager*> theora_video_manager{nullptr};

std::string TheoraVideoManager::version_text()
{
    char text[32];
    std::snprintf(text, sizeof(text), "%d.%d RC%d", 1, 0, 2);
    return text;
}

TheoraVideoManager::TheoraVideoManager(int worker_count)
{
    theora_video_manager = this;
    log("Initializing Theora Playback Library (" + version_text() + ")");
    theora_conversion_tables();
    for (int i = 0; i < worker_count; ++i) {
        TheoraWorkerThread* worker = new TheoraWorkerThread(this);
        workers_.push_back(worker);
        worker->start();
    }
}

TheoraVideoManager::~TheoraVideoManager()
{
    // Workers are joined before any clip is deleted, so no worker can still be decoding a clip
    // that is freed here.
    for (TheoraWorkerThread* worker : workers_) {
        worker->join();
        delete worker;
    }
    workers_.clear();
    for (TheoraVideoClip* clip : clips_)
        delete clip;
    clips_.clear();
    // A manager that goes away is no longer the process's one.
    TheoraVideoManager* self = this;
    theora_video_manager.compare_exchange_strong(self, nullptr);
}

void TheoraVideoManager::log(const std::string& line) { theora_log(line); }

int TheoraVideoManager::get_clip_count()
{
    TheoraMutex::ScopeLock lock(lock_);
    return static_cast<int>(clips_.size());
}

TheoraVideoClip* TheoraVideoManager::create_clip(TheoraDataSource* source, int output_mode, int precached_frames,
                                                 bool pow2_stride)
{
    TheoraMutex::ScopeLock lock(lock_);
    // Zero means the manager's default: create_clip(source, mode) gets a queue of 16 frames.
    if (precached_frames == 0)
        precached_frames = default_precached_frames_;
    log("Creating video from data source: " + source->repr());
    TheoraVideoClip* clip = new TheoraVideoClip(source, output_mode, precached_frames, pow2_stride);
    clip->set_assignment_lock(&lock_);
    clips_.push_back(clip);
    return clip;
}

void TheoraVideoManager::destroy_clip(TheoraVideoClip* clip)
{
    if (!clip)
        return;
    log("Destroying video clip: " + clip->get_name());
    // While lock_ is held, request_work cannot give this clip to a worker again, so once the
    // assignment is clear it stays clear until the clip is deleted.
    TheoraMutex::ScopeLock lock(lock_);
    bool waited = false;
    while (clip->get_assigned_worker()) {
        if (!waited)
            log("Waiting for WorkerThread to finish decoding in order to destroy");
        waited = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (waited)
        log("WorkerThread done, destroying..");
    const auto at = std::find(clips_.begin(), clips_.end(), clip);
    if (at != clips_.end())
        clips_.erase(at);
    delete clip;
    log("Destroyed video.");
}

TheoraVideoClip* TheoraVideoManager::request_work(TheoraWorkerThread* worker)
{
    TheoraMutex::ScopeLock lock(lock_);
    TheoraVideoClip* best = nullptr;
    // The starting bound means a clip whose priority is 100000 or more is never chosen.
    float lowest = 100000.0f;
    for (TheoraVideoClip* clip : clips_) {
        // A clip with nothing to do (ended, or its queue full) would win every turn with its
        // few ready frames and starve the others.
        if (clip->is_busy() || !clip->has_work())
            continue;
        const float priority = clip->priority();
        // Strict comparison keeps the first clip on a tie: two clips at priority 3 go to the one
        // created earlier.
        if (priority < lowest) {
            lowest = priority;
            best = clip;
        }
    }
    // The worker is assigned under the same lock as the choice, so two workers asking at once
    // never get the same clip.
    if (best)
        best->set_assigned_worker(worker);
    return best;
}
