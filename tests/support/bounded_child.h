#pragma once
// Runs a statement in a child process, as a death test does, and fails unless it finishes with
// every check passed: a call that would wait for ever (a reader opening a pipe) is ended by an
// alarm, so that the regression fails the test instead of hanging the test program. The bound is
// far beyond what the statement needs on any machine; it is no measure of speed.
#include <gtest/gtest.h>
#include <unistd.h>

namespace test_support {

inline constexpr unsigned child_bound_seconds = 120;

}  // namespace test_support

#define EXPECT_FINISHES_IN_CHILD(statement)                                                                            \
    EXPECT_FINISHES_IN_CHILD_WITHIN(::test_support::child_bound_seconds, statement)

#define EXPECT_FINISHES_IN_CHILD_WITHIN(seconds, statement)                                                            \
    EXPECT_EXIT(                                                                                                       \
        {                                                                                                              \
            ::alarm(seconds);                                                                                          \
            /* The child's failed checks are printed where the parent shows them. */                                   \
            ::dup2(STDERR_FILENO, STDOUT_FILENO);                                                                      \
            statement;                                                                                                 \
            ::_exit(::testing::Test::HasFailure() ? 1 : 0);                                                            \
        },                                                                                                             \
        ::testing::ExitedWithCode(0), "")
