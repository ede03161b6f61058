#pragma once
// Things that can stand at a file's name and are no regular file, made in a test's own folder: a
// named pipe (whose open waits for the other end for ever) and a socket. A test never uses a real
// device in their place.
#include <string>

namespace test_support {

// Each fails the running test when the thing cannot be made.
void make_pipe(const std::string& path);
void make_socket(const std::string& path);

}  // namespace test_support
