#pragma once
// Tests inside a fresh folder with an archive layer of their own.
#include "kit/pak/pak_file.h"
#include "kit/pak/pak_interface.h"
#include "kit/pak/pak_test_archive.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace pak_test {

// Every byte of a file read through the pak file functions in small pieces, or "<missing>".
inline std::string read_all(const char* name)
{
    PakFile* f = pak_fopen(name, "rb");
    if (!f)
        return "<missing>";
    std::string out;
    char buf[7];
    int n;
    while ((n = pak_fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, static_cast<size_t>(n));
    pak_fclose(f);
    return out;
}

// A fresh current folder with its own archive layer published as the process's; the previous
// folder and publication come back on destruction.
class PakFolder {
    // First, so that they are taken before the interface below exists.
    std::filesystem::path mOldCwd = std::filesystem::current_path();
    paklib::PakInterfaceBase* mOldPublished = paklib::get_pak_interface();

public:
    PakFolder()
    {
        std::filesystem::current_path(mDir.path());
        paklib::publish_pak_interface(&mPak);
    }
    ~PakFolder()
    {
        paklib::publish_pak_interface(mOldPublished);
        std::filesystem::current_path(mOldCwd);
    }
    PakFolder(const PakFolder&) = delete;
    PakFolder& operator=(const PakFolder&) = delete;

    // Writes the scrambled archive into the folder and mounts it.
    bool Mount(const std::string& file, const std::vector<Entry>& entries)
    {
        test_support::write_file(file, archive(entries));
        return mPak.AddPakFile(file);
    }

    test_support::TempDir mDir;
    paklib::PakInterface mPak;
};

}  // namespace pak_test
