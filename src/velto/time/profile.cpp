/*
 * Times named scopes per thread: each scope opens the child of the thread's current node found by
 * name pointer, creating it on first entry, and adds its elapsed ticks when it closes. Each thread
 * registers its tree once in a shared registry. A report folds in running time, subtracts the
 * measured bookkeeping bottom-up, takes percentages of the root and writes indented lines.
 */
#include "velto/time/profile.h"

#include "platform/saved_files.h"
#include "velto/files/paths.h"
#include "velto/time/cpu_clock.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

namespace velto {

// Owns its children and deletes them with it; time holds closed spans in ticks, and own_overhead
// holds the bookkeeping charged to this node.
struct ProfileNode {
    std::vector<ProfileNode*> children;
    const char* name = nullptr;
    std::int64_t time = 0;
    std::int64_t subtree_overhead = 0;
    std::int64_t own_overhead = 0;
    std::int64_t start = 0;  // 0 while not running
    double percent = 0.0;
    std::int32_t count = 0;
    // The thread's current node when this node's scope opened, made current again when it closes.
    ProfileNode* return_scope = nullptr;
    // The report's time: time less the profiler's cost below the node.
    std::int64_t net_time = 0;

    ~ProfileNode()
    {
        for (ProfileNode* child : children)
            delete child;
    }
};

// The thread's own lock is uncontended except while a report or a reset walks its tree.
struct ThreadProfile {
    std::mutex lock;
    ProfileNode* current = nullptr;
    ProfileNode root;
};

namespace {

std::uint64_t (*g_clock)() = nullptr;
std::int64_t g_frequency = 0;

std::int64_t now() { return static_cast<std::int64_t>(g_clock ? g_clock() : get_ticks()); }

std::int64_t to_ms(std::int64_t ticks) { return g_clock ? ticks * 1000 / g_frequency : ticks_to_ms(ticks); }

struct Registry {
    std::recursive_mutex lock;
    std::vector<std::unique_ptr<ThreadProfile>> threads;
};

Registry& registry()
{
    static Registry r;
    return r;
}

// Points into the registry, which keeps every profile until the program ends, so each thread
// registers once.
thread_local ThreadProfile* t_profile = nullptr;

ThreadProfile* this_thread_profile()
{
    if (!t_profile) {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        r.threads.push_back(std::make_unique<ThreadProfile>());
        t_profile = r.threads.back().get();
    }
    return t_profile;
}

// Adds each running node's time so far and restarts it at now, so open scopes appear in a report;
// the pass's cost goes to overhead.
void checkpoint(ProfileNode& node)
{
    for (ProfileNode* child : node.children) {
        const std::int64_t t0 = now();
        if (child->start != 0) {
            const std::int64_t t = now();
            child->time += t - child->start;
            child->start = t;
        }
        checkpoint(*child);
        child->own_overhead += now() - t0;
    }
}

void compute_overheads(ProfileNode& node)
{
    node.subtree_overhead = node.own_overhead;
    for (ProfileNode* child : node.children) {
        compute_overheads(*child);
        node.subtree_overhead += child->subtree_overhead;
    }
    // Example: time 1000, own overhead 30 and children's overhead 20 give 50, and a net time of
    // 950.
    node.net_time = std::max<std::int64_t>(node.time - node.subtree_overhead, 0);
}

void compute_percents(ProfileNode& node, std::int64_t root_time)
{
    for (ProfileNode* child : node.children) {
        // Taken against the root's net time, not the parent's: 250 net ticks under a root of 1000
        // gives 25.0.
        child->percent = root_time > 0 ? child->net_time * 100.0 / root_time : 0.0;
        compute_percents(*child, root_time);
    }
}

double seconds_of(const ProfileNode& node) { return to_ms(node.net_time) / 1000.0; }

void write_node(std::ostream& out, const std::string& indent, const char* name, const ProfileNode& node,
                float threshold)
{
    // A node under the threshold hides its whole subtree.
    if (node.percent < threshold)
        return;
    char line[1024];
    const double seconds = seconds_of(node);
    int n = 0;
    if (node.children.empty()) {
        n = std::snprintf(line, sizeof line, "%0.2f%%. time: %0.2f", node.percent, seconds);
    } else {
        double children = 0.0;
        for (const ProfileNode* child : node.children)
            children += seconds_of(*child);
        // The bracketed value is the children's share of the node's time: 1.5 s of 2 s gives
        // 75.00.
        const double share = seconds != 0.0 ? children / seconds * 100.0 : 0.0;
        n = std::snprintf(line, sizeof line, "%0.2f%%[%0.2f]. time: %0.2f", node.percent, share, seconds);
    }
    // Appended only when the first part fit; the average is in milliseconds, so 0.5 s over 4 calls
    // gives 125.00.
    if (node.count >= 1 && n >= 0 && static_cast<std::size_t>(n) < sizeof line)
        std::snprintf(line + n, sizeof line - n, ". n: %d. average: %0.2f", node.count, seconds * 1000.0 / node.count);
    out << indent << name << ": " << line << '\n';
    for (const ProfileNode* child : node.children)
        write_node(out, indent + "  ", child->name, *child, threshold);
}

void write_thread(std::ostream& out, ThreadProfile& thread, float threshold)
{
    std::lock_guard guard(thread.lock);
    ProfileNode& root = thread.root;
    checkpoint(root);
    std::int64_t root_time = 0, overhead = 0;
    // The root is never opened itself, so its time is the sum of its top-level nodes.
    for (ProfileNode* child : root.children) {
        root_time += child->time;
        compute_overheads(*child);
        overhead += child->subtree_overhead;
    }
    root.net_time = std::max<std::int64_t>(root_time - overhead, 0);
    root.subtree_overhead = overhead;
    compute_percents(root, root.net_time);
    root.percent = root.net_time > 0 ? 100.0 : 0.0;
    out << "Time lost on profile: " << to_ms(root.subtree_overhead) / 1000.0 << '\n';
    write_node(out, "", "all", root, threshold);
}

void reset_node(ProfileNode& node, std::int64_t t)
{
    node.percent = 0.0;
    node.time = node.subtree_overhead = node.own_overhead = node.net_time = 0;
    node.count = 0;
    // Open scopes restart at t, so their destructor adds only time after the reset.
    if (node.start != 0) {
        node.count = 1;
        node.start = t;
    }
    for (ProfileNode* child : node.children)
        reset_node(*child, t);
}

}  // namespace

ProfileScope::ProfileScope(const char* name, bool top_level)
{
    // Read before registration, so a thread's first scope charges registering to overhead.
    const std::int64_t t0 = now();
    thread_ = this_thread_profile();
    std::lock_guard guard(thread_->lock);
    ProfileNode* parent = (thread_->current && !top_level) ? thread_->current : &thread_->root;
    ProfileNode* node = nullptr;
    for (ProfileNode* child : parent->children) {
        if (child->name == name) {
            node = child;
            break;
        }
    }
    if (!node) {
        node = new ProfileNode;
        node->name = name;
        parent->children.push_back(node);
    }
    node->return_scope = thread_->current;
    thread_->current = node;
    node_ = node;
    ++node->count;
    // The start is read after the overhead is charged, so this bookkeeping stays out of the node's
    // time.
    node->own_overhead += now() - t0;
    node->start = now();
}

ProfileScope::~ProfileScope()
{
    if (!node_)
        return;
    std::lock_guard guard(thread_->lock);
    thread_->current = node_->return_scope;
    const std::int64_t t0 = now();
    if (node_->start != 0) {
        node_->time += now() - node_->start;
        node_->start = 0;
    }
    node_->own_overhead += now() - t0;
}

void write_profile_report(std::ostream& out, float threshold)
{
    Registry& r = registry();
    // Held for the whole report, so no thread registers while the list is walked.
    std::lock_guard guard(r.lock);
    for (auto& thread : r.threads)
        write_thread(out, *thread, threshold);
}

void profile_report(float threshold)
{
    std::ostringstream report;
    write_profile_report(report, threshold);
    // Made anew, never through a link at the name.
    if (platform::write_fresh_file("profile.log", report.view()))
        return;
    // A program folder that takes no files: the report goes where the log would.
    const std::string folder = fallback_folder();
    if (!folder.empty() && create_directories(folder))
        platform::write_fresh_file(folder + "profile.log", report.view());
}

void profile_reset()
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    for (auto& thread : r.threads) {
        std::lock_guard thread_guard(thread->lock);
        reset_node(thread->root, now());
    }
}

void set_profile_clock(std::uint64_t (*clock)(), std::int64_t frequency)
{
    g_clock = clock;
    // A frequency of zero or below becomes 1, so to_ms never divides by zero.
    g_frequency = frequency > 0 ? frequency : 1;
}

}  // namespace velto
