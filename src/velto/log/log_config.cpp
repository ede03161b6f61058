/*
 * Reads the log level configuration and applies it to the per-channel level records.
 * read_log_config() builds the file name from the executable, and read_log_config(path) loads the
 * file into memory under a size cap while the mute count of the "!" record is raised.
 * parse_log_config pulls tokens from LogConfigLexer one at a time and applies each value token to
 * the thresholds of the record named by the latest section. An e, w or i keyword as the last
 * non-comment token before a value limits that value to one kind. A "+=" or "-=" throws out of the
 * lexer and ends the parse, and what was applied before it stays.
 */
#include "velto/log/log_config.h"

#include "platform/folders.h"
#include "velto/errors/exception.h"
#include "velto/files/file.h"
#include "velto/files/paths.h"
#include "velto/log/log.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace velto {

namespace {

using Traits = std::char_traits<char>;

// The int_type from peek is compared, not a char, so a byte such as 0xFF is not taken for the end.
bool at_end(std::istream& in) { return Traits::eq_int_type(in.peek(), Traits::eof()); }

void skip_space(std::istream& in)
{
    const auto& ctype = std::use_facet<std::ctype<char>>(in.getloc());
    while (!at_end(in) && ctype.is(std::ctype_base::space, static_cast<char>(in.peek())))
        in.get();
}

// The end is tested first, because the end marker cast to char could classify as a letter.
bool is_letter(std::istream& in, int c)
{
    return !Traits::eq_int_type(c, Traits::eof()) &&
           std::use_facet<std::ctype<char>>(in.getloc()).is(std::ctype_base::alpha, static_cast<char>(c));
}

// Maps the letters of the C escapes to their control characters; any other character stands for
// itself, so "\]" gives "]".
char unescape(char c)
{
    switch (c) {
    case 'a':
        return 7;
    case 'b':
        return 8;
    case 'f':
        return 12;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    case 'v':
        return 11;
    default:
        return c;
    }
}

// One name character, with a backslash escaping the next one.
char name_char(std::istream& in)
{
    char c = static_cast<char>(in.get());
    // A backslash that ends the input stays a backslash.
    if (c == '\\' && !at_end(in))
        c = unescape(static_cast<char>(in.get()));
    return c;
}

std::string rest_of_line(std::istream& in)
{
    std::string text;
    // Stops before the newline and leaves it for the next token's space skipping.
    while (!at_end(in) && in.peek() != '\n')
        text += static_cast<char>(in.get());
    return text;
}

// The level after "=" or a sign.
std::string read_level(std::istream& in, char sign)
{
    // Spaces may sit between the sign and the level: "= - 3" gives "-3".
    skip_space(in);
    std::string text;
    if (sign)
        text += sign;
    if (!at_end(in) && std::isdigit(in.peek())) {
        while (!at_end(in) && std::isdigit(in.peek()))
            text += static_cast<char>(in.get());
        return text;
    }
    if (!at_end(in) && in.peek() == '*') {
        in.get();
        return sign == '-' ? "-*" : "+*";
    }
    // Nothing consumed: a sign alone means "*" of its direction, "=" alone the level 0.
    if (sign)
        return std::string(1, sign) + "*";
    // "=" followed by neither a digit nor "*" gives "0" and leaves the following character for the
    // next token.
    return "0";
}

}  // namespace

