/*
 * Splits a process command line. GetCommandLineArguments strips the program name, quoted or bare,
 * and SplitCmdLineParams passes each name=value token to a callback. IsAbsoluteFileName tells
 * drive and rooted paths from relative ones.
 */
#include "kit/app/command_line.h"

namespace Kit {

bool GetCommandLineArguments(const std::string& command_line, std::string& arguments)
{
    arguments.clear();
    std::size_t from = 0;
    // For "\"a b.exe\" -x", the search for a blank starts after the closing quote, giving "-x". A
    // command line without any blank after the name returns false.
    if (!command_line.empty() && command_line[0] == '"') {
        const std::size_t close = command_line.find('"', 1);
        if (close == std::string::npos)
            return false;
        from = close + 1;
    }
    const std::size_t blank = command_line.find(' ', from);
    if (blank == std::string::npos)
        return false;
    arguments = command_line.substr(blank + 1);
    return true;
}

void SplitCmdLineParams(const std::string& text,
                        const boost::function<void(const std::string&, const std::string&)>& handle)
{
    // For "a=1 b=\"x y\"", the callback gets (a, 1) and then (b, x y). Quotes are dropped, and a
    // closing quote ends the token. Every '=' switches to the value without being kept, even
    // inside quotes. A name without '=' gets an empty value.
    bool in_quote = false, in_value = false;
    std::string name, value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        bool ended = false;
        if (c == '"') {
            in_quote = !in_quote;
            ended = !in_quote;
        } else if (c == ' ' && !in_quote) {
            ended = true;
        } else if (c == '=') {
            in_value = true;
        } else {
            (in_value ? value : name) += c;
        }
        if (ended || i + 1 == text.size()) {
            if (!name.empty())
                handle(name, value);
            name.clear();
            value.clear();
            in_value = false;
        }
    }
}

bool IsAbsoluteFileName(const std::string& name)
{
    if (!name.empty() && name[0] == '/')
        return true;
    // A leading '/', a colon in the second position (a drive letter) or a backslash in the third
    // counts as absolute.
    return name.size() >= 2 && (name[1] == ':' || (name.size() >= 3 && name[2] == '\\'));
}

}  // namespace Kit
