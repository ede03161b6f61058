#pragma once
// Runs a statement in a child process, as a death test does, and fails unless it finishes with
// every check passed: a call that would wait for ever (a reader opening a pipe) is ended by an
// alarm, so that the regression fails the test instead of hanging the test program. The bound is
// far beyond what the statement needs on any machine; it is no measure of speed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace test_support {

inline constexpr unsigned child_bound_seconds = 120;

// The failed checks of the running case, written to standard error for the parent to show.
inline void report_failed_checks()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return;
    const ::testing::TestResult* result = info->result();
    for (int i = 0; i < result->total_part_count(); ++i) {
        const ::testing::TestPartResult& part = result->GetTestPartResult(i);
        if (part.failed())
            std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "", part.line_number(),
                         part.message());
    }
}

}  // namespace test_support

#define EXPECT_FINISHES_IN_CHILD(statement)                                                                            \
    EXPECT_FINISHES_IN_CHILD_WITHIN(::test_support::child_bound_seconds, statement)

#define EXPECT_FINISHES_IN_CHILD_WITHIN(seconds, statement)                                                            \
    EXPECT_EXIT(                                                                                                       \
        {                                                                                                              \
            ::alarm(seconds);                                                                                          \
            statement;                                                                                                 \
            /* The child's failed checks go where the parent shows them. */                                            \
            ::test_support::report_failed_checks();                                                                    \
            ::_exit(::testing::Test::HasFailure() ? 1 : 0);                                                            \
        },                                                                                                             \
        ::testing::ExitedWithCode(0), "")
