// The load report and the resource report of the group resource manager.
#include "resources/detail/manager_state.h"

#include <boost/core/demangle.hpp>

#include <typeinfo>

namespace velto::resources {

// Writes one log entry per group, named after the group, with one line per resource the group
// recorded; resources not in the cache are still listed, only without a memory size.
void GroupResourceManager::log_load_report()
{
    _Impl_& m = *impl_;
    for (const auto& [name, group] : m.groups) {
        // "#not_load#" records every request, so its entry would repeat the resources of all the
        // other groups.
        if (group == m.not_load_group)
            continue;
        LogEntry entry = log_line(message_log, group->name());
        for (const ResourceDesc& desc : group->resources()) {
            const boost::shared_ptr<Resource> resource = get_loaded(desc.id);
            // A resource cached empty (its load failed) is left out; an uncached one is still
            // listed.
            if (resource && resource->is_empty())
                continue;
            std::uint64_t expected = 0;
            {
                // expected_time_or_one is read under urgent_lock, the lock load_step also holds
                // when it calls it.
                UniqueLock lock(m.urgent_lock);
                expected = m.expected_time_or_one(desc.id);
            }
            entry << "\n  " << desc.type << ": " << desc.file << ", delay:" << group->request_time(desc.id)
                  << ", load_time: " << expected;
            if (resource && resource->get_size() != 0)
                entry << ", mem: " << resource->get_size();
        }
        entry << std::endl;
    }
}

void GroupResourceManager::log_resources()
{
    _Impl_& m = *impl_;
    std::set<std::string> dependencies;
    {
        // The dependency ids are copied first, so the dependency lock and the cache lock are never
        // held together here.
        SharedLock lock(m.dependency_lock);
        dependencies = m.dependency_ids;
    }
    std::map<std::string, std::uint64_t> by_class;
    std::vector<std::string> held;
    {
        SharedLock lock(m.cache_lock);
        for (const auto& [id, resource] : m.loaded) {
            const std::uint32_t size = resource->get_size();
            // The per-class totals count every cached resource, dependencies and empty ones
            // included; the checks below only limit the "resources" lines.
            by_class[boost::core::demangle(typeid(*resource).name())] += size;
            if (dependencies.count(id) || resource->is_empty())
                continue;
            if (resource->is_in_use())
                held.push_back(resource->path() + " data still using, size: " + std::to_string(size));
            // The cache's own reference is one of the owners.
            if (resource.use_count() > 1)
                held.push_back(resource->path() + " ref counter: " + std::to_string(resource.use_count()) +
                               ", size: " + std::to_string(size));
        }
    }
    // The collected lines are written only after the cache lock is released.
    for (const std::string& line : held)
        message_log.begin_entry("resources") << line << std::endl;
    for (const auto& [name, size] : by_class)
        log_line(message_log, name) << ":" << size << std::endl;
}

}  // namespace velto::resources
