#pragma once
// A group: a name for the set of resources requested while it was current, with the time after
// its screen was enabled at which each was first requested. Any thread may add to a group; its
// own critical section guards the descriptors and the request times.
#include "platform/sync.h"
#include "resources/resource.h"
#include "velto/time/stopwatch.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace velto::resources {

class Group {
public:
    // The request time of an id never requested in the group: one hour.
    static constexpr std::uint64_t unknown_request_time = 3600000;

    // The stopwatch stands paused at 0 until the group's screen is enabled; it reads the clock
    // given (the performance counter when null), which must outlive the group.
    explicit Group(const std::string& name, const TickSource* clock = nullptr);
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    const std::string& name() const { return name_; }

    // The descriptor enters the set (one already there under its id is kept) and the request time
    // of its id becomes the stopwatch's time when none is recorded or when that is earlier.
    void add_resource(const std::string& type, const std::string& file, const std::string& options);
    void add_resource(const ResourceDesc& desc);
    // Empties the set; the request times stay.
    void clear_resources();
    // Sets the stopwatch to 0 and lets it run.
    void restart_stopwatch();
    // The recorded request time of the id, or unknown_request_time.
    std::uint64_t request_time(const std::string& id) const;

    // Copies taken under the group's lock; the descriptors in id order.
    std::vector<ResourceDesc> resources() const;
    std::size_t resource_count() const;
    std::map<std::string, std::uint64_t> request_times() const;

    // For reading a stored group: inserts a descriptor without recording a request (false when its
    // id is there already), and replaces the request times.
    bool insert_resource(const ResourceDesc& desc);
    void set_request_times(std::map<std::string, std::uint64_t> times);

private:
    std::string name_;
    mutable platform::CriticalSection lock_;
    std::set<ResourceDesc, ResourceDescLess> resources_;
    std::map<std::string, std::uint64_t> request_times_;
    Stopwatch stopwatch_;
};

}  // namespace velto::resources
