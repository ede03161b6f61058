/*
 * Tests the log file stream and its channels: each entry gets a "[name] kind: " prefix and later
 * lines of the same entry are indented by its length, while the "!" gate, the channel's record and
 * the "*" defaults decide whether an entry is written at all. Other tests cover the previous run's
 * file being kept, a stream with no file, the debugger echo, entries from concurrent threads, a
 * write that fails at a file size limit, and the default log named after the executable.
 */
#include "velto/log/log.h"

#include "platform/debug_output.h"
#include "support/temp_dir.h"
#include "velto/files/file.h"
#include "velto/log_test_support.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

namespace {

using velto::log_line;
using velto::LogChannel;
using velto_test::slurp;

// A log of its own in a temporary folder.
class LogFile : public ::testing::Test {
protected:
    test_support::TempDir dir;
    // Members are built in declaration order, so the folder and then the path exist before the
    // stream opens the file by that path.
    std::string path = dir.file("game.log");
    velto::LogFileBuf buf;
    velto::LogStream stream{&buf, path.c_str(), velto::AbstractFile::trunc};
    velto_test::LevelsGuard levels;
};

TEST_F(LogFile, ContinuationLinesAreIndentedByThePrefixLength)
{
    LogChannel io(&stream, "velto.io", 1, 0);
    log_line(io, "one\ntwo") << std::endl;
    // 18 is the length of "[velto.io] error: ": ten characters of bracketed name, a space, and
    // seven of "error: ".
    EXPECT_EQ(slurp(path), "[velto.io] error: one\n" + std::string(18, ' ') + "two\n");
}

TEST_F(LogFile, PrefixesByKindAndName)
{
    // Kind 1 is expected to print "error:", 2 "warning:", and 4 (message) no kind word; a channel
    // without a name prints "[]".
    LogChannel nameless_message(&stream, 4, 0);
    LogChannel warnings(&stream, "grm", 2, 0);
    LogChannel messages(&stream, "grm", 4, 0);
    log_line(nameless_message, "plain") << std::endl;
    log_line(warnings, "careful") << std::endl;
    log_line(messages, "three\nline\nentry") << std::endl;
    // The name given here replaces the channel's for this entry only.
    messages.begin_entry("resources", 0) << "by name" << std::endl;
    EXPECT_EQ(slurp(path), "[] plain\n"
                           "[grm] warning: careful\n"
                           "[grm] three\n"
                           "      line\n"
                           "      entry\n"
                           "[resources] by name\n");
}

TEST_F(LogFile, UnflushedEntryOfTheSameChannelContinuesUnderOnePrefix)
{
    LogChannel errors(&stream, "grm", 1, 0);
    LogChannel messages(&stream, "grm", 4, 0);
    // The 13 spaces expected below are the length of "[grm] error: ", since the second line
    // continues this unflushed entry.
    log_line(errors, "first\n");  // no flush
    log_line(errors, "second") << std::endl;
    log_line(errors, "third\n");  // no flush, then another kind writes it out first
    log_line(messages, "note") << std::endl;
    EXPECT_EQ(slurp(path), "[grm] error: first\n"
                           "             second\n"
                           "[grm] error: third\n"
                           "[grm] note\n");
}

TEST_F(LogFile, PieceWrittenWithoutLineEndContinuesTheLine)
{
    LogChannel messages(&stream, "a", 4, 0);
    velto::LogEntry entry = log_line(messages, "count: ");
    entry << 42;
    // A flush in the middle of a line must not start a new prefix for the rest of it.
    entry.stream()->flush();
    entry << " items" << std::endl;
    EXPECT_EQ(slurp(path), "[a] count: 42 items\n");
}

TEST_F(LogFile, GlobalGateStopsMessagesWhateverTheChannelsSay)
{
    LogChannel messages(&stream, "open.channel", 4, 0);
    LogChannel errors(&stream, "open.channel", 1, 0);
    // The "!" record gates every channel, so a channel open at level 4 still writes no messages.
    velto::find_log_levels("!")->thresholds[LogChannel::message] = -1;
    EXPECT_FALSE(messages.is_enabled(LogChannel::message, 0));
    EXPECT_FALSE(log_line(messages, "hidden"));
    log_line(errors, "shown") << std::endl;
    EXPECT_EQ(slurp(path), "[open.channel] error: shown\n");
}

TEST_F(LogFile, ChannelRecordGatesByKindAndLevel)
{
    LogChannel messages(&stream, "levels.test", 4, 0);
    // With threshold 2 a message of level 2 passes and one of level 3 does not; errors are not
    // held back by the message threshold.
    velto::find_log_levels("levels.test")->thresholds[LogChannel::message] = 2;
    EXPECT_TRUE(messages.is_enabled(LogChannel::message, 2));
    EXPECT_FALSE(messages.is_enabled(LogChannel::message, 3));
    EXPECT_TRUE(messages.is_enabled(LogChannel::error, 3));
    EXPECT_FALSE(messages.begin_entry(3));
    // A non-zero mute silences the channel whatever its thresholds.
    velto::find_log_levels("levels.test")->mute = 1;
    EXPECT_FALSE(messages.is_enabled(LogChannel::message, 0));
}

TEST_F(LogFile, ExplicitNameWithoutRecordIsGatedByDefaultsAndCreatesNone)
{
    LogChannel messages(&stream, 4, 0);
    ASSERT_EQ(velto::find_log_levels("never.configured"), nullptr);
    EXPECT_TRUE(messages.begin_entry("never.configured", 0));
    // A name with no record is gated by the "*" defaults, and checking it does not make a record.
    velto::find_log_levels("*")->thresholds[LogChannel::message] = -1;
    EXPECT_FALSE(messages.begin_entry("never.configured", 0));
    EXPECT_EQ(velto::find_log_levels("never.configured"), nullptr);
}

TEST_F(LogFile, NewRecordsStartAsCopiesOfTheDefaults)
{
    // A record made later copies the defaults as they are then, so it gets warning threshold 7.
    velto::find_log_levels("*")->thresholds[LogChannel::warning] = 7;
    LogChannel later(&stream, "made.later", 2, 0);
    EXPECT_EQ(velto::find_log_levels("made.later")->thresholds[LogChannel::warning], 7);
    EXPECT_TRUE(later.is_enabled(LogChannel::warning, 7));
    EXPECT_FALSE(later.is_enabled(LogChannel::warning, 8));
}

TEST_F(LogFile, PreviousRunIsKeptWithPrevBeforeTheExtension)
{
    test_support::write_file(path, "last run\n");
    // The last run's file replaces the older "game.prev.log", and the log itself restarts empty.
    test_support::write_file(dir.file("game.prev.log"), "older run\n");
    LogChannel messages(&stream, 4, 0);
    log_line(messages, "this run") << std::endl;
    EXPECT_EQ(slurp(path), "[] this run\n");
    EXPECT_EQ(slurp(dir.file("game.prev.log")), "last run\n");
}

TEST_F(LogFile, FileNameIsThePathActuallyOpened)
{
    LogChannel messages(&stream, 4, 0);
    log_line(messages, "x") << std::endl;
    ASSERT_NE(messages.file_name(), nullptr);
    EXPECT_EQ(std::string(messages.file_name()), path);
}

TEST(LogBuffer, WithoutFileEveryChannelIsSilent)
{
    velto::LogFileBuf buf;
    velto::LogStream stream(&buf);
    LogChannel channel(&stream, 1, 0);
    velto::LogEntry entry = log_line(channel, "nowhere");
    entry << std::endl;
    EXPECT_TRUE(entry);
    // The stream goes bad with no file, but the entry still tests true, and the object trace
    // channel has no file name either.
    EXPECT_TRUE(stream.bad());
    EXPECT_EQ(buf.file_name(), nullptr);
    EXPECT_TRUE(log_line(velto::object_trace_channel(), "trace"));
    EXPECT_EQ(velto::object_trace_channel().file_name(), nullptr);
}

TEST(LogBuffer, DebuggerGetsErrorsAndWarningsButNoMessages)
{
    std::vector<std::string> echoed;
    // The capture is set before the buffer is built, because the buffer checks for a debugger when
    // it is made.
    platform::set_debug_output_capture([&](std::string_view text) { echoed.emplace_back(text); });
    {
        test_support::TempDir dir;
        velto::LogFileBuf buf;  // samples the debugger now
        velto::LogStream stream(&buf, dir.file("d.log").c_str(), 0);
        LogChannel error(&stream, "d", 1, 0), warning(&stream, "d", 2, 0), message(&stream, "d", 4, 0);
        log_line(error, "e") << std::endl;
        log_line(message, "m") << std::endl;
        log_line(warning, "w") << std::endl;
        EXPECT_EQ(slurp(dir.file("d.log")), "[d] error: e\n[d] m\n[d] warning: w\n");
    }
    platform::set_debug_output_capture(nullptr);
    // Errors and warnings are echoed in the order written, while the message is not.
    EXPECT_EQ(echoed, (std::vector<std::string>{"[d] error: e\n", "[d] warning: w\n"}));
}

TEST(LogBuffer, EntriesOfConcurrentThreadsNeverInterleave)
{
    test_support::TempDir dir;
    std::string path = dir.file("mt.log");
    velto::LogFileBuf buf;
    velto::LogStream stream(&buf, path.c_str(), velto::AbstractFile::trunc);
    LogChannel channel(&stream, "mt", 4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
                log_line(channel, "thread ") << t << " entry " << i << " part two" << std::endl;
        });
    for (auto& th : threads)
        th.join();
    std::string text = slurp(path);
    std::size_t lines = 0, pos = 0;
    while ((pos = text.find('\n', pos)) != std::string::npos) {
        ++pos;
        ++lines;
    }
    // 4 threads with 200 entries each give 800 lines, each of which must hold a whole entry.
    EXPECT_EQ(lines, 800u);
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        ASSERT_EQ(line.rfind("[mt] thread ", 0), 0u) << line;
        ASSERT_NE(line.find(" part two"), std::string::npos) << line;
        start = end + 1;
    }
}

