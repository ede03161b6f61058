#include "petalines/io/stream_file.h"

#include "platform/files.h"
#include "platform/saved_files.h"
#include "velto/log/log.h"

namespace velto::petalines {

void note_unwritten(const std::string& path) { platform::note_unwritten_file(path); }

bool set_aside_damaged(const std::string& path)
{
    const std::string resolved = platform::resolve_path(path.c_str());
    const std::string kept = platform::set_aside_damaged_file(resolved);
    if (!kept.empty())
        log_line(warning_log, "Damaged file set aside as ") << kept << std::endl;
    else
        log_line(warning_log, "Unreadable file cannot be set aside, left as it is and not saved this run: ")
            << resolved << std::endl;
    return !kept.empty();
}

}  // namespace velto::petalines
