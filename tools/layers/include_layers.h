#pragma once
// The check of the include order: every #include of src/ points down the order of the libraries
// (PETALINES_SOURCE_FOLDERS of the top CMakeLists.txt, lowest first) and, inside the game, down
// the order of its rooms (PETALINES_ROOMS of src/petalines/CMakeLists.txt); nobody includes
// another folder's detail/.
#include <filesystem>
#include <string>
#include <vector>

namespace include_layers {

struct Order {
    std::vector<std::string> libraries;  // folders under src/, lowest first
    std::string game;                    // the top library, whose sub-folders are rooms
    std::vector<std::string> rooms;      // lowest first
};

// The orders the build states under root; an empty list where a variable is missing.
Order read_order(const std::filesystem::path& root);

// One message a fault, "<file>:<line>: ...", files named from the root, in file and line order.
std::vector<std::string> check(const std::filesystem::path& root, const Order& order);

}  // namespace include_layers
