// The state file "ws.dat": an object stream holding the "ws_version" block version, the queue,
// the values queued once, the user id, the total time and the session count.
#include "platform/saved_files.h"
#include "velto/io/file_stream.h"
#include "velto/io/io_block.h"
#include "velto/io/stream.h"
#include "velto/io/stream_header.h"
#include "velto/kit/io/save_file.h"
#include "velto/kit/net/detail/web_statistics_impl.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>
#include <sstream>

namespace velto::kit::net {

namespace {

// A queue count with this value is followed by the real count.
constexpr std::uint32_t long_count_mark = 0xFFFFFFFE;

template <class Strings>
void write_string_list(io::OStream& out, const Strings& strings)
{
    io::write_pod32(out, static_cast<std::uint32_t>(strings.size()));
    for (const std::string& text : strings)
        out.write_string(text);
}

// A full queue is a thousand events of some hundred bytes: a state file more than ten times that
// is damage, and read it could cost gigabytes.
constexpr std::uintmax_t max_state_bytes = std::uintmax_t(4) << 20;
// An event is a query of a few numbers and a value, the hardware event's the longest at some
// hundred bytes; the id is 16 digits.
constexpr std::uint32_t max_state_string_bytes = 64 << 10;

// Reads a count that the file can hold: every string takes at least its 4-byte length.
bool read_count(io::IStream& in, std::uint32_t& count, bool long_count_allowed)
{
    io::read_pod32(in, count);
    if (in && long_count_allowed && count == long_count_mark)
        io::read_pod32(in, count);
    if (!in)
        return false;
    const std::int64_t remaining = in.bytes_remaining();
    if (remaining >= 0 && count > remaining / 4) {
        in.setstate(io::Stream::state_fail);
        return false;
    }
    return true;
}

template <class Add>
void read_string_list(io::IStream& in, bool long_count_allowed, Add add)
{
    std::uint32_t count = 0;
    if (!read_count(in, count, long_count_allowed))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string text;
        in.read_string(text);
        if (!in)
            return;
        add(std::move(text));
    }
}

// An id as the client makes them: 16 hexadecimal digits. Anything else in a file is damage.
bool is_user_id(const std::string& id)
{
    return id.size() == 16 &&
           std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

std::string make_user_id()
{
    std::random_device device;
    std::uint8_t bytes[16];
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(device());
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // a random GUID
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "{";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    text += '}';
    return user_id_from_guid_text(text);
}

}  // namespace

void WebStatistics::_Impl_::load_state()
{
    std::error_code error;
    if (!std::filesystem::exists(state_path, error)) {
        user_id = make_user_id();
        save_state();
        return;
    }
    bool complete = false;
    const std::uintmax_t size = std::filesystem::file_size(state_path, error);
    if (!error && size <= max_state_bytes) {
        std::lock_guard<std::recursive_mutex> guard(lock);
        try {
            io::IFStream in(state_path.c_str());
            in.set_max_string_length(max_state_string_bytes);
            // Written with the header always: a file without it is cut or zero-filled.
            if (!io::has_header(in))
                in.setstate(io::Stream::state_fail);
            io::read_io_block_version(in, "ws_version", 0);
            queue.clear();
            read_string_list(in, true, [this](std::string text) { queue.push_back(std::move(text)); });
            sent_once.clear();
            read_string_list(in, false, [this](std::string text) { sent_once.insert(std::move(text)); });
            std::string id;
            in.read_string(id);
            const bool id_read = in && is_user_id(id);
            if (id_read)
                user_id = id;
            std::int64_t total = 0;
            if (io::read_pod8(in, total))
                total_time = total;
            std::int32_t count = 0;
            if (io::read_pod32(in, count))
                session = count;
            complete = static_cast<bool>(in) && id_read;
        } catch (const std::exception&) {
            // A newer or damaged file: what was read so far stays.
        }
        while (queue.size() > max_queued_events)
            queue.pop_front();
    }
    if (!complete) {
        // What could not be read is kept beside rather than written over.
        platform::set_aside_damaged_file(state_path);
        user_id = make_user_id();
        save_state();
    }
}

void WebStatistics::_Impl_::save_state()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    try {
        std::stringbuf bytes;
        io::OStream out(&bytes);
        out.write_header();
        io::write_io_block_version(out, 0);
        write_string_list(out, queue);
        write_string_list(out, sent_once);
        out.write_string(user_id);
        io::write_pod8(out, total_time);
        io::write_pod32(out, session);
        if (out)
            save_file_contents(state_path, bytes.str());
    } catch (const std::exception&) {
        // The statistics never stop the program; the state is written again later.
    }
}

}  // namespace velto::kit::net
