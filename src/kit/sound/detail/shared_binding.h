#pragma once
// One library binding shared by the process: made by the first acquirer, destroyed by the last
// release.
#include <mutex>

namespace Kit {

template <class Binding>
class SharedBinding {
public:
    static Binding* Acquire()
    {
        std::lock_guard<std::mutex> guard(sMutex);
        ++sReferences;
        if (!sBinding)
            sBinding = new Binding();
        return sBinding;
    }

    static void Release()
    {
        std::lock_guard<std::mutex> guard(sMutex);
        if (--sReferences <= 0) {
            delete sBinding;
            sBinding = nullptr;
            sReferences = 0;
        }
    }

private:
    static inline std::mutex sMutex;
    static inline Binding* sBinding = nullptr;
    static inline int sReferences = 0;
};

}  // namespace Kit
