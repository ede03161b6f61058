/*
 * Tests velto::Exception and the error machinery around it. Messages are capped at 2047
 * characters, and an empty one falls back to the class's type name. ErrorInfo chains describe
 * themselves into a fixed buffer with the innermost cause first. Throws that go through the hook
 * are logged on the exception channel and leave their place in last_throw_location. The assertion
 * and error message boxes are answered by a test handler installed through
 * platform::set_message_box_handler. The allocator tests check that installed allocators form a
 * stack, with the newest current.
 */
#include "velto/errors/exception.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/win32/windows/message_queue.h"
#include "velto/log/log.h"
#include "velto/log_test_support.h"
#include "velto/memory/allocator.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

using velto::ErrorInfo;
using velto::Exception;
using velto::SystemErrorInfo;
using velto::TextualErrorInfo;

// The type name it reports replaces "class velto::Exception" both when the message is empty and in
// the hook's log.
class ReadError : public Exception {
public:
    using Exception::Exception;
    const char* type_name() const noexcept override { return "class velto::io::Failure"; }
};

TEST(Exception, KeepsTheFirst2047CharactersOfALongText)
{
    std::string text(3000, 'x');
    // The letters run a..z in a cycle, so a cut at the wrong length would show up as a different
    // character.
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    Exception e(text);
    EXPECT_EQ(std::string(e.what()), text.substr(0, 2047));
}

TEST(Exception, EmptyMessageShowsTheRegisteredClassName)
{
    EXPECT_STREQ(Exception().what(), "class velto::Exception");
    // An empty message and a null pointer both fall back to the type name.
    EXPECT_STREQ(Exception("").what(), "class velto::Exception");
    EXPECT_STREQ(Exception(static_cast<const char*>(nullptr)).what(), "class velto::Exception");
    EXPECT_STREQ(ReadError().what(), "class velto::io::Failure");
    // A message that is not empty wins over the type name.
    EXPECT_STREQ(ReadError("bad block").what(), "bad block");
}

TEST(Exception, CopyKeepsTheMessage)
{
    Exception original("disk full");
    Exception copy(original);
    Exception assigned;
    assigned = original;
    EXPECT_STREQ(copy.what(), "disk full");
    EXPECT_STREQ(assigned.what(), "disk full");
}

TEST(ErrorInfo, ChainDescribesCauseFirstThenTheName)
{
    TextualErrorInfo cause("i/o error");
    ErrorInfo outer("save.dat", &cause);
    char buffer[64];
    // The return value is the count of characters written, without the terminator.
    std::size_t n = outer.describe(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "i/o error ('save.dat')");
    EXPECT_EQ(n, std::strlen(buffer));
    // An Exception built from an ErrorInfo takes its description as the message.
    EXPECT_STREQ(Exception(outer).what(), "i/o error ('save.dat')");

    ErrorInfo top("profile", &outer);
    top.describe(buffer, sizeof buffer);
    // Each outer level adds its own name in parentheses after the text of the level inside it.
    EXPECT_STREQ(buffer, "i/o error ('save.dat') ('profile')");

    TextualErrorInfo named("bad header", "x.game");
    named.describe(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "bad header ('x.game')");
}

TEST(ErrorInfo, DescriptionIsCutToTheBufferAndTerminated)
{
    struct Case {
        std::size_t size;
        const char* expected;
    };
    // Sizes include the terminator: 4 leaves room for "abc", and 12 leaves 11 characters, which
    // cuts into the name part.
    const Case cases[] = {
        {1, ""},
        {4, "abc"},
        {9, "abcdefgh"},
        {12, "abcdefgh ('"},  // the name part is cut, nothing follows
        {20, "abcdefgh ('n')"},
    };
    TextualErrorInfo info("abcdefgh", "n");
    for (const Case& c : cases) {
        char buffer[32];
        // The '#' fill shows any write past the size that was given.
        std::memset(buffer, '#', sizeof buffer);
        std::size_t n = info.describe(buffer, c.size);
        EXPECT_STREQ(buffer, c.expected) << "size " << c.size;
        EXPECT_EQ(n, std::strlen(c.expected)) << "size " << c.size;
        for (std::size_t i = c.size; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], '#') << "written past the buffer at " << i << " for size " << c.size;
    }
    char one = 'z';
    // A null buffer or a zero size writes nothing and returns 0.
    EXPECT_EQ(info.describe(nullptr, 10), 0u);
    EXPECT_EQ(info.describe(&one, 0), 0u);
    EXPECT_EQ(one, 'z');
}

