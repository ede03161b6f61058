/*
 * Wraps the file-level steps of the game's stream files. It writes bytes through the kit's save
 * call. It checks an open file's size against its bounds. It sets an unreadable file aside. Each
 * step that fails either logs a warning or records the path so the player can be told.
 */
#include "petalines/io/stream_file.h"

#include "platform/files.h"
#include "platform/saved_files.h"
#include "velto/kit/io/save_file.h"
#include "velto/log/log.h"

namespace velto::petalines {

void note_unwritten(const std::string& path) { platform::note_unwritten_file(path); }

void note_missing(const std::string& path) { platform::note_missing_file(path.c_str()); }

// Empty bytes mean the stream or the writer failed, so nothing is saved and the old file stays as
// it was. A throw from the save is swallowed, so this never throws; it only answers false after
// noting the path.
bool save_stream_file_bytes(const std::string& path, std::string_view bytes)
{
    try {
        if (!bytes.empty() && kit::save_file_contents(path, bytes))
            return true;
    } catch (const std::exception&) {
    }
    note_unwritten(path);
    return false;
}

bool within_file_bounds(const std::string& path, io::IStream& in, const SavedFileBounds& bounds)
{
    // Asked of the open file: its size is what would be read, whatever stood at the name before.
    const std::int64_t left = in.bytes_remaining();
    // A negative count means the size is unknown, and that is treated as too large, so the read
    // goes no further.
    if (left < 0) {
        log_line(warning_log, "The size of the file cannot be told: ") << path << std::endl;
        return false;
    }
    // The header has already been read, so only the body is left to count. A bound of N file bytes
    // therefore allows N minus the header's bytes here.
    if (static_cast<std::uint64_t>(left) <= bounds.file_bytes - io::stream_header_bytes)
        return true;
    log_line(warning_log, "The file is larger than any the game writes (")
        << bounds.file_bytes << " bytes at most): " << path << std::endl;
    return false;
}

bool set_aside_damaged(const std::string& path)
{
    // The resolved path is used both for the move and for the warning, so the log names the real
    // file.
    const std::string resolved = platform::resolve_path(path.c_str());
    const std::string kept = platform::set_aside_damaged_file(resolved);
    if (!kept.empty())
        log_line(warning_log, "Damaged file set aside as ") << kept << std::endl;
    else
        log_line(warning_log, "Unreadable file cannot be set aside, left as it is and not saved this run: ")
            << resolved << std::endl;
    // True only when the file got a new name. An empty name means it stayed in place.
    return !kept.empty();
}

}  // namespace velto::petalines
