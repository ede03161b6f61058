#pragma once
// The clock of one clip: the main thread moves it, the worker reads it to drop late frames.
#include <atomic>

class TheoraTimer {
public:
    virtual ~TheoraTimer() = default;
    virtual float get_time() { return time_; }
    // Advances whether paused or not: callers check.
    virtual void update(float elapsed) { time_ = time_ + speed_ * elapsed; }
    virtual void pause() { paused_ = true; }
    virtual void play() { paused_ = false; }
    virtual bool is_paused() { return paused_; }
    virtual void set_speed(float speed) { speed_ = speed; }
    virtual float get_speed() { return speed_; }
    virtual void seek(float time) { time_ = time; }

private:
    std::atomic<float> time_{0.0f};
    std::atomic<float> speed_{1.0f};
    std::atomic<bool> paused_{false};
};
