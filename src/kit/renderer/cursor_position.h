#pragma once
// The position of the drawn cursor, written by the cursor thread and read by the thread that
// presents. Both coordinates travel in one atomic word, so a reader never sees x of one position
// with y of another.
#include <atomic>
#include <cstdint>

namespace Kit {

class CursorPosition {
public:
    void Set(int x, int y)
    {
        mPacked.store((static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y),
                      std::memory_order_release);
    }
    void Get(int& x, int& y) const
    {
        const std::uint64_t v = mPacked.load(std::memory_order_acquire);
        x = static_cast<int>(static_cast<std::uint32_t>(v >> 32));
        y = static_cast<int>(static_cast<std::uint32_t>(v));
    }

private:
    std::atomic<std::uint64_t> mPacked{0};
};

}  // namespace Kit
