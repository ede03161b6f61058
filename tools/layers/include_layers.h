#pragma once
// The check of the include order: every #include of src/ points down the order of the libraries
// (PETALINES_SOURCE_FOLDERS of the top CMakeLists.txt, lowest first) and, inside the game, down
// the order of its rooms (PETALINES_ROOMS of src/petalines/CMakeLists.txt); nobody includes
// another folder's detail/. Includes that still point up may be listed as known, one a line, so
// the list shrinks as rooms are turned around; a listed include no longer found is reported too.
#include <filesystem>
#include <string>
#include <vector>

namespace include_layers {

struct Order {
    std::vector<std::string> libraries;  // folders under src/, lowest first
    std::string game;                    // the top library, whose sub-folders are rooms
    std::vector<std::string> rooms;      // lowest first
};

struct KnownInclude {
    std::string file;      // from the root: "src/petalines/board/cell_selection.h"
    std::string included;  // as written: "petalines/levels/level.h"
};

// The orders the build states under root; an empty list where a variable is missing.
Order read_order(const std::filesystem::path& root);

// "<file>:<line> <included>" lines; blank lines and lines starting with '#' are skipped.
std::vector<KnownInclude> read_known(const std::filesystem::path& list);

// One message a fault, "<file>:<line>: ...", files named from the root, in file and line order.
std::vector<std::string> check(const std::filesystem::path& root, const Order& order,
                               const std::vector<KnownInclude>& known);

}  // namespace include_layers
