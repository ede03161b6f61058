/*
 * Keeps a group's descriptors and each id's earliest request time under the group's critical
 * section. The stopwatch, built paused at 0, stamps each add_resource with the time since
 * restart_stopwatch, so requests made before the screen is enabled record 0. Every accessor
 * returns a copy, so callers iterate without holding the lock.
 */
#include "resources/group.h"

#include <algorithm>
#include <mutex>

namespace velto::resources {

using Lock = std::lock_guard<platform::CriticalSection>;

Group::Group(const std::string& name, const TickSource* clock) : name_(name), stopwatch_(clock)
{
    // Restarting and then pausing leaves the stopwatch reading 0 until restart_stopwatch resumes
    // it.
    stopwatch_.restart(0);
    stopwatch_.pause();
}

void Group::add_resource(const std::string& type, const std::string& file, const std::string& options)
{
    add_resource(ResourceDesc(type, file, options));
}

void Group::add_resource(const ResourceDesc& desc)
{
    Lock lock(lock_);
    // A negative reading is clamped to 0 before the unsigned cast. The earliest time wins: an id
    // stored at 5000 by set_request_times and requested now at 800 keeps 800, while a later
    // request at 900 leaves it at 800.
    const std::uint64_t t = static_cast<std::uint64_t>(std::max<std::int64_t>(stopwatch_.elapsed_ms(), 0));
    const auto time = request_times_.find(desc.id);
    if (time == request_times_.end())
        request_times_.emplace(desc.id, t);
    else if (t < time->second)
        time->second = t;
    // A descriptor already in the set under the same key is kept unchanged, so a repeated request
    // alters only its time.
    if (resources_.find(desc) == resources_.end())
        resources_.insert(desc);
}

void Group::clear_resources()
{
    Lock lock(lock_);
    resources_.clear();
}

void Group::restart_stopwatch()
{
    Lock lock(lock_);
    stopwatch_.restart(0);
    stopwatch_.resume();
}

std::uint64_t Group::request_time(const std::string& id) const
{
    Lock lock(lock_);
    const auto it = request_times_.find(id);
    return it == request_times_.end() ? unknown_request_time : it->second;
}

std::vector<ResourceDesc> Group::resources() const
{
    Lock lock(lock_);
    return std::vector<ResourceDesc>(resources_.begin(), resources_.end());
}

std::size_t Group::resource_count() const
{
    Lock lock(lock_);
    return resources_.size();
}

std::map<std::string, std::uint64_t> Group::request_times() const
{
    Lock lock(lock_);
    return request_times_;
}

bool Group::insert_resource(const ResourceDesc& desc)
{
    Lock lock(lock_);
    return resources_.insert(desc).second;
}

void Group::set_request_times(std::map<std::string, std::uint64_t> times)
{
    Lock lock(lock_);
    request_times_ = std::move(times);
}

}  // namespace velto::resources
