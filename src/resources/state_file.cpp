// The state file "grm.dat": an object stream holding the expected load time of every resource id
// and every group with its descriptors and request times, tied to the game's data by a content
// key. Counts and strings are 32-bit, integers little-endian, maps in key order:
//
//   int32 version of "grm_version" (1), int32 content key,
//   int32 N, N x {string id, uint64 milliseconds},
//   int32 M, M x {string name, "grm_group" block}
//   "grm_group": int32 version (1), string name, int32 D, D x "grm_group_resource_desc",
//                int32 R, R x {string id, uint64 milliseconds}   (R from version 1 on)
//   "grm_group_resource_desc": int32 version (0), string type, string file, string options
#include "platform/files.h"
#include "platform/saved_files.h"
#include "resources/detail/manager_state.h"
#include "velto/files/file.h"
#include "velto/files/paths.h"
#include "velto/io/file_stream.h"
#include "velto/io/io_block.h"
#include "velto/io/stream_header.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <iterator>
#include <sstream>

namespace velto::resources {

using Times = std::map<std::string, std::uint64_t>;
using Groups = std::map<std::string, boost::shared_ptr<Group>>;

namespace {

constexpr std::int32_t state_version = 1;
constexpr std::int32_t group_version = 1;
constexpr std::int32_t desc_version = 0;

// The data set's few hundred resources, each named in a few groups by its type, file and options
// (paths below the system's 4096 bytes), make a state of some hundred kilobytes: a file beyond
// these is damage, and read it could cost gigabytes.
constexpr std::uint64_t max_state_bytes = std::uint64_t(16) << 20;
constexpr std::uint32_t max_state_string_bytes = 16 << 10;

// Smallest stored sizes, which bound every count by the bytes left in the file.
constexpr std::uint64_t min_time_entry = 4 + 8;
constexpr std::uint64_t min_group_entry = 4 + 4 + 4 + 4;
constexpr std::uint64_t min_desc = 4 + 4 + 4 + 4;

// A reason the file cannot be used.
struct Damaged {
    std::string reason;
};

void check(io::IStream& in, const char* what)
{
    if (!in)
        throw Damaged{std::string("cannot read ") + what};
}

std::int32_t read_int(io::IStream& in, const char* what)
{
    std::int32_t value = 0;
    io::read_pod32(in, value);
    check(in, what);
    return value;
}

std::string read_text(io::IStream& in, const char* what)
{
    std::string text;
    in.read_string(text);
    check(in, what);
    return text;
}

// A count that the bytes left in the file can hold at the given size per element.
std::uint32_t read_count(io::IStream& in, std::uint64_t element_size, const char* what)
{
    const std::int32_t count = read_int(in, what);
    const std::int64_t left = in.bytes_remaining();
    if (count < 0 || (left >= 0 && static_cast<std::uint64_t>(count) * element_size > static_cast<std::uint64_t>(left)))
        throw Damaged{std::string("impossible count of ") + what + " (" + std::to_string(count) + ")"};
    return static_cast<std::uint32_t>(count);
}

Times read_times(io::IStream& in)
{
    Times times;
    const std::uint32_t count = read_count(in, min_time_entry, "load times");
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string id = read_text(in, "a resource id");
        std::uint64_t ms = 0;
        io::read_pod8(in, ms);
        check(in, "a load time");
        times[std::move(id)] = ms;
    }
    return times;
}

boost::shared_ptr<Group> read_group(io::IStream& in, const TickSource* clock)
{
    const std::int32_t version = io::read_io_block_version(in, "grm_group", group_version);
    check(in, "a group version");
    auto group = boost::make_shared<Group>(read_text(in, "a group name"), clock);
    const std::uint32_t count = read_count(in, min_desc, "descriptors");
    for (std::uint32_t i = 0; i < count; ++i) {
        io::read_io_block_version(in, "grm_group_resource_desc", desc_version);
        check(in, "a descriptor version");
        ResourceDesc desc;
        desc.type = read_text(in, "a resource type");
        desc.file = read_text(in, "a resource file");
        desc.options = read_text(in, "resource options");
        desc.update_id();
        group->insert_resource(desc);  // a second descriptor with the same id is dropped
    }
    if (version > 0)
        group->set_request_times(read_times(in));
    return group;
}

void write_times(io::OStream& out, const Times& times)
{
    io::write_pod32(out, static_cast<std::int32_t>(times.size()));
    for (const auto& [id, ms] : times) {
        out.write_string(id);
        io::write_pod8(out, ms);
    }
}

void write_group(io::OStream& out, const Group& group)
{
    io::write_io_block_version(out, group_version);
    out.write_string(group.name());
    const std::vector<ResourceDesc> resources = group.resources();
    io::write_pod32(out, static_cast<std::int32_t>(resources.size()));
    for (const ResourceDesc& desc : resources) {
        io::write_io_block_version(out, desc_version);
        out.write_string(desc.type);
        out.write_string(desc.file);
        out.write_string(desc.options);
    }
    write_times(out, group.request_times());
}

}  // namespace

