#include "petalines/io/stream_file.h"

#include "platform/files.h"
#include "platform/saved_files.h"
#include "velto/log/log.h"

namespace velto::petalines {

void note_unwritten(const std::string& path) { platform::note_unwritten_file(path); }

bool set_aside_damaged(const std::string& path)
{
    const std::string resolved = platform::resolve_path(path.c_str());
    const bool moved = platform::set_aside_damaged_file(resolved);
    if (moved)
        log_line(warning_log, "Damaged file set aside as ") << resolved << ".bad" << std::endl;
    else
        log_line(warning_log, "Damaged file cannot be set aside: ") << resolved << std::endl;
    return moved;
}

}  // namespace velto::petalines