void LogConfigLexer::next_token(std::istream& in, Token& token)
{
    // Reset first, so a call that drops a stray character returns kind none with empty text.
    token.kind = none;
    token.text.clear();
    skip_space(in);
    int c = in.peek();
    if (Traits::eq_int_type(c, Traits::eof())) {
        token.kind = end;
        return;
    }
    char ch = static_cast<char>(c);
    if (is_letter(in, c)) {
        // Any run of letters starting with e, w or i counts as that keyword ("err", "warnings");
        // another letter goes alone, so in "xw" the "x" is dropped and "w" then reads as the
        // warning keyword.
        if (ch == 'e' || ch == 'w' || ch == 'i') {
            while (is_letter(in, in.peek()))
                in.get();
            token.kind = ch == 'e' ? error_keyword : ch == 'w' ? warning_keyword : info_keyword;
        } else {
            in.get();  // a character without meaning; reading goes on from the next letter
        }
        return;
    }
    switch (ch) {
    case '[': {
        in.get();
        skip_space(in);
        // "[" at the end of input still yields a section, with an empty name.
        token.kind = section;
        if (at_end(in))
            return;
        char first = static_cast<char>(in.peek());
        // A quoted name ends at its closing quote or at "]", with backslash escapes kept in it.
        if (first == '"' || first == '\'') {
            in.get();
            while (!at_end(in)) {
                char n = static_cast<char>(in.peek());
                if (n == first) {
                    in.get();
                    break;
                }
                if (n == ']')
                    break;
                token.text += name_char(in);
            }
            skip_space(in);
            // A get at the end sets eofbit and failbit; both are cleared so the stream is left
            // good and the next call reports the end itself.
            in.get();  // normally the closing "]"
            if (in.eof())
                in.clear(in.rdstate() & ~(std::ios::eofbit | std::ios::failbit));
        } else {
            // An unquoted name runs to "]" and keeps inner and trailing spaces: "[ a b ]" gives "a
            // b ".
            token.text += name_char(in);
            while (!at_end(in) && in.peek() != ']')
                token.text += name_char(in);
            if (!at_end(in))
                in.get();
        }
        return;
    }
    case ';':
        in.get();
        token.kind = comment;
        token.text = rest_of_line(in);
        return;
    case '/':
        in.get();
        if (!at_end(in) && in.peek() == '/') {
            in.get();
            token.kind = comment;
            token.text = rest_of_line(in);
        } else if (!at_end(in)) {
            in.get();
        }
        return;
    case '=': {
        in.get();
        skip_space(in);
        char sign = 0;
        if (!at_end(in) && (in.peek() == '+' || in.peek() == '-'))
            sign = static_cast<char>(in.get());
        // "=3" gives "3", "=-3" gives "-3", "=*" gives "+*".
        token.kind = value;
        token.text = read_level(in, sign);
        return;
    }
    case '+':
    case '-':
        in.get();
        // A sign at the end of input yields no token.
        if (at_end(in))
            return;
        if (in.peek() == '=')
            raise_exception("NOT IMPLEMENTED");
        token.kind = value;
        token.text = read_level(in, ch);
        return;
    case '*':
        in.get();
        token.kind = value;
        token.text.assign(1, '*');
        return;
    case '#':
        in.get();
        while (is_letter(in, in.peek()))
            in.get();
        skip_space(in);
        token.kind = directive;
        // The letters after "#" are skipped and the rest of the line becomes the text; the parser
        // applies nothing for it.
        token.text = rest_of_line(in);
        return;
    default:
        in.get();
        return;
    }
}

long long log_config_level(const std::string& text)
{
    // "-*" maps to -2147483647, not INT_MIN; parse_log_config tests for exactly that value.
    if (text == "*" || text == "+*")
        return 2147483647;
    if (text == "-*")
        return -2147483647;
    // Empty or non-numeric text gives 0; "99999999999" is clamped to 2147483647.
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    return std::clamp<long long>(v, INT_MIN, INT_MAX);
}