TEST(LogBuffer, FailingWriteOfTheLogDoesNotReenterTheLog)
{
    // Files may grow to 40 bytes: the log's own file and the default log both fail beyond.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending the
    // process.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 40;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    test_support::TempDir dir;
    std::string path = dir.file("full.log");
    {
        velto::LogFileBuf buf;
        velto::LogStream stream(&buf, path.c_str(), velto::AbstractFile::trunc);
        LogChannel channel(&stream, "full", 1, 0);
        // The write stops at the limit; its "writing failed" entry would fail the same way.
        log_line(channel, std::string(100, 'x')) << std::endl;
        log_line(channel, "refused") << std::endl;
        log_line(velto::error_log, "default log refused too") << std::endl;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    velto::default_log_stream().clear();  // let later tests of this process log again
    // "[full] error: " takes 14 of the 40 bytes, leaving 26 for the x's; the later entries write
    // nothing.
    EXPECT_EQ(slurp(path), "[full] error: " + std::string(26, 'x'));
}

TEST(DefaultLog, IsNamedAfterTheExecutableAndDoesNotLogItsOwnOpening)
{
    log_line(velto::error_log, "default log entry") << std::endl;
    const char* name = velto::error_log.file_name();
    ASSERT_NE(name, nullptr);
    std::string file = name;
    EXPECT_NE(file.find("velto_tests"), std::string::npos) << file;
    EXPECT_EQ(file.substr(file.size() - 4), ".log");
    std::string text = slurp(file);
    EXPECT_NE(text.find("[] error: default log entry\n"), std::string::npos);
    // The default log does not record its own "file opened" entry.
    EXPECT_EQ(text.find("'" + file + "' file opened"), std::string::npos) << text;
}

}  // namespace
