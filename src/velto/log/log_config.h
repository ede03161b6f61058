#pragma once
// The ".log.ini" file beside the executable: per channel name and kind, the entry levels the
// log lets through. Read once, at the first log entry of the process.
//
//   [*]           ; defaults for every channel
//   i = -3        ; messages of level 2 and below
//   [velto.io]
//   e = *         ; every error
//   [!]           ; the global gate
//   w = -*        ; no warnings anywhere
#include <istream>
#include <string>

namespace velto {

class LogConfigLexer {
public:
    enum TokenKind { none, error_keyword, warning_keyword, info_keyword, section, comment, value, directive, end };
    struct Token {
        TokenKind kind = none;
        std::string text;
    };
    // Reads one token, skipping white space first. "+=" and "-=" raise velto::Exception
    // "NOT IMPLEMENTED".
    void next_token(std::istream& in, Token& token);
};

// The level a value token stands for ("*" and "+*" 2147483647, "-*" -2147483647, digits
// saturated to 32 bits).
long long log_config_level(const std::string& text);

// Applies the file's tokens to the level records; raises velto::Exception on "+=" / "-=".
void parse_log_config(std::istream& in);

// Reads the executable's ".log.ini" (the stem + ".log.ini", in the executable's folder).
void read_log_config();
// Reads the given file: false when it cannot be opened. A "+=" or "-=" stops the reading there
// with one warning entry; what was read before stays applied.
bool read_log_config(const char* path);

}  // namespace velto
