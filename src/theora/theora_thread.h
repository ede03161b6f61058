#pragma once
// The player's threads: a thread runs execute() from start() until join() clears running.
#include <atomic>
#include <thread>

class TheoraVideoClip;
class TheoraVideoManager;

class TheoraThread {
public:
    TheoraThread() = default;
    virtual ~TheoraThread();
    TheoraThread(const TheoraThread&) = delete;
    TheoraThread& operator=(const TheoraThread&) = delete;

    virtual void execute() = 0;
    void start();
    void join();
    bool is_running() const { return running_; }

protected:
    std::thread thread_;
    std::atomic<bool> running_{false};
};

// Repeatedly asks the manager for the clip that most needs a frame and decodes one frame of it.
class TheoraWorkerThread : public TheoraThread {
public:
    explicit TheoraWorkerThread(TheoraVideoManager* manager) : manager_(manager) {}
    void execute() override;
    TheoraVideoClip* get_clip() const { return clip_; }

private:
    TheoraVideoManager* manager_;
    std::atomic<TheoraVideoClip*> clip_{nullptr};
};
