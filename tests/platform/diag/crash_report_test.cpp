// The crash report: exception names and codes, the text builder, the report lines, and real
// faults in child processes writing the first (signal-safe) report.
#include "platform/diag/crash_signals.h"
#include "platform/diag/exception_codes.h"
#include "support/planted_links.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using namespace platform::diag;

// Each row gives a signal, its si_code and whether the fault lies near the stack, with the code
// expected back; the same SIGSEGV and SEGV_MAPERR pair gives two codes that differ only by
// near_stack.
TEST(ExceptionCodes, SignalsMapToTheMatchingWindowsExceptions)
{
    const struct {
        int signal, si_code;
        bool near_stack;
        std::uint32_t code;
    } cases[] = {
        {SIGSEGV, SEGV_MAPERR, false, 0xC0000005u}, {SIGSEGV, SEGV_MAPERR, true, 0xC00000FDu},
        {SIGBUS, BUS_ADRALN, false, 0x80000002u},   {SIGBUS, BUS_ADRERR, false, 0xC0000006u},
        {SIGFPE, FPE_INTDIV, false, 0xC0000094u},   {SIGFPE, FPE_FLTDIV, false, 0xC000008Eu},
        {SIGFPE, FPE_FLTINV, false, 0xC0000090u},   {SIGILL, ILL_ILLOPC, false, 0xC000001Du},
        {SIGILL, ILL_PRVOPC, false, 0xC0000096u},   {SIGABRT, SI_TKILL, false, 0x40000015u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exception_code_for_signal(c.signal, c.si_code, c.near_stack), c.code) << c.signal << "/" << c.si_code;
    EXPECT_STREQ(exception_name(0xC0000005u), "Access Violation");
    EXPECT_STREQ(exception_name(0x00000000u), "Wait 0");
    EXPECT_STREQ(exception_name(0xC000013Au), "Ctrl+C Exit");
    // 0x40000015, the code SIGABRT gets, has no name, so write_report starts its line with
    // "Unknown exception:", as the last check of the next test shows.
    EXPECT_EQ(exception_name(0x40000015u), nullptr);
}

TEST(ReportText, FormatsNumbersAndCutsOffAtItsCapacity)
{
    // 32 bytes hold 31 characters and the terminating zero.
    char storage[32];
    ReportText text(storage, sizeof storage);
    // append_hex pads to the given width with upper-case digits; append_lower_hex gives lower-case
    // ones, eight for this value.
    text.append_hex(0xABC, 8);
    text.append(" ");
    text.append_lower_hex(0xC0000005u);
    text.append(" ");
    text.append_dec(-42);
    EXPECT_STREQ(text.data(), "00000ABC c0000005 -42");
    text.append("0123456789abcdef");
    // Traced: the text holds 21 characters, and of the 16 appended only the 10 that reach 31 fit,
    // so the rest is dropped.
    EXPECT_EQ(text.size(), 31u);
    EXPECT_EQ(std::string(text.data()), "00000ABC c0000005 -420123456789");
}

// Kept out of line, so the return address is a real call site inside the caller, an address that
// belongs to the test body.
__attribute__((noinline)) std::uintptr_t here()
{
    return reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
}

TEST(CrashReport, LinesOfASyntheticCrash)
{
    // Called before write_report builds the report, which then names the module holding the
    // address.
    refresh_module_table();
    CrashInfo info;
    info.code = 0xC0000094u;
    info.address = here();
    info.thread_id = 0x1A2B;
    info.registers.rax = 0x1122334455667788ull;
    info.registers.rip = info.address;
    info.registers.cs = 0x33;
    info.registers.flags = 0x10246;
    info.frame_count = 1;
    info.frames[0] = {info.address, 0x7FFC0000};
    // Static, so the 16 KiB buffer is not on the test's stack.
    static char storage[16384];
    ReportText text(storage, sizeof storage);
    write_report(info, true, text);
    const std::string report = text.data();

    char first[128];
    // The address is printed in upper-case hex, at least eight digits, the thread id in hex with
    // no prefix, and each line ends in CRLF.
    std::snprintf(first, sizeof first,
                  "Exception: Integer Divide by Zero (code 0xc0000094) at address %08llX in thread 1A2B\r\n",
                  static_cast<unsigned long long>(info.address));
    EXPECT_EQ(report.substr(0, std::strlen(first)), first);
    // Code lies in the executable's second loadable segment (the first holds its headers).
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    EXPECT_NE(report.find("Module: " + program + "\r\nLogical Address: 0002:"), std::string::npos) << report;
    // The frame names the function that holds the address.
    EXPECT_NE(report.find("CrashReport_LinesOfASyntheticCrash_Test::TestBody"), std::string::npos) << report;
    // Registers left unset come out as zero; general registers take 16 hex digits and segment
    // registers 4.
    EXPECT_NE(report.find("RAX:1122334455667788 RBX:0000000000000000"), std::string::npos) << report;
    EXPECT_NE(report.find("CS:0033 SS:0000"), std::string::npos) << report;
    // The flags line is followed by a blank line and then the system version.
    EXPECT_NE(report.find("Flags:00010246\r\n\r\nLinux Ver: "), std::string::npos) << report;

    info.code = 0x40000015u;
    text.clear();
    write_report(info, false, text);
    // rfind with position 0 only matches at the start, so this checks that the report begins with
    // the text.
    EXPECT_EQ(std::string(text.data()).rfind("Unknown exception: (code 0x40000015) at address ", 0), 0u);
}

// Volatile stops the compiler from working out the division or the null write at build time, so
// the fault happens while running; noinline keeps each one a frame of its own.
volatile int zero = 0;
int* volatile null_pointer = nullptr;

__attribute__((noinline)) void write_through_null() { *null_pointer = 1; }

__attribute__((noinline)) void divide_by_zero() { zero = 10 / zero; }

// The report may go to the shared temporary folder, where anybody can leave a link at its name:
// it is made anew there, and an older report is replaced whole.
TEST(CrashReport, TheReportFileIsMadeAnewNeverThroughALink)
{
    // For each kind of link planted at the report's name, in its own folder.
    for (const test_support::LinkKind kind : test_support::PlantedLinks::kinds()) {
        SCOPED_TRACE(test_support::link_kind_name(kind));
        test_support::TempDir dir;
        test_support::PlantedLinks links(dir.file("victims"));
        const std::string path = dir.file("crash.txt");
        links.plant(path, kind);
        // Writing replaces the link with a regular file, leaves the link's targets untouched, and
        // holds exactly the six bytes written.
        ASSERT_TRUE(write_whole_file(path.c_str(), "report", 6));
        EXPECT_TRUE(links.untouched());
        EXPECT_FALSE(std::filesystem::is_symlink(path));
        EXPECT_EQ(test_support::read_file(path), "report");
    }
    test_support::TempDir dir;
    const std::string path = dir.file("crash.txt");
    // An older, longer report is there first; the new one must leave none of its tail behind.
    test_support::write_file(path, "a longer report of an earlier crash");
    ASSERT_TRUE(write_whole_file(path.c_str(), "new", 3));
    EXPECT_EQ(test_support::read_file(path), "new");
    std::filesystem::create_directories(dir.file("taken"));
    // A folder at the name makes the write fail.
    EXPECT_FALSE(write_whole_file(dir.file("taken").c_str(), "new", 3));
}

TEST(CrashSignals, AFaultWritesTheFirstReportAndStillEndsTheProcess)
{
    const struct {
        const char* name;
        void (*crash)();
        int signal;
        const char* first_line;
    } cases[] = {
        {"null write", &write_through_null, SIGSEGV, "Exception: Access Violation (code 0xc0000005) at address "},
        {"division", &divide_by_zero, SIGFPE, "Exception: Integer Divide by Zero (code 0xc0000094) at address "},
        {"abort", [] { std::abort(); }, SIGABRT, "Unknown exception: (code 0x40000015) at address "},
    };
    for (const auto& c : cases) {
        test_support::TempDir dir;
        const std::string path = dir.file("crash.txt");
        EXPECT_EXIT(
            {
                install_crash_signals(nullptr, path.c_str());
                c.crash();
            },
            ::testing::KilledBySignal(c.signal), "")
            << c.name;
        // Read in the parent after the child died, so the file was written while handling the
        // signal.
        const std::string report = test_support::read_file(path);
        EXPECT_EQ(report.rfind(c.first_line, 0), 0u) << c.name << "\n" << report;
        EXPECT_NE(report.find("\r\nRIP:"), std::string::npos) << c.name;
        // The stack starts at the faulting instruction.
        const std::string address = report.substr(
            std::strlen(c.first_line), report.find(' ', std::strlen(c.first_line)) - std::strlen(c.first_line));
        // Taken as the text after the first blank line; the word after its first space must start
        // with the fault address.
        const std::size_t stack = report.find("\r\n\r\n") + 4;
        EXPECT_EQ(report.substr(report.find(' ', stack) + 1, address.size()), address) << c.name << "\n" << report;
    }
}

}  // namespace
