// Test entry: every test program runs headless. With --gtest_brief=1, as CTest runs the programs,
// each case's output (its logs, and GoogleTest's report of its failed checks) is held back and
// shown only when the case fails, under the case's name; a case that crashes the program shows
// its output too.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

// Present when a sanitizer's runtime is linked in.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

// The case running under capture: read by the crash handler, so plain values only.
int capture_fd = -1;
int saved_stdout = -1;
int saved_stderr = -1;
pid_t capturing_process = 0;
char running_case[512];

void write_all(int fd, const char* text, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, text, size);
        if (written <= 0)
            return;
        text += written;
        size -= static_cast<size_t>(written);
    }
}

void write_text(int fd, const char* text) { write_all(fd, text, std::strlen(text)); }

// Puts standard output and error back and copies what the case wrote to standard output.
// Async-signal-safe: the crash handler calls it.
void release_capture(bool show)
{
    if (capture_fd < 0)
        return;
    dup2(saved_stdout, STDOUT_FILENO);
    dup2(saved_stderr, STDERR_FILENO);
    if (show) {
        write_text(STDOUT_FILENO, "[ OUTPUT   ] ");
        write_text(STDOUT_FILENO, running_case);
        write_text(STDOUT_FILENO, "\n");
        char buffer[8192];
        ssize_t got = 0;
        lseek(capture_fd, 0, SEEK_SET);
        while ((got = read(capture_fd, buffer, sizeof buffer)) > 0)
            write_all(STDOUT_FILENO, buffer, static_cast<size_t>(got));
    }
    close(capture_fd);
    close(saved_stdout);
    close(saved_stderr);
    capture_fd = saved_stdout = saved_stderr = -1;
}

void flush_streams()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
}

extern "C" void show_capture_and_die(int signal)
{
    // A death test's child dies as its test expects, without a word from here.
    if (getpid() != capturing_process) {
        std::signal(signal, SIG_DFL);
        raise(signal);
        return;
    }
    release_capture(true);
    write_text(STDOUT_FILENO, "[  CRASH   ] ");
    write_text(STDOUT_FILENO, running_case);
    write_text(STDOUT_FILENO, ": ");
    write_text(STDOUT_FILENO, strsignal(signal));
    write_text(STDOUT_FILENO, "\n");
    std::signal(signal, SIG_DFL);
    raise(signal);
}

extern "C" void show_capture_at_sanitizer_death()
{
    if (getpid() == capturing_process)
        release_capture(true);
}

class CaseOutputCapture : public ::testing::EmptyTestEventListener {
public:
    CaseOutputCapture()
    {
        // Only where nothing else handles the signal: a sanitizer's own handler reports better.
        // A case that installs handlers of its own (the crash report's tests) replaces these while
        // it runs; the rest keep them.
        for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
            struct sigaction current {};
            if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
                std::signal(signal, show_capture_and_die);
        }
        // A sanitizer's report ends the program without a signal.
        if (__sanitizer_set_death_callback)
            __sanitizer_set_death_callback(show_capture_at_sanitizer_death);
    }

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        flush_streams();
        std::snprintf(running_case, sizeof running_case, "%s.%s", info.test_suite_name(), info.name());
        const int fd = memfd_create("case-output", MFD_CLOEXEC);
        if (fd < 0)
            return;
        capturing_process = getpid();
        saved_stdout = dup(STDOUT_FILENO);
        saved_stderr = dup(STDERR_FILENO);
        capture_fd = fd;
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
    }

    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        flush_streams();
        release_capture(info.result()->Failed());
    }
};

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    // Not in the child process a death test starts: its dying words are for the parent to read.
    if (GTEST_FLAG_GET(brief) && GTEST_FLAG_GET(internal_run_death_test).empty()) {
        // Line by line, so that what a case writes to both streams keeps its order.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        ::testing::UnitTest::GetInstance()->listeners().Append(new CaseOutputCapture);
    }
    return RUN_ALL_TESTS();
}
