#pragma once
// Pieces every saved record of the game shares: the leading version word, written as 0 and read
// without a test, and counted sequences, whose count may be written as a marker followed by the
// real count. Counts read from a stream are checked against the bytes left in it before anything
// is reserved for them.
#include "velto/io/stream.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace velto::petalines {

// What one kind of saved file may hold: its writer never writes more, by far, so a larger file or
// a longer string is damage (or made to harm), set aside unread rather than read whole. The bytes
// count the whole file, stream header included.
struct SavedFileBounds {
    std::uint64_t file_bytes;
    std::uint32_t string_bytes;
};

// Bounds on the strings of saved records. A player's name has at most 12 characters (the new-user
// screen), 48 bytes in UTF-8, and the data set's keys (modes, locations, bonuses, looks) a few
// dozen; older files stored whole paths, which the system keeps below 4096 bytes.
inline constexpr std::uint32_t saved_name_bound = 1024;
inline constexpr std::uint32_t saved_path_bound = 8192;

// A player's name goes into every file that names players (the user list, the player's record, the
// last player, the high-score tables), so it has one bound wherever it is read, the name bound,
// even in a file whose paths may be longer: a name one file took would otherwise make another
// file the game writes unreadable.
bool fits_saved_name(const std::string& name);
// A name that does not fit fails the stream, so that no file is written with it.
void write_player_name(io::OStream& out, const std::string& name);
// A longer name than the bound fails the stream before its bytes are read, as any damage does.
void read_player_name(io::IStream& in, std::string& name);

// A count written as this value is followed by the real count.
inline constexpr std::uint32_t long_count_marker = 0xFFFFFFFE;

void write_record_version(io::OStream& out);
// Reads and ignores the version word.
void read_record_version(io::IStream& in);

void write_count(io::OStream& out, std::uint32_t count);
// Reads a count of elements each at least `element_bytes` long, followed by `trailing_bytes`
// more. A count the remaining bytes cannot hold fails the stream (state_fail, which throws under
// its exception mask). Returns false, with count 0, whenever the stream has failed.
bool read_count(io::IStream& in, std::uint32_t& count, std::uint64_t element_bytes, std::uint64_t trailing_bytes = 0);

// A set of strings: the count, then each string. The reader clears the set first.
void write_string_set(io::OStream& out, const std::set<std::string>& strings);
void read_string_set(io::IStream& in, std::set<std::string>& strings);

// A map of strings to int32: the count, then each name and value in key order. The reader clears
// the map first and assigns each pair by its key.
void write_string_int_map(io::OStream& out, const std::map<std::string, std::int32_t>& map);
void read_string_int_map(io::IStream& in, std::map<std::string, std::int32_t>& map);

}  // namespace velto::petalines
