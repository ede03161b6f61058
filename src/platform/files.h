#pragma once
// File calls over POSIX with the Windows semantics the file layer relies on: access and share
// modes, open dispositions, a per-thread last error (an errno value) and its system text.
// Paths may use "\" or "/"; a name that does not exist as written is looked up
// case-insensitively, folder by folder.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using FileHandle = int;
constexpr FileHandle invalid_file = -1;

// Access bits.
constexpr unsigned access_read = 1;
constexpr unsigned access_write = 2;
// Share bits: what other openers of the same file may do while this handle is open. A writer
// that does not share writing holds the file exclusively against other writers.
constexpr unsigned share_read = 1;
constexpr unsigned share_write = 2;

enum class Disposition {
    open_existing,  // fail when missing
    open_always,    // create when missing, keep contents
    create_always,  // create or truncate
};

enum class Origin { begin = 0, current = 1, end = 2 };

// The error of an open that found no regular file at the name (a pipe, a socket, a device): bit 29
// marks a code of this program's own, as on Windows, beyond every errno value.
constexpr int not_a_regular_file = 0x20000001;

// The calling thread's last error of a platform call (0 for none).
int last_error();
void set_last_error(int code);
// The system's message for an error code, without a trailing line break.
std::string system_error_text(int code);

// The path on this system: "\" becomes "/", and a component that does not exist as written is
// looked up without regard to case in its folder (the first case variant in byte order wins);
// from the first component that matches nothing on, the rest is kept as given.
std::string resolve_path(const char* path);

// A disposition that may create the file refuses a symbolic link at the name (ELOOP). Only a
// regular file is opened for reading, and besides it only a device for writing alone: a folder
// (EISDIR) or anything else the name reaches (not_a_regular_file) is refused, and the open never
// waits on it (a pipe without a writer).
FileHandle open_file(const char* path, unsigned access, unsigned share, Disposition disposition);
// Makes a new file for writing at the path as the system spells it (no case lookup): whatever
// stood at the name that is not a folder (an older file, one a killed run left, a symbolic link)
// is removed, and the file is created exclusively, never through a link, so the bytes written
// reach no other file. Makes only calls a signal handler may make. invalid_file (errno set) when a
// folder stands at the name or the name was taken again meanwhile.
FileHandle create_fresh_file(const char* path);
// What a reader that must never wait accepts besides a regular file.
enum class Readable {
    regular_files,      // saved files: nothing else is ever read
    files_and_devices,  // documents: a character device too (reading it is bounded by the reader)
};
// Opens an existing file read-only at the path as the system spells it (no case lookup), never
// waiting in the open: a pipe, a socket or (unless allowed) a device at the name, itself or
// through links, is refused (errno not_a_regular_file), a folder with EISDIR.
FileHandle open_for_reading(const char* path, Readable readable = Readable::regular_files);
// The whole of a regular file (opened as open_for_reading does) of at most `limit` bytes; false,
// with the last error set (EFBIG for a larger file, also one that grows past it while read),
// otherwise.
bool read_regular_file(const char* path, std::string& bytes, std::uint64_t limit);
// Whether a regular file (opened as open_for_reading does) holds exactly these bytes; a longer one
// is not read past them. A look to compare, not a read: a file the player put at a name the record
// of saved files watches (platform/saved_files.h) stays theirs.
bool holds_bytes(const char* path, std::string_view bytes);
// True when the name reaches a regular file (through links).
bool is_regular_file(const char* path);
// Opens an existing file for reading and holds it against writers for as long as it stays open,
// as a Windows handle that shares reading only: an advisory shared lock (flock), which writers
// of this layer that do not share writing respect. Fails (EBUSY) while such a writer holds it.
FileHandle open_file_held_for_reading(const char* path);
bool close_file(FileHandle file);
// Reads up to count bytes; done receives the count (0 at the end of the file).
bool read_file(FileHandle file, void* buffer, std::uint32_t count, std::uint32_t* done);
bool write_file(FileHandle file, const void* buffer, std::uint32_t count, std::uint32_t* done);
// Writes at an offset, leaving the file's position where it was.
bool write_file_at(FileHandle file, std::int64_t offset, const void* buffer, std::uint32_t count, std::uint32_t* done);
// New position, or -1 (with the last error set).
std::int64_t seek_file(FileHandle file, std::int64_t offset, Origin origin);
// Size in bytes, or -1.
std::int64_t file_size(FileHandle file);
// Cuts the file at the current position.
bool truncate_file(FileHandle file);
bool flush_file(FileHandle file);

// True when a writer that does not share writing holds the file (in any process).
bool held_by_writer(const char* path);
// Fails (EBUSY) for a file held by a writer that does not share writing.
bool delete_file(const char* path);
// Fails when the destination exists, or (EBUSY) when the source is held by such a writer.
bool move_file(const char* from, const char* to);
// True for files and folders.
bool path_exists(const char* path);
bool is_directory(const char* path);
bool create_directory(const char* path);
bool remove_directory(const char* path);
bool is_read_only(const char* path);
bool make_writable(const char* path);
// Last-write time in 100-nanosecond units since 1601 (the Windows file-time scale); 0 on failure.
std::uint64_t file_write_time(const char* path);

struct DirectoryEntry {
    std::string name;
    bool is_directory = false;
    bool read_only = false;
    std::uint64_t size = 0;
    std::uint64_t write_time = 0;  // as file_write_time()
};
// Every entry of a folder, "." and ".." included; false when the folder cannot be read.
bool list_directory(const char* folder, std::vector<DirectoryEntry>& entries);

// Memory page size (4096 when the system reports none).
std::uint32_t page_size();

}  // namespace platform