TEST(ErrorInfo, SystemErrorHasTheSystemTextWithoutLineBreak)
{
    SystemErrorInfo info(ENOENT, "missing.txt");
    char buffer[128];
    info.describe(buffer, sizeof buffer);
    std::string text = buffer;
    EXPECT_EQ(text, platform::system_error_text(ENOENT) + " ('missing.txt')");
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);

    // A SystemErrorInfo built without arguments takes the platform's last error code.
    platform::set_last_error(EACCES);
    SystemErrorInfo last;
    EXPECT_EQ(last.code(), EACCES);
}

TEST(ThrowHook, WritesTypePlaceAndTextOnTheExceptionChannel)
{
    velto::throw_location where{"src/velto/block.cpp", 41, "velto::io::Block::read"};
    // hooked_throw logs the exception first and then throws it unchanged.
    EXPECT_THROW(velto::hooked_throw(where, ReadError("block too short")), ReadError);

    const char* file = velto::exception_channel().file_name();
    ASSERT_NE(file, nullptr);
    std::string log = velto_test::slurp(file);
    // Continuation lines are indented by the width of the "[exception] error: " prefix, 19 spaces,
    // followed by four more.
    std::string indent(std::strlen("[exception] error: "), ' ');
    std::string expected = "[exception] error: class velto::io::Failure\n" + indent +
                           "    src/velto/block.cpp(41) : velto::io::Block::read : \n" + indent +
                           "    block too short\n";
    EXPECT_NE(log.find(expected), std::string::npos) << log;

    velto::throw_location last = velto::last_throw_location();
    EXPECT_STREQ(last.file, "src/velto/block.cpp");
    EXPECT_EQ(last.line, 41);
}

TEST(ThrowHook, StandardErrorsAreNamedByTheirLiteralNames)
{
    try {
        // VELTO_HERE supplies the place that the hook logs.
        velto::raise_runtime_error(VELTO_HERE, "no device");
        FAIL() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no device");
    }
    EXPECT_THROW(velto::raise_domain_error(VELTO_HERE, "x"), std::domain_error);
    EXPECT_THROW(velto::raise_logic_error("a.cpp", 3, "f", "y"), std::logic_error);

    std::string log = velto_test::slurp(velto::exception_channel().file_name());
    EXPECT_NE(log.find("[exception] error: class std::runtime_error\n"), std::string::npos);
    EXPECT_NE(log.find("class std::domain_error\n"), std::string::npos);
    EXPECT_NE(log.find("a.cpp(3) : f : "), std::string::npos);
    // The hook's place names the throwing function by its qualified name, not its signature.
    EXPECT_NE(log.find("StandardErrorsAreNamedByTheirLiteralNames_Test::TestBody : "), std::string::npos) << log;
    // No return type ends up in the log, which shows that the place is a name and not a signature.
    EXPECT_EQ(log.find("void "), std::string::npos);
}

TEST(ThrowHook, ValueThatIsNoExceptionIsLoggedOnOneLine)
{
    velto::throw_location where{"src/kit/demo.cpp", 7, "Kit::Demo::play"};
    // The hook for a value that is no exception returns false, still records the place, and logs
    // "..." where a message would go.
    EXPECT_FALSE(velto::exception_hook_unknown(where));
    EXPECT_EQ(velto::last_throw_location().line, 7);
    std::string log = velto_test::slurp(velto::exception_channel().file_name());
    EXPECT_NE(log.find("[exception] error: Unknown Exception:     src/kit/demo.cpp(7) : Kit::Demo::play : ...\n"),
              std::string::npos)
        << log;
}

TEST(ThrowHook, RaiseExceptionBypassesTheHook)
{
    velto::throw_location before = velto::last_throw_location();
    try {
        // raise_exception throws without the hook, so last_throw_location stays as it was.
        velto::raise_exception("NOT IMPLEMENTED");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "NOT IMPLEMENTED");
    }
    EXPECT_EQ(velto::last_throw_location().file, before.file);
}

TEST(ExceptionTypeName, MostDerivedStandardClassWins)
{
    // Each standard exception is named by its most derived class, not by a base such as
    // logic_error.
    EXPECT_STREQ(velto::exception_type_name(std::invalid_argument("")), "class std::invalid_argument");
    EXPECT_STREQ(velto::exception_type_name(std::out_of_range("")), "class std::out_of_range");
    EXPECT_STREQ(velto::exception_type_name(std::overflow_error("")), "class std::overflow_error");
    EXPECT_STREQ(velto::exception_type_name(std::bad_alloc()), "class std::bad_alloc");
    EXPECT_STREQ(velto::exception_type_name(ReadError()), "class velto::io::Failure");
}

