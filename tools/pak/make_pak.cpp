// The archive packer: packs folders of the data set into one pak archive ("main.pak").
//
//   make_pak <archive> <root> <folder>...
//
// Every file under root/folder (recursively) is stored under its path relative to root, in
// byte-wise order of those paths, so the same files always give the same archive. Documentation
// files ("*.md") stay out. Every entry carries one fixed time (SOURCE_DATE_EPOCH when set), so the
// archive does not depend on when the files were checked out.
#include "kit/pak/pak_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// 2024-01-01 00:00:00 UTC unless SOURCE_DATE_EPOCH says otherwise.
FILETIME ArchiveTime()
{
    long long seconds = 1704067200;
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"))
        seconds = std::atoll(epoch);
    const unsigned long long ticks = (static_cast<unsigned long long>(seconds) + 11644473600ull) * 10000000ull;
    return FILETIME{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
}

bool ReadFile(const fs::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <archive> <root> <folder>...\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[2];
    std::vector<std::string> names;
    for (int i = 3; i < argc; ++i) {
        const fs::path folder = root / argv[i];
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            std::fprintf(stderr, "make_pak: no folder %s\n", folder.string().c_str());
            return 1;
        }
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (it->is_regular_file() && it->path().extension() != ".md")
                names.push_back(fs::relative(it->path(), root).generic_string());
        }
        if (ec) {
            std::fprintf(stderr, "make_pak: cannot list %s: %s\n", folder.string().c_str(), ec.message().c_str());
            return 1;
        }
    }
    std::sort(names.begin(), names.end());

    paklib::PakWriter writer;
    const FILETIME time = ArchiveTime();
    for (const std::string& name : names) {
        std::string data;
        if (!ReadFile(root / name, data)) {
            std::fprintf(stderr, "make_pak: cannot read %s\n", name.c_str());
            return 1;
        }
        if (!writer.AddFile(name, std::move(data), time)) {
            std::fprintf(stderr, "make_pak: %s does not fit an archive (name over 255 bytes or archive over 2 GB)\n",
                         name.c_str());
            return 1;
        }
    }
    if (!writer.Write(argv[1])) {
        std::fprintf(stderr, "make_pak: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("make_pak: %zu files into %s\n", names.size(), argv[1]);
    return 0;
}
