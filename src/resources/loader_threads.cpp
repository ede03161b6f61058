// The ruler and loader threads, the job queues and the memory rule.
#include "resources/detail/empty_resource.h"
#include "resources/detail/manager_state.h"
#include "velto/time/profile.h"

#include <boost/make_shared.hpp>
#include <boost/thread/thread.hpp>

#include <set>

namespace velto::resources {

namespace {

constexpr int ruler_poll_ms = 1;
constexpr int idle_loader_poll_ms = 10;

}  // namespace

bool GroupResourceManager::load_step()
{
    _Impl_& m = *impl_;
    const DWORD thread = GetCurrentThreadId();
    {
        UniqueLock lock(m.thread_state_lock);
        m.thread_states[thread].urgent = false;
    }
    LoadJob job;
    {
        ProfileScope scope("load_step.find_job");
        bool urgent = false;
        {
            UniqueLock lock(m.urgent_lock);
            if (!m.urgent_jobs.empty()) {
                job = std::move(m.urgent_jobs.front());
                m.urgent_jobs.pop_front();
                urgent = true;
                // Flagged before the urgent lock is let go, so the job is never out of sight of
                // are_urgent_jobs_done.
                {
                    UniqueLock state_lock(m.thread_state_lock);
                    m.thread_states[thread].urgent = true;
                }
                m.taken_urgent_time += m.expected_time_or_one(job.desc.id);
            }
        }
        if (!urgent) {
            UniqueLock lock(m.background_lock);
            if (m.background_jobs.empty())
                return false;
            job = std::move(m.background_jobs.front());
            m.background_jobs.pop_front();
        }
        if (is_loaded(job.desc.id))
            return false;
        if (is_loading(job.desc.id)) {
            if (urgent)
                m.mark_loader_urgent(job.desc.id);
            return false;
        }
    }
    ProfileScope scope("load_step.do_job");
    m.load_job(job.desc);
    return true;
}

void GroupResourceManager::ruler_pass()
{
    _Impl_& m = *impl_;
    m.rebuild_jobs_when_asked();
    const int changes = m.change_counter.load();
    if (changes != m.ruler_change_count) {
        m.ruler_change_count = changes;
        clean_memory();
    }
}

void GroupResourceManager::clean_memory()
{
    _Impl_& m = *impl_;
    MemoryInfo info;
    memory_info(info);
    std::int64_t total = static_cast<std::int64_t>(info.total);
    const std::int64_t in_use = static_cast<std::int64_t>(info.in_use);
    if (total == in_use || total <= memory_levels[0])
        return;

    // A resource belongs to the highest-priority request whose group holds it.
    std::vector<std::string> candidates[4];
    {
        ProfileScope scope("grm_ruler_func.prepare_clean");
        std::set<std::string> seen;
        for (const auto& [priority, group] : m.requests_by_priority()) {
            for (const ResourceDesc& desc : group->resources()) {
                if (seen.insert(desc.id).second && total > memory_levels[priority] && is_loaded(desc.id))
                    candidates[priority].push_back(desc.id);
            }
        }
    }
    ProfileScope scope("clean_memory");
    for (int priority = 0; priority < 4; ++priority) {
        for (const std::string& id : candidates[priority]) {
            if (total <= memory_levels[priority] || total == in_use)
                break;
            boost::shared_ptr<Resource> released;  // destroyed outside the lock
            UniqueLock lock(m.cache_lock);
            const auto it = m.loaded.find(id);
            if (it == m.loaded.end() || it->second.use_count() != 1 || it->second->is_in_use())
                continue;
            total -= it->second->get_size();
            released = std::move(it->second);
            m.loaded.erase(it);
            lock.unlock();
        }
        if (total == in_use)
            return;
    }
}

std::vector<std::pair<int, boost::shared_ptr<Group>>> GroupResourceManager::_Impl_::requests_by_priority() const
{
    SharedLock lock(requests_lock);
    return std::vector<std::pair<int, boost::shared_ptr<Group>>>(requests.rbegin(), requests.rend());
}

void GroupResourceManager::_Impl_::rebuild_jobs_when_asked()
{
    std::vector<std::pair<int, boost::shared_ptr<Group>>> by_priority;
    {
        UniqueLock lock(requests_lock);
        if (!rebuild)
            return;
        rebuild = false;
        by_priority.assign(requests.rbegin(), requests.rend());
    }
    ProfileScope scope("grm_ruler_func.rebuild_jobs");
    {
        UniqueLock lock(background_lock);
        background_jobs.clear();
    }
    // A resource shared by several groups is queued once, with its first group.
    std::set<std::string> seen;
    std::list<LoadJob> jobs;
    for (const auto& [priority, group] : by_priority) {
        if (priority == release_priority)
            continue;
        for (ResourceDesc& desc : group->resources()) {
            if (seen.insert(desc.id).second && !owner.is_loaded(desc.id) && !owner.is_loading(desc.id))
                jobs.push_back(LoadJob{std::move(desc), priority});
        }
    }
    UniqueLock lock(background_lock);
    background_jobs.splice(background_jobs.end(), jobs);
}

void GroupResourceManager::_Impl_::mark_loader_urgent(const std::string& id)
{
    SharedLock lock(loading_lock);
    const auto it = loading.find(id);
    // A load on the main thread ends before the main thread can ask whether urgent jobs are done.
    if (it == loading.end() || it->second == main_thread_id)
        return;
    UniqueLock state_lock(thread_state_lock);
    thread_states[it->second].urgent = true;
}

void GroupResourceManager::_Impl_::load_job(const ResourceDesc& desc)
{
    // A load is never abandoned: a stop request waits for its end.
    boost::this_thread::disable_interruption no_interruption;
    try {
        owner.load_resource(desc);
        return;
    } catch (const std::exception& e) {
        grm_error("cannot load ") << desc.id << ": " << e.what() << std::endl;
    } catch (...) {
        grm_error("cannot load ") << desc.id << ": unknown exception" << std::endl;
    }
    // Cached empty, so screens waiting for it finish; check_and_reload drops it again. Only then
    // the thread stops counting as busy with an urgent job.
    cache_resource(desc.id, boost::make_shared<detail::EmptyResource>(desc.file, desc.options));
    clear_urgent_flag();
}

namespace {

// Runs one pass of a thread's work; an exception other than the stop request is logged and the
// thread goes on.
template <class Pass>
bool guarded_pass(const char* thread, Pass&& pass)
{
    try {
        return pass();
    } catch (const boost::thread_interrupted&) {
        throw;
    } catch (const std::exception& e) {
        grm_error(thread) << ": " << e.what() << std::endl;
    }
    return false;
}

}  // namespace

void GroupResourceManager::_Impl_::ruler_thread_func()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    try {
        for (;;) {
            boost::this_thread::interruption_point();
            guarded_pass("ruler", [this] {
                owner.ruler_pass();
                return true;
            });
            boost::this_thread::sleep_for(boost::chrono::milliseconds(ruler_poll_ms));
        }
    } catch (const boost::thread_interrupted&) {
    }
}

void GroupResourceManager::_Impl_::loader_thread_func(int)
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    try {
        for (;;) {
            boost::this_thread::interruption_point();
            if (!guarded_pass("loader", [this] { return owner.load_step(); }))
                boost::this_thread::sleep_for(boost::chrono::milliseconds(idle_loader_poll_ms));
        }
    } catch (const boost::thread_interrupted&) {
    }
}

}  // namespace velto::resources
