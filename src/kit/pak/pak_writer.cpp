/*
 * Builds a pak archive in memory and saves it. AddFile checks each entry and keeps a running size
 * of the archive in mTotal. Bytes lays out the header, one record per entry, the end byte and then
 * all data, and XORs every byte with the key. Write saves Bytes to a temporary file and renames it
 * into place.
 */
#include "kit/pak/pak_writer.h"

#include "kit/pak/pak_interface.h"
#include "platform/saved_files.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace paklib {

namespace {

constexpr std::size_t kMaxName = 255;
// 14 fixed bytes per record, so the name "a\b" adds 17 bytes to mTotal besides its data.
constexpr std::size_t kRecordFixed = 1 + 1 + 4 + 8;  // flags, name length, size, time

void Put32(std::string& out, std::uint32_t v)
{
    // Little-endian: the low byte goes first.
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

bool PakWriter::AddFile(const std::string& name, std::string data, FILETIME time)
{
    if (name.empty() || name.size() > kMaxName)
        return false;
    // The sum is done in 64 bits so the check cannot itself overflow.
    const std::int64_t total = mTotal + static_cast<std::int64_t>(kRecordFixed + name.size()) +
                               static_cast<std::int64_t>(data.size());
    if (total > std::numeric_limits<std::int32_t>::max())
        return false;
    mTotal = total;
    Entry e{name, std::move(data), time};
    // The swap keeps the length, so mTotal stays correct.
    std::replace(e.mName.begin(), e.mName.end(), '/', '\\');
    mEntries.push_back(std::move(e));
    return true;
}

std::string PakWriter::Bytes() const
{
    std::string out;
    out.reserve(static_cast<std::size_t>(mTotal));
    Put32(out, PAK_MAGIC);
    Put32(out, 0);
    for (const Entry& e : mEntries) {
        // A flags byte with bit 7 clear opens a record.
        out += '\0';
        out += static_cast<char>(e.mName.size());
        out += e.mName;
        Put32(out, static_cast<std::uint32_t>(e.mData.size()));
        Put32(out, e.mTime.dwLowDateTime);
        Put32(out, e.mTime.dwHighDateTime);
    }
    // Bit 7 set ends the table.
    out += static_cast<char>(0x80);
    for (const Entry& e : mEntries)
        out += e.mData;
    // The header is scrambled too, so the magic is stored XOR-ed.
    for (char& c : out)
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ PAK_SCRAMBLE_KEY);
    return out;
}

bool PakWriter::Write(const std::string& path) const
{
    const std::string bytes = Bytes();
    const std::string temp = path + ".tmp";
    if (!platform::write_fresh_file(temp, bytes))
        return false;
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        // Drops the temporary file so a failed write leaves none behind.
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace paklib
