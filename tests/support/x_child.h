#pragma once
// The cases that need a real X display run in a child process of their own, as
// EXPECT_FINISHES_IN_CHILD runs a statement, and the statement starts its own private X server
// there: what a display's loss or a window's end leaves behind is the process's for good. The
// child runs the test program afresh, which is safe beside the threads SDL's video has started in
// the parent. The case is skipped, with the reason, where Xvfb cannot be started.
#include "support/bounded_child.h"
#include "support/xvfb_server.h"

#include <gtest/gtest.h>

#include <string>

#define EXPECT_FINISHES_IN_CHILD_ON_XVFB(statement)                                                                    \
    do {                                                                                                               \
        std::string xvfb_missing;                                                                                      \
        if (!::test_support::XvfbServer::can_start(xvfb_missing))                                                      \
            GTEST_SKIP() << xvfb_missing << ": no real X display is tried here";                                       \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                                                \
        EXPECT_FINISHES_IN_CHILD(statement);                                                                           \
        GTEST_FLAG_SET(death_test_style, "fast");                                                                      \
    } while (false)
