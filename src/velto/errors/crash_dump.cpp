/*
 * Turns a list of program counters into a textual call stack on a stream, and stands in for a
 * minidump writer. The counters come from a crash record (set_context), from a given frame array
 * (set_frames), or, when neither was given, from a live capture of the calling thread at write
 * time. write_call_stack copies the stored state and caps it at max_frames. It then resolves names
 * on a detached helper thread, so a hanging symbol lookup cannot keep the caller waiting past
 * timeout_ms. write_minidump chains these steps for a crash record and reports failure.
 */
#include "velto/errors/crash_dump.h"

#include "velto/log/log.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <thread>
#include <vector>

namespace velto {

namespace {

// "ns::f(int, char const*) const" -> "ns::f": the frame line writes its own parameter list.
std::string without_parameters(std::string name)
{
    // The trailing " const" is dropped first so that the name ends in ")" for the scan below.
    const std::string const_suffix = " const";
    if (name.size() > const_suffix.size() &&
        name.compare(name.size() - const_suffix.size(), const_suffix.size(), const_suffix) == 0)
        name.erase(name.size() - const_suffix.size());
    if (name.empty() || name.back() != ')')
        return name;
    // Scanning backwards and counting parentheses skips nested ones in parameter types: "f(void
    // (*)(int))" is cut at the "(" that balances the last ")", giving "f".
    int depth = 0;
    for (std::size_t i = name.size(); i-- > 0;) {
        if (name[i] == ')')
            ++depth;
        else if (name[i] == '(' && --depth == 0)
            return name.substr(0, i);
    }
    // Unbalanced parentheses leave the name as it is (minus any " const").
    return name;
}

}  // namespace

// pcs holds program counters. given tells whether they were supplied; without it write_call_stack
// captures the current stack instead.
struct CallStackContext::_Impl_ {
    std::vector<std::uintptr_t> pcs;
    bool given = false;
    bool first_exact = false;  // the first is the faulting instruction, not a return address
};

CallStackContext::CallStackContext() : impl_(new _Impl_) {}
CallStackContext::~CallStackContext() = default;

void CallStackContext::set_context(const platform::diag::CrashInfo* context)
{
    if (context) {
        set_frames(context->frames, context->frame_count);
        // Must follow set_frames, which resets first_exact to false.
        impl_->first_exact = true;
    } else {
        // The stored frames are ignored from now on, and the caller's own stack is walked when
        // writing.
        impl_->given = false;
    }
}

void CallStackContext::set_frames(const platform::diag::StackFrame* frames, int count)
{
    // Replaces earlier frames. A count of 0 still marks the frames as given, so only the header
    // and final line end are written.
    impl_->pcs.clear();
    for (int i = 0; i < count; ++i)
        impl_->pcs.push_back(frames[i].pc);
    impl_->given = true;
    impl_->first_exact = false;
}

void CallStackContext::write_call_stack(std::ostream& out)
{
    // A copy, so that the helper thread owns its data and can outlive this object.
    std::vector<std::uintptr_t> pcs = impl_->pcs;
    const bool first_exact = impl_->given && impl_->first_exact;
    if (!impl_->given) {
        platform::diag::StackFrame frames[platform::diag::kMaxFrames];
        const int count = platform::diag::capture_current_stack(frames, platform::diag::kMaxFrames, 1);
        pcs.clear();
        for (int i = 0; i < count; ++i)
            pcs.push_back(frames[i].pc);
    }
    // Only the first max_frames entries are kept.
    if (pcs.size() > static_cast<std::size_t>(max_frames))
        pcs.resize(max_frames);

    // The names are looked up on a helper thread, which the caller stops waiting for after the
    // time limit; the helper owns what it works on, so leaving it behind is safe.
    auto task = std::make_shared<std::packaged_task<std::string()>>([pcs, first_exact] {
        std::string text = "\nCallStack:\n\n";
        for (std::size_t i = 0; i < pcs.size(); ++i) {
            // Zero entries are skipped and produce no line.
            if (pcs[i] == 0)
                continue;
            std::uintptr_t displacement = 0;
            bool known = false;
            // A return address lies after its call: look up the call itself.
            const std::uintptr_t lookup = (i == 0 && first_exact) ? pcs[i] : pcs[i] - 1;
            std::string name = without_parameters(platform::diag::symbol_name(lookup, &displacement, &known));
            if (name.empty()) {
                char address[32];
                // For example, 0x1234 prints as "0x00001234"; longer addresses print all their
                // digits.
                std::snprintf(address, sizeof address, "0x%08llX", static_cast<unsigned long long>(pcs[i]));
                name = address;
            }
            text += name + "();\n";
        }
        return text + "\n";
    });
    std::future<std::string> result = task->get_future();
    // The shared_ptr keeps the task alive in the detached thread after this function returns.
    std::thread([task] { (*task)(); }).detach();
    // On time-out the helper keeps running, and its result is discarded.
    if (result.wait_for(std::chrono::milliseconds(timeout_ms)) == std::future_status::ready)
        out << result.get();
    else
        out << "\nCallStack - log timeout error ( " << timeout_ms << " ms )\n";
    out.flush();
}

std::string& minidump_preset_path()
{
    static std::string path;
    return path;
}

std::string& minidump_name_suffix()
{
    static std::string suffix;
    return suffix;
}

bool write_minidump(const platform::diag::CrashInfo* info)
{
    CallStackContext context;
    context.set_context(info);
    context.write_call_stack(default_log_stream());
    log_line(warning_log, "minidump not written: this platform has no minidump writer") << std::endl;
    return false;
}

}  // namespace velto
