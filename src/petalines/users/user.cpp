#include "petalines/users/user.h"

#include "petalines/io/record_io.h"
#include "velto/kit/config/config_value.h"

#include <cstdint>

namespace velto::petalines {

namespace {

kit::ConfigValueReadOnly<bool> survival_always_enabled("debug/@survival_always_enabled", false);

void write_names(io::OStream& out, const std::set<std::string>& names)
{
    write_count(out, static_cast<std::uint32_t>(names.size()));
    for (const std::string& name : names) {
        if (!out.usable())
            break;
        out.write_string(name);
    }
}

void read_names(io::IStream& in, std::set<std::string>& names)
{
    names.clear();
    std::uint32_t count = 0;
    // Every name takes at least its length word.
    if (!read_count(in, count, 4))
        return;
    for (std::uint32_t i = 0; i < count && in.usable(); ++i) {
        std::string name;
        in.read_string(name);
        if (in.usable())
            names.insert(std::move(name));
    }
}

}  // namespace

bool User::survival_enabled() const { return survival_always_enabled.value() || unlocked.count("survival") != 0; }

void write_user(io::OStream& out, const User& user)
{
    write_record_version(out);
    out.write_string(user.name);
    out.write_string(user.folder);
    const char show_how_to = user.show_how_to ? 1 : 0;
    out.write_bytes(&show_how_to, 1);
    write_names(out, user.flags);
    write_names(out, user.unlocked);
}

void read_user(io::IStream& in, User& user)
{
    read_record_version(in);
    in.read_string(user.name);
    in.read_string(user.folder);
    char show_how_to = 1;
    in.read_byte(show_how_to);
    user.show_how_to = show_how_to != 0;
    read_names(in, user.flags);
    read_names(in, user.unlocked);
}

}  // namespace velto::petalines
