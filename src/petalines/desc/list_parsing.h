#pragma once
// The two list forms of the levels document's attributes: numbers with one separator character
// between them ("1,2, 3") and names separated by semicolons ("meadow; forest").
#include <cstdint>
#include <string>
#include <vector>

namespace velto::petalines {

// Clears the numbers, then reads an integer (blanks before it skipped), one separator character
// (whatever it is, blanks before it skipped), the next integer, and so on, stopping at the first
// integer or separator that cannot be read. With blanks alone between numbers, the first digit of
// each following number is taken as the separator.
void parse_int_list(const std::string& text, std::vector<std::int32_t>& numbers);

// Clears the pieces, then splits the text at each ";", trimming blanks off both ends of every
// piece. The text after the last ";" becomes a piece only when it is not empty once the blanks
// and control characters after that ";" are skipped, so a trailing ";" adds no empty piece; two
// ";" in a row give an empty one. An empty text gives no piece, a text of blanks one empty piece.
void split_list(const std::string& text, std::vector<std::string>& pieces);

}  // namespace velto::petalines
