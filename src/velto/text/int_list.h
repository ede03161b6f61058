#pragma once
// Lists of integers written with one separator character between the numbers ("10; 20", "1,2,3").
// Reading takes an integer (blanks skipped, optional sign), then one character as the separator
// (blanks skipped, whatever it is), and so on; it stops at the first integer or separator that
// cannot be read. Blanks alone between the numbers do not separate them: in "10 20" the digit 2
// is taken as the separator, so the list is 10 and 0.
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace velto {

// Clears the list and appends every integer read, at most limit of them.
void parse_int_list(std::vector<int>& out, const std::string& text,
                    std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace velto
