#pragma once
// The player's lock: re-entrant for the thread that holds it.
#include <mutex>

class TheoraMutex {
public:
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }

    // Holds the mutex for its lifetime.
    class ScopeLock {
    public:
        explicit ScopeLock(TheoraMutex& mutex) : mutex_(mutex) { mutex_.lock(); }
        ~ScopeLock() { mutex_.unlock(); }
        ScopeLock(const ScopeLock&) = delete;
        ScopeLock& operator=(const ScopeLock&) = delete;

    private:
        TheoraMutex& mutex_;
    };

private:
    std::recursive_mutex mutex_;
};
