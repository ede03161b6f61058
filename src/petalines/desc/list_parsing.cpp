/*
 * Parses the levels document's attribute lists: integers are read through a stream bound to the
 * classic locale, and pieces are cut at semicolons and trimmed with the same blank test as
 * `is_blank`.
 */
#include "petalines/desc/list_parsing.h"

#include "velto/text/text_utils.h"

#include <locale>
#include <sstream>

namespace velto::petalines {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string trimmed(const std::string& text, std::size_t begin, std::size_t end)
{
    // Takes the range begin .. end, where end is never below begin; with begin equal to the size
    // the piece is empty.
    return without_blanks_around(text.substr(begin, end - begin), is_blank);
}

}  // namespace

void parse_int_list(const std::string& text, std::vector<std::int32_t>& numbers)
{
    numbers.clear();
    std::istringstream in(text);
    // The classic locale keeps the global locale's number punctuation from changing what is read.
    in.imbue(std::locale::classic());
    std::int32_t number = 0;
    char separator = 0;
    while (in >> number) {
        numbers.push_back(number);
        // A failed separator read ends the list: "1,2" reads 1, ",", 2 and then stops at the
        // text's end.
        if (!(in >> separator))
            break;
    }
}

void split_list(const std::string& text, std::vector<std::string>& pieces)
{
    pieces.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t semicolon = text.find(';', start);
        if (semicolon == std::string::npos) {
            pieces.push_back(trimmed(text, start, text.size()));
            return;
        }
        pieces.push_back(trimmed(text, start, semicolon));
        start = semicolon + 1;
        // Every byte up to 32 is skipped, so "a; " ends with start at the size and gives the
        // single piece "a".
        while (start < text.size() && static_cast<unsigned char>(text[start]) <= 32)
            ++start;
    }
}

}  // namespace velto::petalines
