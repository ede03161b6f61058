#pragma once
// The state of the group resource manager, shared by its source files, and the locks that guard
// it. Each lock guards the fields listed under it. No lock is held while another is taken, except
// in this order: urgent before requests, a group's, cache or thread-state; loading before
// thread-state. No lock is held while a loader builds a resource.
#include "platform/threads.h"
#include "resources/group_resource_manager.h"
#include "velto/log/log.h"

#include <boost/thread/shared_mutex.hpp>
#include <boost/thread/thread.hpp>

#include <atomic>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace velto::resources {

// What a thread is doing: loading for an urgent job, and the id it loads right now (empty when
// none; a request made while it is set is a dependency of that resource).
struct ThreadLoadState {
    bool urgent = false;
    std::string label;
};

// The state files on the disk alone.
StateFileAccess disk_state_files();

using SharedLock = boost::shared_lock<boost::shared_mutex>;
using UniqueLock = boost::unique_lock<boost::shared_mutex>;

struct GroupResourceManager::_Impl_ {
    explicit _Impl_(GroupResourceManager& owner_);

    // The expected load time of the id, 1 when it is 0 or unknown (entered as 0). Urgent lock held.
    std::uint64_t expected_time_or_one(const std::string& id);
    // The calling thread's state, entered when missing. The pointer stays valid while the manager
    // lives; only its own thread writes the label, so that thread may read it without the lock.
    ThreadLoadState& own_state();
    // Whether the calling thread is loading a resource (its label is set); enters the thread.
    bool loading_on_this_thread() { return !own_state().label.empty(); }
    // Sets the calling thread's label, returning the previous one.
    std::string exchange_label(std::string label);
    // The end of a load: the loading entry goes (when it is this thread's), the label is restored
    // and, when the outermost load ends, the urgent flag is cleared. A load that failed keeps the
    // flag: load_job clears it once the failure is cached.
    void end_load(const std::string& id, DWORD thread, std::string outer_label, bool failed);
    void clear_urgent_flag();
    // Caches the resource unless the id is cached already; the cached one.
    boost::shared_ptr<Resource> cache_resource(const std::string& id, const boost::shared_ptr<Resource>& resource);
    // Loads a job's resource; any exception is logged on "grm" and the id cached as empty.
    void load_job(const ResourceDesc& desc);
    // Marks the thread that loads the id (unless it is the main thread) as loading for an urgent job.
    void mark_loader_urgent(const std::string& id);
    void rebuild_jobs_when_asked();
    // The requests from the highest priority down, the latest first among equal ones.
    std::vector<std::pair<int, boost::shared_ptr<Group>>> requests_by_priority() const;
    void ruler_thread_func();
    void loader_thread_func(int index);

    GroupResourceManager& owner;
    // Tells this manager's entries in the threads' caches of their own states from another's.
    const std::uint64_t serial;

    // Set before start, read-only afterwards.
    int loader_count = 4;
    DWORD main_thread_id = 0;
    int content_key = 0;
    std::string state_path;
    const TickSource* clock = nullptr;
    StateFileAccess state_files;
    bool threads_enabled = true;

    // Main thread only. The not-load group is set in start before any other thread runs.
    std::deque<boost::shared_ptr<Group>> context_stack;
    boost::shared_ptr<Group> current_group;
    boost::shared_ptr<Group> not_load_group;
    std::map<std::string, boost::shared_ptr<Group>> groups;
    std::vector<boost::shared_ptr<Group>> wait_list;
    std::vector<std::unique_ptr<boost::thread>> threads;

    // Ruler only: the change count the memory rule last ran for.
    int ruler_change_count = 0;
    // Moves when a resource enters the cache and with every release_group.
    std::atomic<int> change_counter{0};

    mutable boost::shared_mutex requests_lock;
    std::multimap<int, boost::shared_ptr<Group>> requests;
    bool rebuild = false;

    mutable boost::shared_mutex thread_state_lock;
    std::map<DWORD, ThreadLoadState> thread_states;

    mutable boost::shared_mutex background_lock;
    std::list<LoadJob> background_jobs;

    mutable boost::shared_mutex urgent_lock;
    std::list<LoadJob> urgent_jobs;
    std::uint64_t queued_urgent_time = 0;
    std::uint64_t taken_urgent_time = 0;
    std::map<std::string, std::uint64_t> expected_times;

    mutable boost::shared_mutex cache_lock;
    std::map<std::string, boost::shared_ptr<Resource>> loaded;

    mutable boost::shared_mutex loading_lock;
    std::map<std::string, DWORD> loading;

    mutable boost::shared_mutex dependency_lock;
    std::set<std::string> dependency_ids;

    mutable boost::shared_mutex measured_lock;
    std::map<std::string, std::uint64_t> measured_times;
};

// Entries of the default log under the name "grm": messages, and errors of loads and state files.
LogEntry grm_log(const std::string& text);
LogEntry grm_error(const std::string& text);

}  // namespace velto::resources
