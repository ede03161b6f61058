/*
 * Writes and reads a profile record field by field in one fixed order, so read_user must mirror
 * write_user step for step and a field added to one needs the same place in the other.
 */
#include "petalines/users/user.h"

#include "petalines/io/record_io.h"
#include "velto/kit/config/config_value.h"

#include <cstdint>

namespace velto::petalines {

namespace {

kit::ConfigValueReadOnly<bool> survival_always_enabled("debug/@survival_always_enabled", false);

}  // namespace

// The debug switch is read-only and defaults to false, so normally only an unlocked "survival"
// entry enables the mode.
bool User::survival_enabled() const { return survival_always_enabled.value() || unlocked.count("survival") != 0; }

void write_user(io::OStream& out, const User& user)
{
    write_record_version(out);
    write_player_name(out, user.name);
    out.write_string(user.folder);
    // Stored as a single byte, 1 or 0; reading takes any non-zero byte as true.
    const char show_how_to = user.show_how_to ? 1 : 0;
    out.write_bytes(&show_how_to, 1);
    write_string_set(out, user.flags);
    write_string_set(out, user.unlocked);
}

void read_user(io::IStream& in, User& user)
{
    read_record_version(in);
    read_player_name(in, user.name);
    in.read_string(user.folder);
    char show_how_to = 1;
    in.read_byte(show_how_to);
    user.show_how_to = show_how_to != 0;
    read_string_set(in, user.flags);
    read_string_set(in, user.unlocked);
}

}  // namespace velto::petalines
