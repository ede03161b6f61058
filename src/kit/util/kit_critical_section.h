/*
 * Creates the platform section with the object and deletes it with it. AutoCrit enters on
 * construction and leaves on destruction, so any exit from its scope releases the lock.
 */
#pragma once
// The framework's critical section: one recursive platform section, entered through a guard.
//   Kit::AutoCrit lock(mCritSect);
#include "platform/sync.h"

namespace Kit {

class KitCriticalSection {
public:
    KitCriticalSection() { InitializeCriticalSection(&mCriticalSection); }
    ~KitCriticalSection() { DeleteCriticalSection(&mCriticalSection); }
    KitCriticalSection(const KitCriticalSection&) = delete;
    KitCriticalSection& operator=(const KitCriticalSection&) = delete;

    CRITICAL_SECTION mCriticalSection;
};

class AutoCrit {
public:
    explicit AutoCrit(KitCriticalSection& section) : mSection(section.mCriticalSection)
    {
        EnterCriticalSection(&mSection);
    }
    ~AutoCrit() { LeaveCriticalSection(&mSection); }
    AutoCrit(const AutoCrit&) = delete;
    AutoCrit& operator=(const AutoCrit&) = delete;

private:
    // The guard holds a reference, so the section must outlive it.
    CRITICAL_SECTION& mSection;
};

}  // namespace Kit
