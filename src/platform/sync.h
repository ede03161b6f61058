#pragma once
// Critical sections: recursive mutexes taken through scoped guards. The same thread may enter
// a section it already holds; it must leave it as many times.
#include <mutex>

namespace platform {

class CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void enter() { mutex_.lock(); }
    bool try_enter() { return mutex_.try_lock(); }
    void leave() { mutex_.unlock(); }

    // BasicLockable, so std::lock_guard and std::unique_lock work too.
    void lock() { enter(); }
    void unlock() { leave(); }
    bool try_lock() { return try_enter(); }

private:
    std::recursive_mutex mutex_;
};

// Holds a critical section for the guard's lifetime.
class CriticalSectionGuard {
public:
    explicit CriticalSectionGuard(CriticalSection& section) : section_(section) { section_.enter(); }
    ~CriticalSectionGuard() { section_.leave(); }
    CriticalSectionGuard(const CriticalSectionGuard&) = delete;
    CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

private:
    CriticalSection& section_;
};

}  // namespace platform

// The Windows-shaped form. Initialize before use, Delete when done.
struct CRITICAL_SECTION {
    platform::CriticalSection* section = nullptr;
};

inline void InitializeCriticalSection(CRITICAL_SECTION* cs) { cs->section = new platform::CriticalSection; }
inline void DeleteCriticalSection(CRITICAL_SECTION* cs)
{
    delete cs->section;
    cs->section = nullptr;
}
inline void EnterCriticalSection(CRITICAL_SECTION* cs) { cs->section->enter(); }
inline int TryEnterCriticalSection(CRITICAL_SECTION* cs) { return cs->section->try_enter() ? 1 : 0; }
inline void LeaveCriticalSection(CRITICAL_SECTION* cs) { cs->section->leave(); }
