#pragma once
// Crash diagnostics of the core library: the call stack of a thread written into a log stream,
// and the minidump. This platform has no minidump writer and no parameter values in its stack
// walks: frames are written as their function names (or addresses) with empty parameter lists,
// and write_minidump reports failure with a log line.
#include "platform/diag/crash_report.h"

#include <memory>
#include <ostream>
#include <string>

namespace velto {

class CallStackContext {
public:
    // The longest a stack walk may take before it is cut off.
    static constexpr int timeout_ms = 5000;
    static constexpr int max_frames = 512;

    CallStackContext();
    ~CallStackContext();
    CallStackContext(const CallStackContext&) = delete;
    CallStackContext& operator=(const CallStackContext&) = delete;

    // The crash to walk; null: the calling thread's own stack.
    void set_context(const platform::diag::CrashInfo* context);
    // Frames given directly (the walk of a context does the same).
    void set_frames(const platform::diag::StackFrame* frames, int count);

    // Writes a line end, "CallStack:", two line ends, one line a frame ("name();" or
    // "0x%08X();") and a final line end. Names are looked up on a helper thread; after
    // 5000 ms the walk is cut off with the time-out line.
    void write_call_stack(std::ostream& out);

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

// Preset dump path and name suffix (empty unless set).
std::string& minidump_preset_path();
std::string& minidump_name_suffix();

// Writes the call stack of the crash into the default log, then reports that no minidump can
// be written here: always false.
bool write_minidump(const platform::diag::CrashInfo* info);

}  // namespace velto
