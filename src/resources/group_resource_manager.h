#pragma once
// The group resource manager: every loaded resource is cached under its descriptor id, so a
// second request returns the same object; every request is recorded in the group current at the
// time (and in "#not_load#"), so the manager learns which resources each screen uses; groups are
// loaded ahead of need by loader threads, urgently while a loading screen waits or in the
// background by priority; a ruler thread turns requests into background jobs and releases cached
// resources when their memory passes the level of their priority. What was learned (groups and
// load times) is kept in the state file "grm.dat".
//
//   manager.set_loader_count(4);
//   manager.start(user_path + "grm.dat", "data/grm.dat", content_key);
//   manager.push_group_context("menu");            // a screen acquires its resources
//   boost::shared_ptr<Resource> r = manager.get("kit::image", "data/menu.png", "");
//   ...
//   manager.log_load_report();                     // at exit
//   manager.save_state();
//   manager.shutdown();
//
// Priorities are 0 to 3: 0 asks for release, 1 to 3 for loading, 3 being the most urgent.
#include "resources/group.h"
#include "resources/resource_manager.h"
#include "velto/time/stopwatch.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace velto::io {
class IStream;
}

namespace velto::resources {

// A job of a loader thread: the resource and its priority (3 for urgent jobs).
struct LoadJob {
    ResourceDesc desc;
    int priority = 0;
};

// What queue_urgent_groups queued.
struct UrgentLoadInfo {
    bool has_jobs = false;
    std::uint64_t estimated_time = 0;  // milliseconds, spread over the loader threads
    int job_count = 0;
};

struct MemoryInfo {
    std::uint64_t total = 0;   // bytes of all cached resources
    std::uint64_t in_use = 0;  // bytes of the cached resources in use or held outside the cache
};

// How the manager reaches its state files. The default reads the disk; the application hands in
// its archive layer so that a copy shipped inside an archive is found too.
struct StateFileAccess {
    // True when the file exists (in an archive or on the disk).
    boost::function<bool(const std::string&)> exists;
    // An object stream over the file with its header read; null, or a failed stream, when the file
    // cannot be read.
    boost::function<std::unique_ptr<io::IStream>(const std::string&)> open;
};

class GroupResourceManager : public ResourceManager {
public:
    static constexpr const char* not_load_group_name = "#not_load#";
    static constexpr int release_priority = 0;
    static constexpr int highest_priority = 3;
    // The memory rule's level per priority in bytes: 200, 450, 500 and 600 MiB.
    static const std::int64_t memory_levels[4];

    GroupResourceManager();
    // Runs shutdown.
    ~GroupResourceManager() override;

    // Set up before start.
    void set_loader_count(int count);
    int loader_count() const;
    // The clock of group stopwatches and load timings (the performance counter when null); it
    // must outlive the manager.
    void set_clock(const TickSource* clock);
    void set_state_file_access(const StateFileAccess& access);
    // With threads off, start starts neither the ruler nor the loaders; ruler_pass and load_step
    // are then driven by the caller (tests).
    void set_threads_enabled(bool enabled);

    // Reads the state file (the fallback when the state file names no group), sets up
    // "#not_load#" with a release request and the default group (the empty name) as current
    // context, then starts the ruler and the loader threads below normal priority. Called once,
    // before the first request, on the thread that is the main thread from then on.
    void start(const std::string& state_path, const std::string& fallback_path, int content_key);

    // The cached resource, loaded on the calling thread when missing. The request enters the
    // current group, unless the calling thread is loading another resource (then it is recorded
    // as a dependency), and "#not_load#" always. Throws MissingLoaderError for an unknown type.
    boost::shared_ptr<Resource> get(const std::string& type, const std::string& file,
                                    const std::string& options) override;
    // The cached load without recording. Two threads asking at once may both load; the first to
    // finish is cached and returned to both.
    boost::shared_ptr<Resource> load_resource(const ResourceDesc& desc);

    // Groups, contexts and wait lists belong to the main thread.
    boost::shared_ptr<Group> get_or_create_group(const std::string& name);
    // The group of that name, or empty; creates nothing.
    boost::shared_ptr<Group> find_group(const std::string& name) const;
    boost::shared_ptr<Group> current_group() const;
    boost::shared_ptr<Group> not_load_group() const;
    void push_group_context(const std::string& name);
    // The new top becomes current (none when the stack is empty). Popping an empty stack is a
    // caller error: it is ignored (and asserted in debug builds).
    void pop_group_context();

    // A load (1 to 3) or release (0) request; a group holds at most one request. Priorities outside
    // 0 to 3 are taken as the nearest of them. Logs "load: " or "unload: " on "grm".
    void request_group(const std::string& name, int priority);
    // A release request, and the memory rule runs again.
    void release_group(const std::string& name);
    // Adds a group a loading screen waits for (logs "wait: ").
    void add_wait_group(const std::string& name);
    // Queues the uncached resources of the wait groups as urgent jobs (each once), turns the wait
    // groups into requests of priority 3 and empties the wait list. info, when given, receives the
    // estimate.
    void queue_urgent_groups(UrgentLoadInfo* info);
    // True when no wait group and no urgent job is left and no thread loads for an urgent job.
    bool are_urgent_jobs_done() const;
    // Expected time of the urgent jobs taken by loaders / of those queued; 1 when nothing was.
    float get_progress() const;

    // False for an unknown group (which is not created).
    bool is_group_loaded(const std::string& name) const;
    bool is_loaded(const std::string& id) const;
    bool is_loading(const std::string& id) const;
    // The cached resource, or empty.
    boost::shared_ptr<Resource> get_loaded(const std::string& id) const;
    void memory_info(MemoryInfo& out) const;

    // Drops empty resources from the cache and lets every cached resource check its files
    // (main thread; requests made by reloads are dependencies).
    void check_and_reload();
    // Per group: each resource with its request time, expected load time and size (default log).
    void log_load_report();
    // Memory per resource class on the default log, and on "resources" every cached resource
    // still held by someone else.
    void log_resources();

    // Writes "grm.dat" at exit: the loader threads are stopped first, then the measured load times
    // of this run replace the expected ones. The file is written beside, flushed to the disk and
    // renamed over the old one; failures are logged and otherwise ignored.
    void save_state();
    // Reads a state file of this content key. A file that cannot be read whole (damaged, truncated,
    // without its stream header, newer) is ignored with a log line and leaves the manager as it
    // was; false when it was damaged rather than newer or of another content key.
    bool load_state(const std::string& path);

    // Asks the ruler and the loaders to stop and joins them: a sleeping thread ends at once, a
    // loading one after its load.
    void stop_threads();
    // Pops every context, stops the threads, forgets groups and requests, logs the resources and
    // empties the cache. Running it again finds nothing to do.
    void shutdown();

    // One pass of the ruler: rebuilds the background jobs when the requests changed and runs the
    // memory rule when the cache changed.
    void ruler_pass();
    // One step of a loader: takes an urgent job, else a background job, and loads it unless it is
    // cached or being loaded. True when a job was loaded.
    bool load_step();
    // The memory rule: releases cached resources held by nobody else, lowest priority first, each
    // priority down to its level.
    void clean_memory();

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::resources
