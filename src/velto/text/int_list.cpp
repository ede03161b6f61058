/*
 * Replaces out with up to limit integers from text, each followed by any one separator character;
 * "4, 5;6" gives 4, 5, 6, and "1,x" gives 1.
 */
#include "velto/text/int_list.h"

#include <sstream>

namespace velto {

void parse_int_list(std::vector<int>& out, const std::string& text, std::size_t limit)
{
    out.clear();
    std::istringstream in(text);
    int value = 0;
    char separator = 0;
    while (out.size() < limit && in >> value) {
        out.push_back(value);
        if (!(in >> separator))
            break;
    }
}

}  // namespace velto
