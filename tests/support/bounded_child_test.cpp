#include "support/bounded_child.h"

#include "support/pipes_and_sockets.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The name of a pipe nobody writes to (the failure checks below take no local names).
std::string pipe_path;

// The fault the guard is for: opening a pipe for reading waits for a writer for ever. The child is
// ended and the test fails, where it would otherwise hang.
TEST(BoundedChild, AReadThatWaitsForEverFailsTheTestInsteadOfHangingIt)
{
    test_support::TempDir dir;
    pipe_path = dir.file("pipe");
    test_support::make_pipe(pipe_path);
    EXPECT_TRUE(std::filesystem::is_fifo(pipe_path));
    EXPECT_NONFATAL_FAILURE(EXPECT_FINISHES_IN_CHILD_WITHIN(1, ::open(pipe_path.c_str(), O_RDONLY)),
                            "Terminated by signal 14");
    EXPECT_FINISHES_IN_CHILD(EXPECT_GE(::open(pipe_path.c_str(), O_RDONLY | O_NONBLOCK), 0));
    pipe_path.clear();
}

TEST(SpecialFiles, ASocketStaysAtItsNameAfterItCloses)
{
    test_support::TempDir dir;
    test_support::make_socket(dir.file("socket"));
    EXPECT_TRUE(std::filesystem::is_socket(dir.file("socket")));
}

}  // namespace
