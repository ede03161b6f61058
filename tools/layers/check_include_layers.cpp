// check_include_layers <root>: prints each include of <root>/src that points up the order of the
// libraries or of the game's rooms, or into another folder's detail/, and fails when there is one.
#include "include_layers.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: check_include_layers <root>\n";
        return 2;
    }
    const include_layers::Order order = include_layers::read_order(argv[1]);
    if (order.libraries.empty()) {
        std::cerr << argv[1] << "/CMakeLists.txt states no PETALINES_SOURCE_FOLDERS\n";
        return 2;
    }
    const std::vector<std::string> faults = include_layers::check(argv[1], order);
    for (const std::string& fault : faults)
        std::cout << fault << '\n';
    return faults.empty() ? 0 : 1;
}
