#include "platform/registry/registry_file.h"

#include "platform/files.h"
#include "platform/saved_files.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform::registry {

namespace {

const char kMagic[8] = {'P', 'L', 'R', 'E', 'G', 0, 0, 1};
const char* const kRoots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};

void put_u32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void put_string(std::string& out, const std::string& s)
{
    put_u32(out, static_cast<std::uint32_t>(s.size()));
    out += s;
}

// Reads from a byte range; every read checks the bytes that remain first.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool u32(std::uint32_t& v)
    {
        if (remaining() < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return true;
    }
    bool string(std::string& s)
    {
        std::uint32_t n = 0;
        if (!u32(n) || n > remaining())
            return false;
        s.assign(bytes_, pos_, n);
        pos_ += n;
        return true;
    }
    bool skip_magic()
    {
        if (remaining() < sizeof kMagic || bytes_.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0)
            return false;
        pos_ += sizeof kMagic;
        return true;
    }

private:
    const std::string& bytes_;
    std::size_t pos_ = 0;
};

// A path is "<root>" or "<root>\<key>\...": a known root, no empty component.
bool valid_path(const std::string& path)
{
    for (const char* root : kRoots) {
        const std::string r = root;
        if (path == r)
            return true;
        if (path.size() > r.size() + 1 && path.compare(0, r.size(), r) == 0 && path[r.size()] == '\\')
            return path.find("\\\\") == std::string::npos && path.back() != '\\';
    }
    return false;
}

}  // namespace

std::string lower_ascii(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool add_key_with_parents(StoreData& data, const std::string& path)
{
    bool created = false;
    std::size_t end = 0;
    while (end != std::string::npos) {
        end = path.find('\\', end + 1);
        const std::string prefix = path.substr(0, end);
        auto [it, inserted] = data.keys.try_emplace(lower_ascii(prefix));
        if (inserted) {
            it->second.path = prefix;
            created = true;
        }
    }
    return created;
}

std::string encode_store(const StoreData& data)
{
    std::string out(kMagic, sizeof kMagic);
    put_u32(out, static_cast<std::uint32_t>(data.keys.size()));
    for (const auto& [lower, key] : data.keys) {
        put_string(out, key.path);
        put_u32(out, static_cast<std::uint32_t>(key.values.size()));
        for (const auto& [name, value] : key.values) {
            put_string(out, value.name);
            put_u32(out, value.type);
            put_string(out, value.bytes);
        }
    }
    return out;
}

bool decode_store(const std::string& bytes, StoreData& data)
{
    data = StoreData{};
    Reader in(bytes);
    std::uint32_t key_count = 0;
    if (!in.skip_magic() || !in.u32(key_count) || key_count > in.remaining() / 8)
        return false;
    StoreData result;
    for (std::uint32_t k = 0; k < key_count; ++k) {
        std::string path;
        std::uint32_t value_count = 0;
        if (!in.string(path) || !valid_path(path) || !in.u32(value_count) || value_count > in.remaining() / 12)
            return false;
        add_key_with_parents(result, path);
        StoredKey& key = result.keys.at(lower_ascii(path));
        for (std::uint32_t v = 0; v < value_count; ++v) {
            StoredValue value;
            if (!in.string(value.name) || !in.u32(value.type) || !in.string(value.bytes))
                return false;
            key.values[lower_ascii(value.name)] = std::move(value);
        }
    }
    if (in.remaining() != 0)
        return false;
    data = std::move(result);
    return true;
}

namespace {

// A store holds a few settings, some hundred bytes; its longest values (the renderer's last error
// text, the demo's jump time) are a line each. A file a thousand times beyond that is no store of
// ours, and read whole it could cost gigabytes: it is damage.
constexpr std::size_t kMaxStoreBytes = std::size_t(1) << 20;

// The whole file; false with errno set when it cannot be opened or read as a regular file (a
// pipe or a device at the name is never opened in a way that waits), EFBIG when it is larger than
// a store can be.
bool read_whole_file(const std::string& path, std::string& bytes)
{
    if (platform::read_regular_file(path.c_str(), bytes, kMaxStoreBytes))
        return true;
    errno = platform::last_error();
    return false;
}

// Logs where the damaged store's bytes went, or that they stay where they are.
void set_aside(const std::string& path, const char* damage)
{
    const std::string kept = platform::set_aside_damaged_file(path);
    if (!kept.empty())
        std::fprintf(stderr, "registry: %s %s; kept as %s, starting empty\n", path.c_str(), damage, kept.c_str());
    else
        std::fprintf(stderr, "registry: %s %s and cannot be set aside; left as it is, starting empty\n", path.c_str(),
                     damage);
}

}  // namespace

StoreData load_store_file(const std::string& path, bool* unreadable)
{
    StoreData data;
    if (unreadable)
        *unreadable = false;
    std::string bytes;
    if (!read_whole_file(path, bytes)) {
        if (errno == EFBIG) {
            set_aside(path, "is larger than a settings store can be");
        } else if (errno != ENOENT && errno != ENOTDIR) {
            std::fprintf(stderr,
                         "registry: %s cannot be read (%s); running on defaults, leaving it as it is and saving no "
                         "settings\n",
                         path.c_str(), platform::system_error_text(errno).c_str());
            // The player's settings may be in it: it is not written over, and they are told.
            platform::note_unwritten_file(path);
            if (unreadable)
                *unreadable = true;
        }
        return data;
    }
    if (!decode_store(bytes, data))
        set_aside(path, "is damaged");
    return data;
}

bool save_store_file(const std::string& path, const StoreData& data)
{
    if (platform::replace_file(path, encode_store(data)))
        return true;
    platform::note_unwritten_file(path);
    return false;
}

}  // namespace platform::registry
