/*
 * Builds the player's exception text once, when the exception is constructed, with the source path
 * cut down to the part after its "src" folder.
 */
#include "theora/theora_exception.h"

namespace {

// The part of a source path after its "src" folder.
std::string after_src_folder(const std::string& path)
{
    // Only the last occurrence of each marker is tried, and "src" must start the path or follow a
    // separator. For example, "/home/x/src/theora/a.cpp" gives "theora/a.cpp", and
    // "lib/mysrc/a.cpp" stays whole.
    for (const char* marker : {"src/", "src\\"}) {
        const std::size_t at = path.rfind(marker);
        if (at != std::string::npos && (at == 0 || path[at - 1] == '/' || path[at - 1] == '\\'))
            return path.substr(at + 4);
    }
    return path;
}

}  // namespace

_TheoraGenericException::_TheoraGenericException(const std::string& message, const std::string& source_file, int line)
    : message_(message), source_file_(after_src_folder(source_file)), line_(line)
{
    // what() keeps this text for good, so a type name set later shows only in later full_text()
    // calls.
    text_ = full_text();
}

std::string _TheoraGenericException::full_text() const
{
    std::string text;
    if (!type_name_.empty())
        text += type_name_ + ": ";
    if (!source_file_.empty())
        text += "[" + source_file_ + ":" + std::to_string(line_) + "] - ";
    return text + message_;
}
