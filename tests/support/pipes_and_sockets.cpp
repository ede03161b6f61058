/*
 * Makes a named pipe or a Unix socket at a path; a failed system call fails the running test, with
 * the path in the message.
 */
#include "support/pipes_and_sockets.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace test_support {

void make_pipe(const std::string& path) { EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; }

void make_socket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so the zero-filled address keeps a terminating zero after the copy.
    ASSERT_LT(path.size(), sizeof address.sun_path) << path;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // The socket's name stays in the folder after the socket is closed.
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

}  // namespace test_support
