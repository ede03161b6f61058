#pragma once
// Writes pak archives in the layout PakInterface::AddPakFile mounts (see kit/pak_interface.h):
// the header, one table record per entry, the end byte, then the entries' data in table order,
// every byte scrambled with the archive key. The archive packer of the data set is built on it.
//
//   paklib::PakWriter pak;
//   pak.AddFile("data/fonts/body_16.txt", bytes);   // stored as "data\fonts\body_16.txt"
//   pak.Write("main.pak");
#include "platform/win32/windows_types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace paklib {

class PakWriter {
public:
    struct Entry {
        std::string mName;  // "\"-separated, as stored
        std::string mData;
        FILETIME mTime{};
    };

    // Adds an entry; "/" in the name is stored as "\". Refused (false, nothing added): an empty
    // name, a name longer than the 255 bytes a record holds, or data that would take the archive
    // past the 2 GB its 32-bit offsets reach.
    bool AddFile(const std::string& name, std::string data, FILETIME time = FILETIME{});

    // The whole archive, scrambled.
    std::string Bytes() const;
    // Writes Bytes() to the file through a temporary file renamed over it; false when it cannot.
    bool Write(const std::string& path) const;

    const std::vector<Entry>& Entries() const { return mEntries; }

private:
    std::vector<Entry> mEntries;
    std::int64_t mTotal = 8 + 1;  // bytes of the archive so far: header and end byte
};

}  // namespace paklib
