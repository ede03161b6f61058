#pragma once
// The crash report of a fatal signal: what the signal handler captures (exception code,
// address, thread, registers, frames), the modules the addresses lie in, and the report text.
// Everything marked async-signal-safe works in fixed, preallocated storage and calls only
// system calls; the symbolised report (function names) is made afterwards, outside that rule.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::diag {

struct Registers {
    std::uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0;
    std::uint64_t rip = 0, rsp = 0, rbp = 0;
    std::uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
    std::uint32_t flags = 0;
    std::uint16_t cs = 0, ss = 0, ds = 0, es = 0, fs = 0, gs = 0;
};

struct StackFrame {
    std::uintptr_t pc = 0;     // the frame's instruction (return address for callers)
    std::uintptr_t frame = 0;  // the frame's canonical frame address
};

constexpr int kMaxFrames = 128;

struct CrashInfo {
    int signal = 0;
    int si_code = 0;
    std::uint32_t code = 0;           // the Windows exception code the signal stands for
    std::uintptr_t address = 0;       // the faulting instruction
    std::uintptr_t data_address = 0;  // the address the signal reports (si_addr)
    std::uint32_t thread_id = 0;
    Registers registers;
    int frame_count = 0;
    StackFrame frames[kMaxFrames];
};

// Fills `info` from a signal's information and context and walks the stack from the faulting
// frame (the handler's own frames are left out). Async-signal-safe as far as the unwinder is.
void capture_crash(int signal, const siginfo_t* si, const void* ucontext, CrashInfo* info);

// The calling thread's frames, leaving out the `skip` innermost callers besides this function;
// returns how many were stored.
int capture_current_stack(StackFrame* frames, int max_frames, int skip);

// Where an address lies: the module's file name (after the last "/"), the 1-based number of its
// loadable segment and the offset in it. Modules come from a table made by
// refresh_module_table (not async-signal-safe); the lookup itself is safe.
struct ModuleLocation {
    const char* file_name = "";
    unsigned section = 0;
    std::uintptr_t offset = 0;
    bool found = false;
};
void refresh_module_table();
ModuleLocation find_module(std::uintptr_t address);

// A text of fixed capacity; appends that do not fit are cut off. Async-signal-safe.
class ReportText {
public:
    ReportText(char* storage, std::size_t capacity) : buf_(storage), cap_(capacity) {}
    void append(const char* text);
    void append(const char* text, std::size_t count);
    // Upper-case hexadecimal with at least `width` digits.
    void append_hex(std::uint64_t value, int width);
    void append_lower_hex(std::uint64_t value);
    void append_dec(long long value);
    const char* data() const { return buf_; }
    std::size_t size() const { return len_; }
    void clear() { len_ = 0; }

private:
    char* buf_;
    std::size_t cap_;
    std::size_t len_ = 0;
};

// The report: exception line, module, logical address, call stack, registers and system line.
// Without symbols (async-signal-safe) frames show module, segment and offset; with symbols
// (after the safe part is written) they show the function name where one is known.
void write_report(const CrashInfo& info, bool symbols, ReportText& text);
// The logical address "%04X:%08X" of the faulting instruction, as the report's title uses it.
void write_logical_address(const CrashInfo& info, ReportText& text);

// Writes the bytes into the file, made anew as platform::create_fresh_file makes it. Async-signal-safe.
bool write_whole_file(const char* path, const char* bytes, std::size_t count);

// The function name of a code address (empty when unknown) and, when `known`, the distance
// from the function's start. Not async-signal-safe.
std::string symbol_name(std::uintptr_t address, std::uintptr_t* displacement, bool* known);

}  // namespace platform::diag
