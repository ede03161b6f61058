#pragma once
// The one UTF-8 encoder and decoder. Callers choose what a character without a UTF-8 form or a
// broken sequence becomes (a replacement character, the byte's own value, a failed conversion).
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Appends the UTF-8 form of c; false, appending nothing, for a surrogate or a value past U+10FFFF.
bool append_utf8(std::string& out, char32_t c);

struct Utf8Read {
    char32_t character = 0;
    // Bytes taken: the whole sequence, or for a broken one the lead byte with the continuation
    // bytes that follow it up to where it broke (at least one).
    std::size_t length = 0;
    bool valid = false;
};

// The character that starts a non-empty text. Stray continuation bytes, leads without their
// continuation bytes, overlong forms, surrogates and values past U+10FFFF are not valid.
Utf8Read read_utf8(std::string_view text);

}  // namespace platform
