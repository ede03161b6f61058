#pragma once
// The frame profiler: a scope marked with a fixed name is timed and counted in a per-thread tree
// of named nodes; the report writes every thread's tree into "profile.log".
//
// Nodes are matched by the address of the name, not its text: two literals with equal text make
// two nodes. Opening and closing a scope allocate nothing after the scope's first entry; the
// profiler measures its own bookkeeping and subtracts it from the reported times.
#include <cstdint>
#include <iosfwd>

namespace velto {

struct ProfileNode;
struct ThreadProfile;

class ProfileScope {
public:
    // A top-level scope is placed under the thread's root rather than under the current scope.
    explicit ProfileScope(const char* name, bool top_level = false);
    ~ProfileScope();
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    ProfileNode* node_ = nullptr;
    ThreadProfile* thread_ = nullptr;
};

// Writes "profile.log" in the current folder: every node of at least `threshold` per cent of its
// thread's time, with its share, time, count and average.
void profile_report(float threshold);
// The same report into a stream.
void write_profile_report(std::ostream& out, float threshold);
// Clears every thread's statistics; running scopes keep timing from now with a count of 1.
void profile_reset();

// Replaces the profiler's clock (tests): ticks and ticks per second. Null restores the program
// clock.
void set_profile_clock(std::uint64_t (*now)(), std::int64_t frequency);

}  // namespace velto
