/*
 * Splits element paths at each "/" or "\" into segments, keeping the empty segments that doubled,
 * leading or trailing separators produce.
 */
#include "velto/kit/xml/path.h"

namespace velto::kit::xml {

void split_path(const std::string& path, std::vector<std::string>& segments)
{
    segments.clear();
    if (path.empty())
        return;
    std::size_t begin = 0;
    for (;;) {
        // "a//b" gives "a", "", "b": the second search starts right after the first "/" and finds
        // the next one at once; "a/" ends with an empty segment.
        const std::size_t end = path.find_first_of("/\\", begin);
        segments.push_back(path.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos)
            return;
        begin = end + 1;
    }
}

std::vector<std::string> split_path(const std::string& path)
{
    std::vector<std::string> segments;
    split_path(path, segments);
    return segments;
}

}  // namespace velto::kit::xml
