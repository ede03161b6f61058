/*
 * Gathers and formats crash reports from a signal's context. capture_crash fills a CrashInfo:
 * registers from the ucontext, an exception code, and stack frames from the unwinder starting at
 * the faulting instruction. write_report turns that into CR LF-separated text in a fixed-capacity
 * ReportText, naming each frame by symbol or by module section and offset. Module lookups read a
 * snapshot of loaded objects that refresh_module_table builds into one of two static tables and
 * then publishes, so find_module only knows modules present at the last refresh.
 */
#include "platform/diag/crash_report.h"

#include "platform/diag/exception_codes.h"
#include "platform/files.h"

#include <boost/stacktrace/frame.hpp>
#include <dlfcn.h>
#include <link.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

#include <algorithm>
#include <cstring>

namespace platform::diag {

// ---------------------------------------------------------------------------------------------
// Text

void ReportText::append(const char* text, std::size_t count)
{
    // A zero-capacity buffer has no room even for the terminator; otherwise one byte is always
    // kept for '\0'.
    if (cap_ == 0)
        return;
    // With cap_ 8 and len_ 5, room is 2, so appending "abcd" stores "ab" and the text is truncated
    // instead of overflowing.
    const std::size_t room = cap_ - 1 - len_;
    const std::size_t n = count < room ? count : room;
    std::memcpy(buf_ + len_, text, n);
    len_ += n;
    buf_[len_] = '\0';
}

void ReportText::append(const char* text) { append(text, std::strlen(text)); }

namespace {

// Digits are produced least significant first, padded with '0' up to width, then reversed: 0x1F
// with width 4 gives tmp "F100" and out "001F". The do-while emits a single "0" for value 0, and
// 24 slots exceed the 20 decimal digits of any 64-bit value.
void append_digits(ReportText& text, std::uint64_t value, unsigned base, int width, const char* digits)
{
    char tmp[24];
    int n = 0;
    do {
        tmp[n++] = digits[value % base];
        value /= base;
    } while (value != 0 && n < 24);
    while (n < width && n < 24)
        tmp[n++] = '0';
    char out[24];
    for (int i = 0; i < n; ++i)
        out[i] = tmp[n - 1 - i];
    text.append(out, static_cast<std::size_t>(n));
}

}  // namespace

void ReportText::append_hex(std::uint64_t value, int width)
{
    append_digits(*this, value, 16, width, "0123456789ABCDEF");
}

void ReportText::append_lower_hex(std::uint64_t value) { append_digits(*this, value, 16, 1, "0123456789abcdef"); }

void ReportText::append_dec(long long value)
{
    if (value < 0) {
        append("-");
        // Negating value + 1 and then adding 1 in unsigned arithmetic avoids overflow at the
        // minimum: -9223372036854775808 becomes 9223372036854775807 + 1.
        append_digits(*this, static_cast<std::uint64_t>(-(value + 1)) + 1, 10, 1, "0123456789");
    } else {
        append_digits(*this, static_cast<std::uint64_t>(value), 10, 1, "0123456789");
    }
}

bool write_whole_file(const char* path, const char* bytes, std::size_t count)
{
    // Made anew: the report lands in the temporary folder too, where a link at its name could
    // otherwise send it over another file.
    const int fd = create_fresh_file(path);
    if (fd < 0)
        return false;
    bool ok = true;
    // write may store fewer bytes than asked, so the loop resumes where it stopped; a zero or
    // negative return ends it as a failure, and the descriptor is closed either way.
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n <= 0) {
            ok = false;
            break;
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    close(fd);
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Modules

namespace {

// Modules beyond 512, load segments beyond 8 per module and names beyond 255 characters are cut
// off.
constexpr int kMaxModules = 512;
constexpr int kMaxSegments = 8;
constexpr int kNameSize = 256;

struct Segment {
    std::uintptr_t start;
    std::uintptr_t size;
};

struct Module {
    char name[kNameSize];
    int segment_count;
    Segment segments[kMaxSegments];
};

// Two tables: lookups read the published one while a refresh fills the other.
Module module_tables[2][kMaxModules];
int module_counts[2] = {0, 0};
// Index of the table lookups read; find_module reads it once per call.
volatile int published_table = 0;

// A dl_iterate_phdr callback: data points at the index of the table being filled, and returning 1
// stops the iteration once that table is full.
int add_module(dl_phdr_info* info, size_t, void* data)
{
    const int table = *static_cast<int*>(data);
    if (module_counts[table] >= kMaxModules)
        return 1;
    Module& m = module_tables[table][module_counts[table]];
    const char* path = info->dlpi_name;
    char exe[kNameSize];
    if (!path || !*path) {
        // The executable itself.
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        // readlink does not terminate its output, and a failed read (-1) leaves an empty name.
        exe[n > 0 ? n : 0] = '\0';
        path = exe;
    }
    // Only the base name is kept: "/usr/lib/libm.so.6" becomes "libm.so.6".
    const char* slash = std::strrchr(path, '/');
    const char* file = slash ? slash + 1 : path;
    const std::size_t length = std::min<std::size_t>(std::strlen(file), kNameSize - 1);
    std::memcpy(m.name, file, length);
    m.name[length] = '\0';
    m.segment_count = 0;
    // Only PT_LOAD headers become segments, in header order, so a segment's index plus one is the
    // section number find_module reports. Each start is the load bias plus p_vaddr.
    for (int i = 0; i < info->dlpi_phnum && m.segment_count < kMaxSegments; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        m.segments[m.segment_count++] = {info->dlpi_addr + ph.p_vaddr, ph.p_memsz};
    }
    ++module_counts[table];
    return 0;
}

}  // namespace

void refresh_module_table()
{
    // Fills the table that lookups are not reading, then switches the index, so find_module does
    // not see a half-filled table.
    int table = 1 - published_table;
    module_counts[table] = 0;
    dl_iterate_phdr(&add_module, &table);
    published_table = table;
}

ModuleLocation find_module(std::uintptr_t address)
{
    ModuleLocation where;
    // A single read of the index keeps the whole search in one table even if a refresh publishes
    // meanwhile.
    const int table = published_table;
    // The first matching segment wins; an address in no segment returns where without setting its
    // fields here.
    for (int i = 0; i < module_counts[table]; ++i) {
        const Module& m = module_tables[table][i];
        for (int s = 0; s < m.segment_count; ++s) {
            const Segment& seg = m.segments[s];
            // The end is included, as a return address may point just past the last byte.
            if (address >= seg.start && address <= seg.start + seg.size) {
                where.file_name = m.name;
                where.section = static_cast<unsigned>(s + 1);
                where.offset = address - seg.start;
                where.found = true;
                return where;
            }
        }
    }
    return where;
}

// ---------------------------------------------------------------------------------------------
// Capture

namespace {

// started is false until the unwinder reaches the faulting address. It begins true when no address
// was captured, so every frame is then kept.
struct Walk {
    CrashInfo* info;
    bool started;
};

_Unwind_Reason_Code collect_frame(_Unwind_Context* context, void* data)
{
    Walk& walk = *static_cast<Walk*>(data);
    int before = 0;
    const std::uintptr_t ip = _Unwind_GetIPInfo(context, &before);
    if (ip == 0)
        return _URC_END_OF_STACK;
    // The handler's own frames come first; the walk of the crash starts at the faulting one.
    if (!walk.started) {
        if (ip != walk.info->address)
            return _URC_NO_REASON;
        walk.started = true;
    }
    // Frames past kMaxFrames end the walk.
    if (walk.info->frame_count >= kMaxFrames)
        return _URC_END_OF_STACK;
    StackFrame& f = walk.info->frames[walk.info->frame_count++];
    f.pc = ip;
    // The canonical frame address is recorded as the frame's address.
    f.frame = _Unwind_GetCFA(context);
    return _URC_NO_REASON;
}

struct CurrentWalk {
    StackFrame* frames;
    int max;
    int skip;
    int count;
};

_Unwind_Reason_Code collect_current_frame(_Unwind_Context* context, void* data)
{
    CurrentWalk& walk = *static_cast<CurrentWalk*>(data);
    const std::uintptr_t ip = _Unwind_GetIP(context);
    if (ip == 0)
        return _URC_END_OF_STACK;
    // The first skip frames are dropped, then up to max frames are stored.
    if (walk.skip > 0) {
        --walk.skip;
        return _URC_NO_REASON;
    }
    if (walk.count >= walk.max)
        return _URC_END_OF_STACK;
    walk.frames[walk.count++] = {ip, _Unwind_GetCFA(context)};
    return _URC_NO_REASON;
}

}  // namespace

int capture_current_stack(StackFrame* frames, int max_frames, int skip)
{
    // This function's own frame is left out too.
    CurrentWalk walk{frames, max_frames, skip + 1, 0};
    // With skip 0 the first stored frame is the caller of capture_current_stack; the result is the
    // number stored, at most max_frames.
    _Unwind_Backtrace(&collect_current_frame, &walk);
    return walk.count;
}

void capture_crash(int signal, const siginfo_t* si, const void* ucontext, CrashInfo* info)
{
    info->signal = signal;
    // Without siginfo the code and data address are recorded as 0.
    info->si_code = si ? si->si_code : 0;
    info->data_address = si ? reinterpret_cast<std::uintptr_t>(si->si_addr) : 0;
    // gettid through syscall gives the kernel id of the thread running the handler.
    info->thread_id = static_cast<std::uint32_t>(syscall(SYS_gettid));
    info->frame_count = 0;
#if defined(__x86_64__)
    // Registers are read only on x86-64 with a context; otherwise the registers and address keep
    // what the caller put in info.
    if (ucontext) {
        const auto* uc = static_cast<const ucontext_t*>(ucontext);
        const greg_t* g = uc->uc_mcontext.gregs;
        Registers& r = info->registers;
        r.rax = static_cast<std::uint64_t>(g[REG_RAX]);
        r.rbx = static_cast<std::uint64_t>(g[REG_RBX]);
        r.rcx = static_cast<std::uint64_t>(g[REG_RCX]);
        r.rdx = static_cast<std::uint64_t>(g[REG_RDX]);
        r.rsi = static_cast<std::uint64_t>(g[REG_RSI]);
        r.rdi = static_cast<std::uint64_t>(g[REG_RDI]);
        r.rip = static_cast<std::uint64_t>(g[REG_RIP]);
        r.rsp = static_cast<std::uint64_t>(g[REG_RSP]);
        r.rbp = static_cast<std::uint64_t>(g[REG_RBP]);
        r.r8 = static_cast<std::uint64_t>(g[REG_R8]);
        r.r9 = static_cast<std::uint64_t>(g[REG_R9]);
        r.r10 = static_cast<std::uint64_t>(g[REG_R10]);
        r.r11 = static_cast<std::uint64_t>(g[REG_R11]);
        r.r12 = static_cast<std::uint64_t>(g[REG_R12]);
        r.r13 = static_cast<std::uint64_t>(g[REG_R13]);
        r.r14 = static_cast<std::uint64_t>(g[REG_R14]);
        r.r15 = static_cast<std::uint64_t>(g[REG_R15]);
        r.flags = static_cast<std::uint32_t>(g[REG_EFL]);
        // cs, gs, fs and (on recent kernels) ss share one word.
        const std::uint64_t segs = static_cast<std::uint64_t>(g[REG_CSGSFS]);
        // The bits are cs 0-15, gs 16-31, fs 32-47 and ss 48-63.
        r.cs = static_cast<std::uint16_t>(segs);
        r.gs = static_cast<std::uint16_t>(segs >> 16);
        r.fs = static_cast<std::uint16_t>(segs >> 32);
        r.ss = static_cast<std::uint16_t>(segs >> 48);
        info->address = r.rip;
    }
#endif
    // An access just below the stack pointer is the stack running into its guard area.
    const std::uintptr_t sp = info->registers.rsp;
    // Because the subtraction is unsigned, only addresses at or below sp pass: with rsp 0x10000,
    // 0xF000 is 4096 below and counts, while 0x10010 wraps to a huge distance and does not.
    const bool near_stack = signal == SIGSEGV && info->data_address != 0 && info->data_address < sp + 4096 &&
                            sp - info->data_address < 65536 + 4096;
    info->code = exception_code_for_signal(signal, info->si_code, near_stack);

    // When no faulting address was captured, the walk keeps frames from the very first one.
    Walk walk{info, info->address == 0};
    _Unwind_Backtrace(&collect_frame, &walk);
    // If the unwinder never reaches the faulting address, the report still gets one frame built
    // from rip and rsp.
    if (info->frame_count == 0 && info->address != 0) {
        info->frames[0].pc = info->address;
        info->frames[0].frame = info->registers.rsp;
        info->frame_count = 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Symbols

std::string symbol_name(std::uintptr_t address, std::uintptr_t* displacement, bool* known)
{
    *displacement = 0;
    *known = false;
    // The name comes from boost.stacktrace and may be empty when no symbol is found.
    std::string name =
        boost::stacktrace::frame(reinterpret_cast<boost::stacktrace::frame::native_frame_ptr_t>(address)).name();
    Dl_info dl;
    if (!name.empty() && dladdr(reinterpret_cast<void*>(address), &dl) != 0 && dl.dli_sname && dl.dli_saddr) {
        // The exported symbol gives the distance when it is the function the name belongs to.
        const std::string exported = boost::stacktrace::frame(
                                         reinterpret_cast<boost::stacktrace::frame::native_frame_ptr_t>(dl.dli_saddr))
                                         .name();
        // Different names mean dladdr's nearest exported symbol is another function, so no
        // displacement is given and known stays false.
        if (exported == name) {
            *displacement = address - reinterpret_cast<std::uintptr_t>(dl.dli_saddr);
            *known = true;
        }
    }
    return name;
}

// ---------------------------------------------------------------------------------------------
// Report

namespace {

// Formats as section:offset in hex: section 1 at offset 0x1A2B gives "0001:00001A2B".
void append_location(ReportText& text, const ModuleLocation& where)
{
    text.append_hex(where.section, 4);
    text.append(":");
    text.append_hex(where.offset, 8);
}

void append_system_line(ReportText& text)
{
    utsname u;
    text.append("Linux Ver: ");
    if (uname(&u) == 0) {
        text.append(u.release);
        text.append(" ");
        text.append(u.machine);
        text.append(" Build ");
        text.append(u.version);
    }
    text.append("\r\n");
}

}  // namespace

void write_logical_address(const CrashInfo& info, ReportText& text)
{
    append_location(text, find_module(info.address));
}

void write_report(const CrashInfo& info, bool symbols, ReportText& text)
{
    // Codes that exception_name does not know get the "Unknown exception" label.
    const char* name = exception_name(info.code);
    if (name) {
        text.append("Exception: ");
        text.append(name);
        text.append(" ");
    } else {
        text.append("Unknown exception: ");
    }
    text.append("(code 0x");
    text.append_lower_hex(info.code);
    text.append(") at address ");
    text.append_hex(info.address, 8);
    text.append(" in thread ");
    text.append_hex(info.thread_id, 1);
    text.append("\r\n");

    // The lookup reads the table as of the last refresh_module_table; modules loaded after it are
    // not found.
    const ModuleLocation where = find_module(info.address);
    text.append("Module: ");
    text.append(where.file_name);
    text.append("\r\n");
    text.append("Logical Address: ");
    append_location(text, where);
    text.append("\r\n\r\n");

    // Call stack: frame address, program counter, then the function or the module location.
    for (int i = 0; i < info.frame_count; ++i) {
        const StackFrame& f = info.frames[i];
        // A caller's program counter is a return address: look up the call instruction.
        const std::uintptr_t lookup = i == 0 ? f.pc : f.pc - 1;
        text.append_hex(f.frame, 8);
        text.append(" ");
        text.append_hex(f.pc, 8);
        text.append(" ");
        std::string symbol;
        std::uintptr_t displacement = 0;
        bool known = false;
        // With symbols off, or when no name is found, the line falls back to the module location
        // of the looked-up address.
        if (symbols)
            symbol = symbol_name(lookup, &displacement, &known);
        if (!symbol.empty()) {
            text.append(symbol.c_str());
            if (known) {
                text.append("+");
                // The offset is given from the real pc: with pc 0x401005 looked up at 0x401004 and
                // displacement 0x14, this prints "+15".
                text.append_hex(displacement + (f.pc - lookup), 1);
            }
        } else {
            const ModuleLocation at = find_module(lookup);
            append_location(text, at);
            text.append(" ");
            text.append(at.file_name);
        }
        text.append("\r\n\r\n");
    }
    text.append("\r\n");

    const Registers& r = info.registers;
    // Labels carry their leading spaces, so each line reads like "RAX:0000000000000001 RBX:...",
    // with 16 hex digits per value.
    const struct {
        const char* label;
        std::uint64_t value;
    } line1[] = {{"RAX:", r.rax},  {" RBX:", r.rbx}, {" RCX:", r.rcx},
                 {" RDX:", r.rdx}, {" RSI:", r.rsi}, {" RDI:", r.rdi}},
      line2[] = {{"R8:", r.r8},    {" R9:", r.r9},   {" R10:", r.r10}, {" R11:", r.r11},
                 {" R12:", r.r12}, {" R13:", r.r13}, {" R14:", r.r14}, {" R15:", r.r15}},
      line3[] = {{"RIP:", r.rip}, {" RSP:", r.rsp}, {"  RBP:", r.rbp}};
    for (const auto& item : line1) {
        text.append(item.label);
        text.append_hex(item.value, 16);
    }
    text.append("\r\n");
    for (const auto& item : line2) {
        text.append(item.label);
        text.append_hex(item.value, 16);
    }
    text.append("\r\n");
    for (const auto& item : line3) {
        text.append(item.label);
        text.append_hex(item.value, 16);
    }
    text.append("\r\n");
    const struct {
        const char* label;
        std::uint16_t value;
    } segs[] = {{"CS:", r.cs}, {" SS:", r.ss}, {" DS:", r.ds}, {" ES:", r.es}, {" FS:", r.fs}, {" GS:", r.gs}};
    // Segment registers print as four hex digits each.
    for (const auto& item : segs) {
        text.append(item.label);
        text.append_hex(item.value, 4);
    }
    text.append("\r\n");
    text.append("Flags:");
    text.append_hex(r.flags, 8);
    text.append("\r\n\r\n");

    // The system line ends the report.
    append_system_line(text);
}

}  // namespace platform::diag
