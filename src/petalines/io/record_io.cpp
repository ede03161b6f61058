/*
 * Reads and writes the small pieces that saved records share: bounded player names, a version
 * word, counts, and sets and maps of strings. Each count is checked against the bytes the stream
 * still holds before any element is read, so a damaged count fails the stream instead of driving a
 * long loop. Readers clear their output first and keep only the elements they read in full.
 */
#include "petalines/io/record_io.h"

#include "velto/log/log.h"

#include <algorithm>

namespace velto::petalines {

bool fits_saved_name(const std::string& name) { return name.size() <= saved_name_bound; }

void write_player_name(io::OStream& out, const std::string& name)
{
    // A name that is too long fails the stream instead of being cut, so no record holds a name the
    // reader would refuse.
    if (!fits_saved_name(name)) {
        log_line(warning_log, "A name longer than the game reads is not saved (")
            << name.size() << " bytes, " << saved_name_bound << " at most)" << std::endl;
        out.setstate(io::Stream::state_fail);
        return;
    }
    out.write_string(name);
}

void read_player_name(io::IStream& in, std::string& name)
{
    // The stream's own bound holds again after the name, whatever the reading throws.
    struct Bound {
        io::IStream& in;
        std::uint32_t outer;
        ~Bound() { in.set_max_string_length(outer); }
    } bound{in, in.max_string_length()};
    // The limit is the smaller of the stream's own bound and the saved-name bound; Bound's
    // destructor puts the stream's own bound back.
    in.set_max_string_length(std::min(bound.outer, saved_name_bound));
    in.read_string(name);
}

void write_record_version(io::OStream& out) { io::write_pod32(out, std::int32_t{0}); }

void read_record_version(io::IStream& in)
{
    std::int32_t version = 0;
    io::read_pod32(in, version);
}

void write_count(io::OStream& out, std::uint32_t count)
{
    // A count at or above the marker is written as the marker followed by the count. A count equal
    // to the marker therefore comes out as the marker twice, and the reader takes the second word.
    if (count >= long_count_marker)
        io::write_pod32(out, long_count_marker);
    io::write_pod32(out, count);
}

bool read_count(io::IStream& in, std::uint32_t& count, std::uint64_t element_bytes, std::uint64_t trailing_bytes)
{
    count = 0;
    std::uint32_t stored = 0;
    io::read_pod32(in, stored);
    if (in && stored == long_count_marker)
        io::read_pod32(in, stored);
    if (!in.usable())
        return false;
    const std::int64_t left = in.bytes_remaining();
    // The product is taken in 64 bits so it cannot overflow. A negative `left` means the size is
    // unknown, and the check is skipped. For example, 1000 strings of at least 4 bytes each need
    // 4000 bytes.
    if (left >= 0 && std::uint64_t{stored} * element_bytes + trailing_bytes > static_cast<std::uint64_t>(left)) {
        in.setstate(io::Stream::state_fail);
        return false;
    }
    count = stored;
    return true;
}

void write_string_set(io::OStream& out, const std::set<std::string>& strings)
{
    write_count(out, static_cast<std::uint32_t>(strings.size()));
    for (const std::string& text : strings) {
        // Writing stops at the first failure, which leaves fewer elements than the count already
        // written.
        if (!out.usable())
            break;
        out.write_string(text);
    }
}

void read_string_set(io::IStream& in, std::set<std::string>& strings)
{
    strings.clear();
    std::uint32_t count = 0;
    // Each string is at least its length word.
    if (!read_count(in, count, 4))
        return;
    for (std::uint32_t i = 0; i < count && in.usable(); ++i) {
        std::string text;
        // A string that fails to read is dropped, and duplicates merge into one entry of the set.
        if (in.read_string(text).usable())
            strings.insert(std::move(text));
    }
}

void write_string_int_map(io::OStream& out, const std::map<std::string, std::int32_t>& map)
{
    write_count(out, static_cast<std::uint32_t>(map.size()));
    for (const auto& [name, value] : map) {
        if (!out.usable())
            break;
        out.write_string(name);
        io::write_pod32(out, value);
    }
}

void read_string_int_map(io::IStream& in, std::map<std::string, std::int32_t>& map)
{
    map.clear();
    std::uint32_t count = 0;
    // Each entry is at least a name's length word and the value.
    if (!read_count(in, count, 4 + 4))
        return;
    for (std::uint32_t i = 0; i < count && in.usable(); ++i) {
        std::string name;
        std::int32_t value = 0;
        in.read_string(name);
        io::read_pod32(in, value);
        // A later duplicate name overwrites the value of an earlier one.
        if (in.usable())
            map[name] = value;
    }
}

}  // namespace velto::petalines