// The assertion box, with the box answered by the test.
class AssertionBox : public ::testing::Test {
protected:
    // Every box is recorded and answered with `answer`, so no real window appears.
    void SetUp() override
    {
        platform::set_message_box_handler([this](const std::string& text, const std::string& caption, unsigned type) {
            ++shown;
            last_text = text;
            last_caption = caption;
            last_type = type;
            return answer;
        });
    }
    void TearDown() override
    {
        // Removing the handler and switching assert-on-throw back off keeps one test's settings
        // out of the next.
        platform::set_message_box_handler(nullptr);
        velto::set_assert_on_throw(false);
    }

    int answer = IDIGNORE;
    int shown = 0;
    std::string last_text, last_caption;
    unsigned last_type = 0;
};

TEST_F(AssertionBox, OffByDefaultSoThrowsNeverShowTheBox)
{
    EXPECT_FALSE(velto::assert_on_throw());
    EXPECT_THROW(VELTO_THROW(Exception("quiet")), Exception);
    EXPECT_EQ(shown, 0);
}

TEST_F(AssertionBox, IgnoreLetsTheThrowContinueAndShowsThePlace)
{
    velto::set_assert_on_throw(true);
    answer = IDIGNORE;
    EXPECT_THROW(velto::hooked_throw(velto::throw_location{"a.cpp", 7, "velto::f"}, Exception("bad state")), Exception);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(last_caption, "Assertion failed!");
    // The low four bits hold the button set; MB_DEFBUTTON2 makes the second button, Retry, the
    // default.
    EXPECT_EQ(last_type & 0xF, MB_ABORTRETRYIGNORE);
    EXPECT_EQ(last_type & MB_DEFBUTTON2, MB_DEFBUTTON2);
    EXPECT_EQ(last_text.rfind("bad state\n\n", 0), 0u) << last_text;
    EXPECT_NE(last_text.find("File:     a.cpp\nLine:     7\nFunction: velto::f\n\nPress 'Abort'  to stop program "
                             "execution\nPress 'Retry'  to debug program\nPress 'Ignore' to continue program "
                             "execution\n"),
              std::string::npos)
        << last_text;
}

TEST_F(AssertionBox, RetryAsksForTheDebugger)
{
    answer = IDRETRY;
    // Answers map to results: Retry gives 0, Ignore gives 1 and Abort gives 2.
    EXPECT_EQ(velto::show_assertion_message(velto::throw_location{"a.cpp", 1, "f"}, "m"), 0);
    answer = IDIGNORE;
    EXPECT_EQ(velto::show_assertion_message(velto::throw_location{}, "m"), 1);
    answer = IDABORT;
    EXPECT_EQ(velto::show_assertion_message(velto::throw_location{}, "m"), 2);
}

