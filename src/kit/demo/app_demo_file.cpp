// The demo file (".dmo"): an object stream holding the seed, the product version, the markers,
// the named byte blocks and demo values, the end tick and the bytes of the record stream.
#include "kit/app/kit_app_base.h"
#include "kit/util/random.h"
#include "platform/saved_files.h"
#include "velto/io/file_stream.h"

#include <filesystem>
#include <sstream>

namespace Kit {

namespace {

constexpr std::uint32_t demo_magic = 0x42BEEF78;
constexpr std::uint32_t demo_version = 3;
// A count written as this value is followed by the real count.
constexpr std::uint32_t long_count_mark = 0xFFFFFFFE;

void write_u32(velto::io::OStream& out, std::uint32_t v) { velto::io::write_pod32(out, v); }

std::uint32_t read_u32(velto::io::IStream& in)
{
    std::uint32_t v = 0;
    velto::io::read_pod32(in, v);
    return in ? v : 0;
}

// A count of records each at least `least_bytes` long; false when the file cannot hold them.
bool read_count(velto::io::IStream& in, std::uint32_t& count, std::uint64_t least_bytes)
{
    count = read_u32(in);
    if (in && count == long_count_mark)
        count = read_u32(in);
    if (!in)
        return false;
    const std::int64_t left = in.bytes_remaining();
    return left < 0 || static_cast<std::uint64_t>(count) * least_bytes <= static_cast<std::uint64_t>(left);
}

}  // namespace

void KitAppBase::SaveDemoFile()
{
    if (!mRecordingDemo)
        return;
    try {
        std::stringbuf bytes(std::ios_base::out | std::ios_base::binary);
        velto::io::OStream out(&bytes);
        out.write_header();
        write_u32(out, demo_magic);
        write_u32(out, demo_version);
        write_u32(out, mRandSeed);
        out.write_string(mProductVersion);
        write_u32(out, static_cast<std::uint32_t>(mDemoMarkers.size()));
        for (const auto& [name, tick] : mDemoMarkers) {
            out.write_string(name);
            velto::io::write_pod32(out, static_cast<std::int32_t>(tick));
        }
        write_u32(out, static_cast<std::uint32_t>(mDemoBlocks.size()));
        for (const auto& [key, bytes] : mDemoBlocks) {
            out.write_string(key);
            write_u32(out, static_cast<std::uint32_t>(bytes.size()));
            if (!bytes.empty())
                out.write_bytes(bytes.data(), bytes.size());
        }
        out.write_string_map(mDemoValues);
        velto::io::write_pod32(out, static_cast<std::int32_t>(mUpdateCount));
        const int length = mDemoBuffer.ByteSize();
        write_u32(out, static_cast<std::uint32_t>(length));
        if (length > 0)
            out.write_bytes(mDemoBuffer.Data(), static_cast<std::size_t>(length));
        if (!out)
            return;

        // Written beside and renamed into place: a run killed while writing leaves the older demo
        // whole. The demo it replaces becomes "prev_<name>".
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path file(mDemoFileName);
        const fs::path written(mDemoFileName + ".new");
        if (file.has_parent_path())
            fs::create_directories(file.parent_path(), ec);
        // Made anew, as a killed run may have left the name behind (or a link at it).
        if (!platform::write_fresh_file(written.string(), bytes.view()))
            return;
        if (fs::exists(file, ec)) {
            const fs::path previous = file.parent_path() / ("prev_" + file.filename().string());
            fs::remove(previous, ec);
            fs::rename(file, previous, ec);
        }
        fs::rename(written, file, ec);
        if (ec)
            fs::remove(written, ec);
    } catch (...) {
        // A demo that cannot be written is lost; the run goes on.
    }
}

void KitAppBase::SaveDemoFileWithFiller()
{
    if (mRecordingDemo && !mDemoLoadingMode)
        RecordDemoCommand(false, 31);
    SaveDemoFile();
}

bool KitAppBase::LoadDemoFile(std::string& message)
{
    velto::io::IFStream in;
    try {
        in.open(mDemoFileName.c_str());
    } catch (...) {
    }
    if (!in.is_open() || !in) {
        message = "Demo file not found: " + mDemoFileName;
        return false;
    }
    const std::string invalid = "Invalid demo file.";
    if (read_u32(in) != demo_magic) {
        message = invalid;
        return false;
    }
    if (read_u32(in) != demo_version) {
        message = in ? "Invalid demo file version." : invalid;
        return false;
    }
    const std::uint32_t seed = read_u32(in);
    std::string version;
    in.read_string(version);
    if (!in) {
        message = invalid;
        return false;
    }
    mRandSeed = seed;
    SeedRand(seed);
    if (version != mProductVersion) {
        message = "This demo file appears to be for '" + version + "'";
        return false;
    }

    mDemoMarkers.clear();
    mDemoBlocks.clear();
    mDemoValues.clear();
    std::uint32_t count = 0;
    // A marker takes at least its name's length word and its tick.
    bool ok = read_count(in, count, 8);
    for (std::uint32_t i = 0; ok && i < count; ++i) {
        std::string name;
        std::int32_t tick = 0;
        in.read_string(name);
        velto::io::read_pod32(in, tick);
        ok = static_cast<bool>(in);
        if (ok)
            mDemoMarkers.emplace_back(std::move(name), tick);
    }
    ok = ok && read_count(in, count, 8);
    for (std::uint32_t i = 0; ok && i < count; ++i) {
        std::string key;
        in.read_string(key);
        std::uint32_t size = 0;
        ok = in && read_count(in, size, 1);
        if (!ok)
            break;
        std::vector<std::uint8_t> bytes(size);
        if (size > 0)
            in.read_bytes(bytes.data(), size);
        ok = static_cast<bool>(in);
        if (ok)
            mDemoBlocks[std::move(key)] = std::move(bytes);
    }
    if (ok)
        in.read_string_map(mDemoValues);
    std::int32_t end_tick = 0;
    std::uint32_t length = 0;
    if (ok && in) {
        velto::io::read_pod32(in, end_tick);
        ok = in && read_count(in, length, 1);
    }
    // A recording ends at the count of updates it made, never below 0.
    if (!ok || !in || end_tick < 0) {
        message = invalid;
        return false;
    }
    mDemoEndTick = end_tick;
    std::vector<std::uint8_t> bytes(length);
    if (length > 0)
        in.read_bytes(bytes.data(), length);
    if (!in) {
        message = invalid;
        return false;
    }
    mDemoBuffer.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
    mDemoBuffer.Rewind();
    mDemoNeedsHeader = true;
    return true;
}

}  // namespace Kit
