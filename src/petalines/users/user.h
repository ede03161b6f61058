#pragma once
// A player's profile: the name, the folder that holds the player's saved games, whether how-to
// screens are shown, the hints already shown and the modes unlocked; with its "user.dat" record.
#include "petalines/io/record_io.h"
#include "velto/io/stream.h"

#include <set>
#include <string>

namespace velto::petalines {

struct User {
    std::string name;
    // The profiles folder, "/" and the number the user got at creation.
    std::string folder;
    bool show_how_to = true;
    // Names of first-time hints and tutorials already shown.
    std::set<std::string> flags;
    // Modes opened for this user ("survival").
    std::set<std::string> unlocked;

    bool has_flag(const std::string& flag) const { return flags.count(flag) != 0; }
    // True for everybody under the switch "debug/@survival_always_enabled", otherwise once
    // "survival" is unlocked.
    bool survival_enabled() const;
};

// "user.dat": a name and a folder (a path in older files), and the names of the hints shown and
// the modes unlocked, of which the game has a few dozen: some kilobytes at the most.
inline constexpr SavedFileBounds user_record_bounds{64 << 10, saved_path_bound};

// Record: version 0, name, folder, show_how_to as one byte, the flags and the unlocked modes each
// as a count and the strings in sorted order. The name is bounded as a player's name is (see
// record_io.h), the other strings by the file's bound.
void write_user(io::OStream& out, const User& user);
// Counts the remaining bytes cannot hold fail the stream, and so does a name over its bound; the
// user then keeps what was read.
void read_user(io::IStream& in, User& user);

}  // namespace velto::petalines
