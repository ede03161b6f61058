#pragma once
// Turns a program path into the path of the file on this system: "\" becomes "/", and a name
// that does not exist with its exact spelling is looked up without regard to case, folder by
// folder. Our own data files use lower-case names; data written for a case-blind file system
// may spell them otherwise.
#include <string>

namespace platform {

// "\" -> "/", nothing else.
std::string forward_slashes(const std::string& path);

// The existing path that matches `path` case-insensitively, component by component. The exact
// spelling wins when it exists; among several case variants the first in byte order wins.
// From the first component that matches nothing on, the rest is kept as given (so a file about
// to be created keeps its name while its folders are still found).
std::string native_path(const std::string& path);

}  // namespace platform