TEST_F(AssertionBox, PendingQuitIsHeldBackWhileTheBoxIsUp)
{
    platform::clear_message_queue();
    // The quit message is posted before the box is shown, with wParam 3 so it can be recognised
    // afterwards.
    PostMessageA(nullptr, WM_QUIT, 3, 0);
    bool quit_seen_by_box = true;
    platform::set_message_box_handler([&](const std::string&, const std::string&, unsigned) {
        MSG m{};
        // PM_NOREMOVE only looks, so the check itself leaves the queue unchanged.
        quit_seen_by_box = PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
        return IDIGNORE;
    });
    EXPECT_EQ(velto::show_assertion_message(velto::throw_location{"a.cpp", 1, "f"}, "m"), 1);
    EXPECT_FALSE(quit_seen_by_box);
    MSG after{};
    // Once the box closes, the quit message is back in the queue with its wParam intact.
    ASSERT_TRUE(PeekMessageA(&after, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(after.wParam, 3u);
}

TEST_F(AssertionBox, NestedAssertionIsOnlyLogged)
{
    int inner_result = -1;
    platform::set_message_box_handler([&](const std::string&, const std::string&, unsigned) {
        ++shown;
        // The inner call runs while the outer box is up; it is only logged and returns 1 without
        // showing a second box.
        inner_result = velto::show_assertion_message(velto::throw_location{"inner.cpp", 9, "g"}, "inner");
        return IDIGNORE;
    });
    EXPECT_EQ(velto::show_assertion_message(velto::throw_location{"outer.cpp", 1, "f"}, "outer"), 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(inner_result, 1);
    std::string log = velto_test::slurp(velto::assertion_channel().file_name());
    EXPECT_NE(log.find("[assertion] error: Nested failed assertion: "), std::string::npos) << log;
    EXPECT_NE(log.find("inner.cpp(9) : g : inner"), std::string::npos) << log;
}

TEST_F(AssertionBox, ReportErrorButtonSetsAndResults)
{
    struct Case {
        unsigned buttons;
        unsigned box;
        int pressed;
        unsigned result;
    };
    // Button sets 0, 1 and 2 all show a plain OK box; 3 gives Retry/Cancel and 7 gives
    // Abort/Retry/Ignore, where Abort maps to report_cancel.
    const Case cases[] = {
        {1, MB_OK, IDOK, 0},
        {0, MB_OK, IDOK, 0},
        {3, MB_RETRYCANCEL, IDRETRY, velto::report_retry},
        {3, MB_RETRYCANCEL, IDCANCEL, velto::report_cancel},
        {7, MB_ABORTRETRYIGNORE, IDABORT, velto::report_cancel},
        {7, MB_ABORTRETRYIGNORE, IDIGNORE, velto::report_ignore},
        {2, MB_OK, IDOK, 0},
    };
    for (const Case& c : cases) {
        answer = c.pressed;
        unsigned result = velto::report_error("msg", "Caption", c.buttons, nullptr, "details");
        EXPECT_EQ(last_type & 0xF, c.box) << "buttons " << c.buttons;
        EXPECT_EQ(last_type & MB_ICONERROR, MB_ICONERROR);
        EXPECT_EQ(result, c.result) << "buttons " << c.buttons;
        EXPECT_EQ(last_caption, "Caption");
    }
}

TEST_F(AssertionBox, ReportErrorShowsTheLastEightLogLines)
{
    for (int i = 1; i <= 20; ++i)
        velto::log_line(velto::message_log, "entry line ") << (i < 10 ? "0" : "") << i << std::endl;
    velto::report_error("boom", "Error", 1, nullptr, "the details");
    const char* file = velto::message_log.file_name();
    ASSERT_NE(file, nullptr);
    std::string header = std::string("boom\n\nRecent log entries (\"") + file + "\"):\n";
    EXPECT_EQ(last_text.rfind(header, 0), 0u) << last_text;
    std::string lines;
    for (int i = 13; i <= 20; ++i)
        lines += "[] entry line " + std::to_string(i) + "\n";
    EXPECT_NE(last_text.find(lines + "\nthe details"), std::string::npos) << last_text;
    EXPECT_EQ(last_text.find("entry line 12"), std::string::npos);
}

class FailingAllocator : public velto::Allocator {
protected:
    // Always returns null, which makes Allocator::allocate throw.
    void* do_allocate(std::size_t) override { return nullptr; }
};

// Counts calls and passes them on to the base class.
class CountingAllocator : public velto::Allocator {
public:
    int allocations = 0;
    int releases = 0;

protected:
    void* do_allocate(std::size_t size) override
    {
        ++allocations;
        return Allocator::do_allocate(size);
    }
    void do_deallocate(void* p) override
    {
        ++releases;
        Allocator::do_deallocate(p);
    }
};

// The default allocator is made at the first allocation; one installed before that stays in
// charge. The check runs in a fresh process, where nothing has allocated yet.
TEST(Allocator, OneInstalledBeforeTheFirstUseStaysCurrent)
{
    // The threadsafe style starts the test binary again for the child, so the child begins with
    // nothing allocated yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int used = 0;
            {
                CountingAllocator first;
                velto::Allocator::deallocate(velto::Allocator::allocate(8));
                used = first.allocations + first.releases;
            }
            // Gone again: the default takes over.
            velto::Allocator::deallocate(velto::Allocator::allocate(8));
            std::exit(used == 2 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Allocator, CurrentAllocatorIsAStack)
{
    // This first allocation goes through the default allocator.
    void* p = velto::Allocator::allocate(16);
    ASSERT_NE(p, nullptr);
    velto::Allocator::deallocate(p);
    {
        CountingAllocator counting;
        {
            FailingAllocator failing;
            // Each allocator's next() is the one that was current before it was installed.
            EXPECT_EQ(failing.next(), &counting);
            try {
                velto::Allocator::allocate(8);
                FAIL() << "no throw";
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "Allocator: Memory allocation failed.");
            }
            // The allocation failure went through the throw hook, which recorded the throwing
            // function.
            EXPECT_STREQ(velto::last_throw_location().function, "velto::Allocator::allocate");
        }
        // With failing gone, counting is current again; the failed attempt went only to failing,
        // so the counts are 1 each.
        void* q = velto::Allocator::allocate(8);
        velto::Allocator::deallocate(q);
        EXPECT_EQ(counting.allocations, 1);
        EXPECT_EQ(counting.releases, 1);
    }
}

}  // namespace