void parse_log_config(std::istream& in)
{
    LogConfigLexer lexer;
    LogConfigLexer::Token token;
    LogConfigLexer::TokenKind previous = LogConfigLexer::none;
    std::string current_section;
    for (;;) {
        lexer.next_token(in, token);
        // A failure with eofbit set does not stop the loop here; the next peek then reports the
        // end.
        if (token.kind == LogConfigLexer::end || in.bad() || (in.fail() && !in.eof()))
            break;
        if (token.kind == LogConfigLexer::section) {
            current_section = token.text;
            // "*" and "!" records are only made when a value is applied under them.
            if (current_section != "*" && current_section != "!")
                find_or_create_log_levels(current_section.c_str());
        } else if (token.kind == LogConfigLexer::value) {
            // A value before any section goes to the record with the empty name.
            LogLevels* levels = find_or_create_log_levels(current_section.c_str());
            long long v = log_config_level(token.text);
            // Indices 0, 1 and 2 are the error, warning and info thresholds, matching the
            // keywords.
            bool kinds[3] = {true, true, true};
            if (previous == LogConfigLexer::error_keyword)
                kinds[1] = kinds[2] = false;
            else if (previous == LogConfigLexer::warning_keyword)
                kinds[0] = kinds[2] = false;
            else if (previous == LogConfigLexer::info_keyword)
                kinds[0] = kinds[1] = false;
            for (int k = 0; k < 3; ++k) {
                if (!kinds[k])
                    continue;
                // Positive values only raise and negative values only lower: from 10, "-3" gives
                // min(10, 2) = 2 and "+5" then gives max(2, 5) = 5; only "0" sets a threshold
                // outright. The result always fits 32 bits.
                long long t = levels->thresholds[k];
                if (v == -2147483647)
                    t = std::min(t, -1LL);
                else if (v > 0)
                    t = std::max(t, v);
                else if (v == 0)
                    t = 0;
                else
                    t = std::min(t, -v - 1);
                levels->thresholds[k] = static_cast<std::int32_t>(t);
            }
            if (current_section == "*")
                copy_default_log_levels_to_all();
        }
        // Comments leave the keyword link intact, so "e ; note" followed by "= 3" on the next line
        // still applies only to errors.
        if (token.kind != LogConfigLexer::comment)
            previous = token.kind;
    }
}

bool read_log_config(const char* path)
{
    LogLevels* gate = find_or_create_log_levels("!");
    // The count is lowered again on both return paths, each time before any warning line is
    // written.
    ++gate->mute;
    // A log configuration is a few lines per channel, some kilobytes. One far beyond that is no
    // configuration of ours, and read whole it could cost gigabytes: it is not read.
    constexpr std::int64_t max_bytes = 1 << 20;
    std::string text;
    bool opened = false;
    std::int64_t too_large = -1;
    {
        // The block ends the File's lifetime before parsing or logging.
        File file;
        if (open_with_fallback(file, path, AbstractFile::in)) {
            opened = true;
            const std::int64_t size = file.size();
            char chunk[4096];
            std::int32_t n;
            // Reading stops at once when the reported size is over the cap, or as soon as the text
            // passes it, so at most one chunk beyond 1 MiB is held.
            while (size <= max_bytes && static_cast<std::int64_t>(text.size()) <= max_bytes &&
                   (n = file.read(chunk, sizeof chunk)) > 0)
                text.append(chunk, static_cast<std::size_t>(n));
            if (size > max_bytes || static_cast<std::int64_t>(text.size()) > max_bytes)
                too_large = std::max<std::int64_t>(size, static_cast<std::int64_t>(text.size()));
        }
    }
    bool stopped = false;
    if (too_large >= 0) {
        --gate->mute;
        log_line(warning_log, "'") << path << "' holds " << too_large << " bytes, more than the " << max_bytes
                                   << " a log configuration may hold; it is ignored" << std::endl;
        // The result is still true for a file that was opened but ignored as too large.
        return opened;
    }
    if (opened) {
        std::istringstream in(text);
        try {
            parse_log_config(in);
        } catch (const Exception&) {
            // Only velto::Exception is caught; thresholds already set stay set.
            stopped = true;
        }
    }
    --gate->mute;
    if (stopped)
        log_line(warning_log, "'") << path << "': \"+=\" and \"-=\" are not supported; the rest of the file is ignored"
                                   << std::endl;
    return opened;
}

void read_log_config()
{
    std::string exe = platform::module_path();
    // With no module path the name falls back to "_velto", giving "_velto.log.ini".
    std::string name = exe.empty() ? std::string("_velto") : std::string(split_path(exe).stem);
    name += ".log.ini";
    PathBuffer buffer;
    // If PathBuffer rejects the name, nothing is read.
    if (buffer.assign(name))
        read_log_config(buffer.c_str());
}

}  // namespace velto
