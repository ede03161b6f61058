/*
 * Serves resource requests for the group resource manager. get records each request in the current
 * group, or as a dependency when the calling thread is already loading something, and
 * load_resource answers from the cache or builds through do_load, caching the first result under
 * its id. Requested groups sit in a priority multimap whose every change sets the rebuild flag,
 * and wait groups become urgent jobs whose expected times drive get_progress. Each thread's label
 * and urgent flag live in a map under its own lock, reached through a thread-local cache. shutdown
 * pops the contexts, joins the threads and empties the cache outside its lock.
 */
#include "resources/group_resource_manager.h"

#include "platform/files.h"
#include "platform/saved_files.h"
#include "resources/detail/manager_state.h"
#include "velto/time/profile.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cassert>
#include <exception>
#include <set>

namespace velto::resources {

const std::int64_t GroupResourceManager::memory_levels[4] = {209715200, 471859200, 524288000, 629145600};

LogEntry grm_log(const std::string& text) { return message_log.begin_entry("grm") << text; }

LogEntry grm_error(const std::string& text) { return error_log.begin_entry("grm") << text; }

GroupResourceManager::GroupResourceManager() : impl_(new _Impl_(*this)) {}

GroupResourceManager::~GroupResourceManager() { shutdown(); }

// A negative count becomes 0; with 0 loaders, start creates only the ruler thread.
void GroupResourceManager::set_loader_count(int count) { impl_->loader_count = std::max(count, 0); }

int GroupResourceManager::loader_count() const { return impl_->loader_count; }

void GroupResourceManager::set_clock(const TickSource* clock) { impl_->clock = clock; }

void GroupResourceManager::set_state_file_access(const StateFileAccess& access)
{
    const StateFileAccess disk = disk_state_files();
    // Each function left empty falls back to its disk counterpart, so a caller may replace exists
    // alone.
    impl_->state_files.exists = access.exists ? access.exists : disk.exists;
    impl_->state_files.open = access.open ? access.open : disk.open;
}

void GroupResourceManager::set_threads_enabled(bool enabled) { impl_->threads_enabled = enabled; }

void GroupResourceManager::start(const std::string& state_path, const std::string& fallback_path, int content_key)
{
    _Impl_& m = *impl_;
    // Whichever thread calls start is taken as the main thread.
    m.main_thread_id = GetCurrentThreadId();
    m.content_key = content_key;
    m.state_path = state_path;
    // A damaged state of the player's is kept aside rather than written over at exit.
    if (!state_path.empty() && platform::path_exists(state_path.c_str()) && !load_state(state_path))
        platform::set_aside_damaged_file(state_path);
    // The fallback is read only when the player's state produced no groups. Its existence is
    // checked through state_files, whereas the player's path is checked on the disk directly.
    if (m.groups.empty() && !fallback_path.empty() && m.state_files.exists(fallback_path))
        load_state(fallback_path);

    // The own groups and the first request exist before any other thread runs.
    m.not_load_group = get_or_create_group(not_load_group_name);
    // The not-load group starts each run with no descriptors; request times read from a state file
    // stay.
    m.not_load_group->clear_resources();
    // Pushing the empty name makes the unnamed group current, so requests made before any push
    // land in it.
    push_group_context("");
    // Release priority is the lower bound of request_group's clamp, so the not-load group enters
    // the requests at the lowest priority.
    request_group(not_load_group_name, release_priority);

    if (!m.threads_enabled)
        return;
    // The lambdas capture the state by reference, so every thread must be joined before impl_
    // goes; the destructor does this through shutdown and stop_threads.
    m.threads.push_back(std::make_unique<boost::thread>([&m] { m.ruler_thread_func(); }));
    for (int i = 0; i < m.loader_count; ++i)
        m.threads.push_back(std::make_unique<boost::thread>([&m, i] { m.loader_thread_func(i); }));
}

boost::shared_ptr<Resource> GroupResourceManager::get(const std::string& type, const std::string& file,
                                                      const std::string& options)
{
    _Impl_& m = *impl_;
    ResourceDesc desc(type, file, options);
    // A thread with a label set is inside another load, so this request counts as that resource's
    // dependency and stays out of the current group. The not-load group records every request
    // either way.
    if (m.loading_on_this_thread()) {
        UniqueLock lock(m.dependency_lock);
        m.dependency_ids.insert(desc.id);
    } else if (m.current_group) {
        m.current_group->add_resource(desc);
    }
    if (m.not_load_group)
        m.not_load_group->add_resource(desc);
    return load_resource(desc);
}

boost::shared_ptr<Resource> GroupResourceManager::load_resource(const ResourceDesc& desc)
{
    _Impl_& m = *impl_;
    // Cache hits, including the empty resources of failed loads, return without timing the request
    // or touching the thread's state.
    if (boost::shared_ptr<Resource> cached = get_loaded(desc.id))
        return cached;

    const DWORD thread = GetCurrentThreadId();
    {
        UniqueLock lock(m.loading_lock);
        // A second thread loading the same id overwrites this entry; end_load erases it only while
        // it still names the ending thread, so the later loader's entry outlives the earlier
        // load's end.
        m.loading[desc.id] = thread;
    }
    // The label, the loading entry and the urgent flag are restored however the load ends.
    struct LoadEnd {
        _Impl_& m;
        const std::string& id;
        DWORD thread;
        std::string outer_label;
        int exceptions = std::uncaught_exceptions();
        ~LoadEnd() { m.end_load(id, thread, std::move(outer_label), std::uncaught_exceptions() > exceptions); }
    } load_end{m, desc.id, thread, m.exchange_label(desc.id)};

    Stopwatch watch(m.clock);
    // No lock is held here while the loader builds the resource.
    boost::shared_ptr<Resource> resource = do_load(desc.type, desc.file, desc.options);
    const std::uint64_t time = static_cast<std::uint64_t>(std::max<std::int64_t>(watch.elapsed_ms(), 0));
    // When another thread cached the id first, its resource is returned in place of the one just
    // built.
    resource = m.cache_resource(desc.id, resource);
    {
        UniqueLock lock(m.measured_lock);
        // The time is recorded even when another thread's resource won, and each later load of the
        // id overwrites it.
        m.measured_times[desc.id] = time;
    }
    return resource;
}

boost::shared_ptr<Group> GroupResourceManager::get_or_create_group(const std::string& name)
{
    // operator[] inserts an empty pointer that is then filled, so each name keeps one group until
    // shutdown clears the map.
    boost::shared_ptr<Group>& group = impl_->groups[name];
    if (!group)
        group = boost::make_shared<Group>(name, impl_->clock);
    return group;
}

boost::shared_ptr<Group> GroupResourceManager::find_group(const std::string& name) const
{
    const auto it = impl_->groups.find(name);
    return it == impl_->groups.end() ? boost::shared_ptr<Group>() : it->second;
}

boost::shared_ptr<Group> GroupResourceManager::current_group() const { return impl_->current_group; }

boost::shared_ptr<Group> GroupResourceManager::not_load_group() const { return impl_->not_load_group; }

void GroupResourceManager::push_group_context(const std::string& name)
{
    boost::shared_ptr<Group> group = get_or_create_group(name);
    impl_->context_stack.push_back(group);
    impl_->current_group = group;
}

void GroupResourceManager::pop_group_context()
{
    _Impl_& m = *impl_;
    assert(!m.context_stack.empty() && "pop_group_context without a pushed context");
    // Without assertions, an unbalanced pop is ignored.
    if (m.context_stack.empty())
        return;
    m.context_stack.pop_back();
    // Popping the last context leaves no current group, and get then records requests only in the
    // not-load group.
    m.current_group = m.context_stack.empty() ? boost::shared_ptr<Group>() : m.context_stack.back();
}

void GroupResourceManager::request_group(const std::string& name, int priority)
{
    _Impl_& m = *impl_;
    // A priority above highest_priority becomes highest_priority, and one below release_priority
    // becomes release_priority.
    priority = std::clamp(priority, release_priority, highest_priority);
    boost::shared_ptr<Group> group = get_or_create_group(name);
    grm_log(priority != release_priority ? "load: " : "unload: ")
        << name << ", " << group->resource_count() << std::endl;

    UniqueLock lock(m.requests_lock);
    // The multimap is keyed by priority, so the group is found by a linear search on its name;
    // each name appears in the requests at most once.
    const auto it = std::find_if(m.requests.begin(), m.requests.end(),
                                 [&](const auto& request) { return request.second->name() == name; });
    if (it != m.requests.end()) {
        // An unchanged priority changes nothing and leaves the rebuild flag alone. A new one moves
        // the group to the end of its priority, making it the latest there.
        if (it->first == priority)
            return;
        m.requests.erase(it);
    }
    // A multimap puts a new entry after those of equal priority.
    m.requests.emplace(priority, group);
    m.rebuild = true;
}

void GroupResourceManager::release_group(const std::string& name)
{
    request_group(name, release_priority);
    // Moving the change counter lets the ruler see a difference from the count its memory rule
    // last ran for.
    ++impl_->change_counter;
}

void GroupResourceManager::add_wait_group(const std::string& name)
{
    boost::shared_ptr<Group> group = get_or_create_group(name);
    grm_log("wait: ") << name << ", " << group->resource_count() << std::endl;
    // A group pushed twice is harmless, because queue_urgent_groups queues each id once.
    impl_->wait_list.push_back(group);
}

void GroupResourceManager::queue_urgent_groups(UrgentLoadInfo* info)
{
    _Impl_& m = *impl_;
    int count = 0;
    bool has_jobs = false;
    std::uint64_t queued = 0;
    {
        UniqueLock lock(m.urgent_lock);
        // The progress totals restart at each call and count only the jobs queued by it.
        m.queued_urgent_time = 0;
        m.taken_urgent_time = 0;
        std::set<std::string> seen;
        for (const boost::shared_ptr<Group>& group : m.wait_list) {
            for (ResourceDesc& desc : group->resources()) {
                // Ids repeated across wait groups and ids already cached are skipped. Expected
                // times of 400, 0 and 200 for three new ids add 601, because the unknown or 0 one
                // counts as 1.
                if (!seen.insert(desc.id).second || is_loaded(desc.id))
                    continue;
                m.queued_urgent_time += m.expected_time_or_one(desc.id);
                m.urgent_jobs.push_back(LoadJob{std::move(desc), highest_priority});
                ++count;
            }
        }
        // request_group takes the requests lock while the urgent lock is held, in the allowed
        // order: urgent before requests.
        for (const boost::shared_ptr<Group>& group : m.wait_list)
            request_group(group->name(), highest_priority);
        m.wait_list.clear();
        has_jobs = !m.urgent_jobs.empty();
        queued = m.queued_urgent_time;
    }
    if (!info)
        return;
    if (has_jobs)
        *info = UrgentLoadInfo{true, queued / static_cast<std::uint64_t>(std::max(m.loader_count, 1)), count};
    else
        *info = UrgentLoadInfo{};
}

bool GroupResourceManager::are_urgent_jobs_done() const
{
    const _Impl_& m = *impl_;
    // Wait groups not yet queued still count as pending work.
    if (!m.wait_list.empty())
        return false;
    {
        SharedLock lock(m.urgent_lock);
        if (!m.urgent_jobs.empty())
            return false;
    }
    SharedLock lock(m.thread_state_lock);
    // An empty queue is not enough, because a thread whose urgent flag is set is still loading a
    // taken job.
    return std::none_of(m.thread_states.begin(), m.thread_states.end(),
                        [](const auto& state) { return state.second.urgent; });
}

float GroupResourceManager::get_progress() const
{
    SharedLock lock(impl_->urgent_lock);
    // With nothing queued, the progress reads as complete.
    if (impl_->queued_urgent_time == 0)
        return 1.0f;
    return static_cast<float>(impl_->taken_urgent_time) / static_cast<float>(impl_->queued_urgent_time);
}

bool GroupResourceManager::is_group_loaded(const std::string& name) const
{
    const boost::shared_ptr<Group> group = find_group(name);
    if (!group)
        return false;
    const std::vector<ResourceDesc> resources = group->resources();
    // A known group with no descriptors counts as loaded, while an unknown name does not.
    return std::all_of(resources.begin(), resources.end(), [this](const ResourceDesc& d) { return is_loaded(d.id); });
}

bool GroupResourceManager::is_loaded(const std::string& id) const
{
    SharedLock lock(impl_->cache_lock);
    return impl_->loaded.count(id) != 0;
}

bool GroupResourceManager::is_loading(const std::string& id) const
{
    SharedLock lock(impl_->loading_lock);
    return impl_->loading.count(id) != 0;
}

boost::shared_ptr<Resource> GroupResourceManager::get_loaded(const std::string& id) const
{
    SharedLock lock(impl_->cache_lock);
    const auto it = impl_->loaded.find(id);
    return it == impl_->loaded.end() ? boost::shared_ptr<Resource>() : it->second;
}

void GroupResourceManager::memory_info(MemoryInfo& out) const
{
    out = MemoryInfo{};
    SharedLock lock(impl_->cache_lock);
    for (const auto& [id, resource] : impl_->loaded) {
        const std::uint64_t size = resource->get_size();
        out.total += size;
        // The cache's own reference counts as one owner.
        if (resource->is_in_use() || resource.use_count() > 1)
            out.in_use += size;
    }
}

void GroupResourceManager::check_and_reload()
{
    ProfileScope scope("GroupResourceManager::check_and_reload");
    _Impl_& m = *impl_;
    std::vector<boost::shared_ptr<Resource>> dropped;  // destroyed outside the lock
    std::vector<std::pair<std::string, boost::shared_ptr<Resource>>> cached;
    {
        UniqueLock lock(m.cache_lock);
        // Empty resources leave the cache, so the next request loads them again. The others are
        // copied out so that check_file_changed runs without the cache lock.
        for (auto it = m.loaded.begin(); it != m.loaded.end();) {
            if (it->second->is_empty()) {
                dropped.push_back(std::move(it->second));
                it = m.loaded.erase(it);
            } else {
                cached.emplace_back(it->first, it->second);
                ++it;
            }
        }
    }
    // The dropped resources are destroyed here, before any reload and outside the cache lock.
    dropped.clear();
    // Requests made by a reload are dependencies of the resource, not requests of the screen.
    struct LabelReset {
        _Impl_& m;
        ~LabelReset() { m.exchange_label(std::string()); }
    } label_reset{m};
    for (const auto& [id, resource] : cached) {
        m.exchange_label(id);
        resource->check_file_changed();
    }
}

void GroupResourceManager::stop_threads()
{
    _Impl_& m = *impl_;
    // All threads are interrupted before any is joined, so they wind down together rather than one
    // after another.
    for (const std::unique_ptr<boost::thread>& thread : m.threads)
        thread->interrupt();
    for (const std::unique_ptr<boost::thread>& thread : m.threads)
        thread->join();
    m.threads.clear();
}

void GroupResourceManager::shutdown()
{
    _Impl_& m = *impl_;
    while (!m.context_stack.empty())
        pop_group_context();
    // The threads are stopped before groups and requests are cleared, so no other thread runs
    // during the clearing.
    stop_threads();
    m.current_group.reset();
    m.groups.clear();
    {
        UniqueLock lock(m.requests_lock);
        m.requests.clear();
    }
    log_resources();
    std::map<std::string, boost::shared_ptr<Resource>> cache;  // destroyed outside the lock
    {
        UniqueLock lock(m.cache_lock);
        // A second shutdown, as from the destructor after an explicit call, finds the contexts,
        // threads and cache already empty.
        cache.swap(m.loaded);
    }
}

// Internal state.

std::uint64_t GroupResourceManager::_Impl_::expected_time_or_one(const std::string& id)
{
    // try_emplace enters an unknown id as 0 and leaves a known time untouched.
    const std::uint64_t time = expected_times.try_emplace(id, 0).first->second;
    return time != 0 ? time : 1;
}

namespace {

// The serials start at 1 and are never reused, so neither the cache's default 0 nor a destroyed
// manager's serial matches a live manager.
std::atomic<std::uint64_t> g_manager_serials{0};

// The calling thread's state in the manager it last asked, so that a request finds it without
// taking the thread-state lock.
struct OwnStateCache {
    std::uint64_t serial = 0;
    ThreadLoadState* state = nullptr;
};
thread_local OwnStateCache t_own_state;

}  // namespace

GroupResourceManager::_Impl_::_Impl_(GroupResourceManager& owner_)
    : owner(owner_), serial(++g_manager_serials), state_files(disk_state_files())
{}

ThreadLoadState& GroupResourceManager::_Impl_::own_state()
{
    // A thread that alternates between managers takes the lock again on each switch.
    if (t_own_state.serial == serial)
        return *t_own_state.state;
    UniqueLock lock(thread_state_lock);
    // Map entries never move and stay until the manager goes.
    ThreadLoadState& state = thread_states[GetCurrentThreadId()];
    t_own_state = OwnStateCache{serial, &state};
    return state;
}

std::string GroupResourceManager::_Impl_::exchange_label(std::string label)
{
    ThreadLoadState& state = own_state();
    // The write happens under the lock because other threads read the labels under it.
    UniqueLock lock(thread_state_lock);
    std::swap(state.label, label);
    return label;
}

void GroupResourceManager::_Impl_::end_load(const std::string& id, DWORD thread, std::string outer_label, bool failed)
{
    {
        UniqueLock lock(loading_lock);
        const auto it = loading.find(id);
        if (it != loading.end() && it->second == thread)
            loading.erase(it);
    }
    UniqueLock lock(thread_state_lock);
    // operator[] enters the thread when it has no state yet.
    ThreadLoadState& state = thread_states[thread];
    // A dependency's load ends inside its requester's: the thread still works for the urgent job.
    if (outer_label.empty() && !failed)
        state.urgent = false;
    state.label = std::move(outer_label);
}

void GroupResourceManager::_Impl_::clear_urgent_flag()
{
    UniqueLock lock(thread_state_lock);
    thread_states[GetCurrentThreadId()].urgent = false;
}

boost::shared_ptr<Resource> GroupResourceManager::_Impl_::cache_resource(const std::string& id,
                                                                         const boost::shared_ptr<Resource>& resource)
{
    UniqueLock lock(cache_lock);
    // try_emplace keeps an existing entry, and the change counter moves only when a new id enters
    // the cache.
    const auto [it, added] = loaded.try_emplace(id, resource);
    if (added)
        ++change_counter;
    return it->second;
}

}  // namespace velto::resources
