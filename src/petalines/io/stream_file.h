#pragma once
// Whole files of the game's progress (the user list, user records, saved games, high-score
// tables) as object streams: read under an exception mask that turns every failure into one
// caught next to the file, written through "<file>.tmp" flushed and renamed over the old file, and
// set aside as "<file>.bad" when they cannot be read, so that a damaged file is never simply
// deleted. The game writes every such file with its stream header, so one without it (cut, or
// zero-filled by a crash) is damaged, not a file of the older layout. Files that cannot be
// written or were set aside are recorded for the player to be told.
#include "petalines/io/record_io.h"
#include "velto/files/file.h"
#include "velto/io/file_stream.h"
#include "velto/io/stream.h"
#include "velto/io/stream_header.h"

#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace velto::petalines {

// Records a file of the player's that could not be written.
void note_unwritten(const std::string& path);
// Records a file of the player's that was looked for and not found: one behind a link into a
// folder that is not there is then not written over before it is read.
void note_missing(const std::string& path);

enum class StreamFileRead {
    read,     // the reader ran to its end
    missing,  // there is no such file
    damaged,  // the file is there but could not be read whole
};

// True when the file's size (the bytes left after its header) is within the bounds; logs when not.
bool within_file_bounds(const std::string& path, io::IStream& in, const SavedFileBounds& bounds);

// Opens the file (reading its stream header) and hands the stream to `read`, whose failures
// throw. A file larger than the bounds is damaged before anything past its header is read, and a
// string longer than them fails the stream. Plain-text throws count as damage too, and so does a
// memory shortage while reading.
template <class Read>
StreamFileRead read_stream_file(const std::string& path, const SavedFileBounds& bounds, Read&& read)
{
    if (path.empty())
        return StreamFileRead::missing;
    if (!file_exists(path.c_str())) {
        note_missing(path);
        return StreamFileRead::missing;
    }
    try {
        io::IFStream in;
        in.open(path.c_str(), AbstractFile::in,
                io::Stream::state_nobuf | io::Stream::state_eof | io::Stream::state_fail);
        if (!io::has_header(in) || !within_file_bounds(path, in, bounds))
            return StreamFileRead::damaged;
        in.set_max_string_length(bounds.string_bytes);
        read(static_cast<io::IStream&>(in));
        return StreamFileRead::read;
    } catch (const std::exception&) {
    } catch (const char*) {
    }
    return StreamFileRead::damaged;
}

// The same for a stream's bytes already in memory (a data-set file read through the archive
// layer): true when the header and `read` went through.
template <class Read>
bool read_stream_bytes(std::string bytes, Read&& read)
{
    try {
        std::stringbuf buffer(std::move(bytes), std::ios_base::in | std::ios_base::binary);
        io::IStream in(&buffer);
        in.exceptions(io::Stream::state_nobuf | io::Stream::state_eof | io::Stream::state_fail);
        in.read_header();
        if (!io::has_header(in))
            return false;
        read(in);
        return true;
    } catch (const std::exception&) {
    } catch (const char*) {
    }
    return false;
}

// The stream header and what `write` puts after it: the bytes of the file. Empty when the stream
// failed or `write` threw (memory included).
template <class Write>
std::string stream_file_bytes(Write&& write)
{
    try {
        std::stringbuf bytes(std::ios_base::out | std::ios_base::binary);
        io::OStream out(&bytes);
        out.write_header();
        write(out);
        if (out)
            return std::move(bytes).str();
    } catch (const std::exception&) {
    } catch (const char*) {
    }
    return {};
}

// Saves the bytes of a file (as stream_file_bytes makes them) through a temporary file; false,
// with the old file untouched, when there are none or the file could not be written, which is
// recorded for the player.
bool save_stream_file_bytes(const std::string& path, std::string_view bytes);

// The stream header and what `write` puts after it, saved through a temporary file; false, with
// the old file untouched, when the stream failed, `write` threw (memory included) or the file could
// not be written, which is recorded for the player. Saving never ends the game: it is called from
// the main loop and from destructors.
template <class Write>
bool write_stream_file(const std::string& path, Write&& write)
{
    return save_stream_file_bytes(path, stream_file_bytes(std::forward<Write>(write)));
}

// Sets a damaged file aside as platform::set_aside_damaged_file does, and logs where its bytes
// went; false when it is left where it is (and is then not written over this run).
bool set_aside_damaged(const std::string& path);

}  // namespace velto::petalines
