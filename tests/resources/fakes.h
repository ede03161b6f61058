#pragma once
// Test doubles of the resource layer: a clock moved by hand, resources of a given size whose
// in-use state and content the test sets, and a loader that records what it built and can block
// inside a load until the test lets it go.
#include "resources/group_resource_manager.h"
#include "velto/files/paths.h"
#include "velto/time/stopwatch.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace resources_test {

using velto::resources::GroupResourceManager;
using velto::resources::Resource;
using velto::resources::ResourceDesc;

constexpr std::uint32_t MiB = 1024 * 1024;

class FakeClock : public velto::TickSource {
public:
    std::int64_t now() const override { return ticks_.load(); }
    void advance_ms(std::int64_t ms) { ticks_ += ms * velto::performance_frequency() / 1000; }

private:
    std::atomic<std::int64_t> ticks_{1000000};
};

class FakeResource : public Resource {
public:
    FakeResource(const std::string& path, const std::string& options, std::uint32_t size, bool empty)
        : Resource(path, options), size_(size), empty_(empty)
    {}
    std::uint32_t get_size() const override { return size_; }
    bool is_empty() const override { return empty_; }
    bool is_in_use() const override { return in_use.load(); }
    void check_file_changed() override
    {
        ++checks;
        if (on_check)
            on_check();
    }

    std::atomic<bool> in_use{false};
    std::atomic<int> checks{0};
    std::function<void()> on_check;

private:
    std::uint32_t size_;
    bool empty_;
};

// Builds FakeResources. A file named in `empty_files` loads empty; sizes default to 1 byte.
class FakeLoader : public velto::resources::ResourceLoader {
public:
    boost::shared_ptr<Resource> load(const std::string& path, const std::string& options) override
    {
        std::function<void(const std::string&)> hook;
        std::uint32_t size = 1;
        bool empty = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            loads_.push_back(path);
            hook = on_load;
            if (const auto it = sizes.find(path); it != sizes.end())
                size = it->second;
            empty = empty_files.count(path) != 0;
        }
        if (hook)
            hook(path);
        return boost::make_shared<FakeResource>(path, options, size, empty);
    }

    std::vector<std::string> loads() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return loads_;
    }

    // Set before loads start (or under the test's own ordering).
    std::map<std::string, std::uint32_t> sizes;
    std::set<std::string> empty_files;
    std::function<void(const std::string&)> on_load;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> loads_;
};

// A gate a loader waits at until the test opens it; the test can wait until someone arrived.
class Gate {
public:
    void arrive_and_wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    bool wait_for_arrivals(int count, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return arrived_ >= count; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
    bool open_ = false;
};

// Polls a condition that background threads make true, every millisecond up to the limit.
inline bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline std::string id_of(const std::string& file) { return velto::resources::make_resource_id("t", file, ""); }

}  // namespace resources_test