StateFileAccess disk_state_files()
{
    return StateFileAccess{[](const std::string& path) { return platform::path_exists(path.c_str()); },
                           [](const std::string& path) -> std::unique_ptr<io::IStream> {
                               auto in = std::make_unique<io::IFStream>();
                               in->open(path.c_str());
                               return in;
                           }};
}

bool GroupResourceManager::load_state(const std::string& path)
{
    _Impl_& m = *impl_;
    try {
        std::unique_ptr<io::IStream> in = m.state_files.open(path);
        if (!in || !*in)
            throw Damaged{"cannot open the file"};
        // Every state is written with the header: a file without it is a cut or zero-filled one.
        if (!io::has_header(*in))
            throw Damaged{"no stream header"};
        const std::int64_t size = in->bytes_remaining();
        if (size < 0)
            throw Damaged{"its size cannot be told"};
        if (static_cast<std::uint64_t>(size) > max_state_bytes)
            throw Damaged{"larger than any state (" + std::to_string(size) + " bytes after the header)"};
        in->set_max_string_length(max_state_string_bytes);
        const std::int32_t version = io::read_io_block_version(*in, "grm_version", state_version);
        check(*in, "the version");
        const std::int32_t key = version > 0 ? read_int(*in, "the content key") : 0;
        if (key != m.content_key) {
            grm_log("ignored ") << path << ": made for the content key " << key << ", not " << m.content_key
                                << std::endl;
            return true;
        }
        // Read whole before anything is replaced: a damaged file changes nothing.
        Times expected = read_times(*in);
        Groups groups;
        const std::uint32_t count = read_count(*in, min_group_entry, "groups");
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string name = read_text(*in, "a group entry");
            groups[std::move(name)] = read_group(*in, m.clock);
        }
        {
            UniqueLock lock(m.urgent_lock);
            m.expected_times.swap(expected);
        }
        m.groups.swap(groups);
        return true;
    } catch (const io::IOVersionException& e) {
        grm_error("ignored ") << path << ": " << e.what() << std::endl;
        return true;
    } catch (const Damaged& damage) {
        grm_error("ignored ") << path << ": " << damage.reason << std::endl;
    } catch (const std::exception& e) {
        grm_error("ignored ") << path << ": " << e.what() << std::endl;
    }
    return false;
}

void GroupResourceManager::save_state()
{
    _Impl_& m = *impl_;
    // The loaders must not change the load times while they are written.
    stop_threads();
    if (m.not_load_group)
        m.not_load_group->clear_resources();
    if (m.state_path.empty())
        return;

    Times measured;
    {
        UniqueLock lock(m.measured_lock);
        measured = m.measured_times;
    }
    Times expected;
    {
        UniqueLock lock(m.urgent_lock);
        for (const auto& [id, ms] : measured)
            m.expected_times[id] = ms;
        expected = m.expected_times;
    }

    try {
        std::stringbuf bytes(std::ios_base::out | std::ios_base::binary);
        io::OStream out(&bytes);
        out.write_header();
        io::write_io_block_version(out, state_version);
        io::write_pod32(out, static_cast<std::int32_t>(m.content_key));
        write_times(out, expected);
        io::write_pod32(out, static_cast<std::int32_t>(m.groups.size()));
        for (const auto& [name, group] : m.groups) {
            out.write_string(name);
            write_group(out, *group);
        }
        if (!out)
            throw Damaged{"cannot encode the state"};
        // A state that did not change leaves the file alone (it may be the copy shipped with the
        // program). Only compared, a copy the player put back where the game could not save stays
        // theirs: the save leaves it for the next start to read.
        const std::string path = platform::resolve_path(m.state_path.c_str());
        if (platform::holds_bytes(path.c_str(), bytes.view()))
            return;
        create_directories(m.state_path);
        if (!platform::replace_file(path, bytes.view()))
            throw Damaged{"cannot replace the file"};
        return;
    } catch (const Damaged& damage) {
        grm_error("not saved ") << m.state_path << ": " << damage.reason << std::endl;
    } catch (const std::exception& e) {
        grm_error("not saved ") << m.state_path << ": " << e.what() << std::endl;
    }
}

}  // namespace velto::resources
