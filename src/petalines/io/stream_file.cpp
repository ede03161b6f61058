#include "petalines/io/stream_file.h"

#include "platform/files.h"
#include "velto/log.h"

#include <cstdio>

namespace velto::petalines {

bool set_aside_damaged(const std::string& path)
{
    const std::string resolved = platform::resolve_path(path.c_str());
    const std::string bad = resolved + ".bad";
    const bool moved = platform::path_exists(resolved.c_str()) && !platform::is_directory(resolved.c_str()) &&
                       std::rename(resolved.c_str(), bad.c_str()) == 0;
    if (moved)
        log_line(warning_log, "Damaged file set aside as ") << bad << std::endl;
    else
        log_line(warning_log, "Damaged file cannot be set aside: ") << resolved << std::endl;
    return moved;
}

}  // namespace velto::petalines
