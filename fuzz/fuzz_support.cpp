#include "fuzz_support.h"

#include "platform/saved_files.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

namespace fuzz {

namespace {

// TMPDIR, else the shared-memory folder (every input is written to a file), else /tmp.
std::filesystem::path temporary_folder()
{
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp)
        return tmp;
    if (access("/dev/shm", W_OK | X_OK) == 0)
        return "/dev/shm";
    return "/tmp";
}

// The process's scratch folder: made at first use, removed with everything in it at exit.
class ScratchFolder {
public:
    ScratchFolder()
    {
        path_ = temporary_folder() / ("petalines-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The targets the program has, by name.
std::map<std::string, Entry>& targets()
{
    static std::map<std::string, Entry> table;
    return table;
}

}  // namespace

bool add_target(const char* name, Entry entry)
{
    if (!targets().emplace(name, entry).second) {
        std::fprintf(stderr, "Two fuzz targets are named \"%s\".\n", name);
        std::abort();
    }
    return true;
}

Entry chosen_target()
{
    const char* name = std::getenv("PETALINES_FUZZ_TARGET");
    if (name) {
        if (const auto found = targets().find(name); found != targets().end())
            return found->second;
        std::fprintf(stderr, "No fuzz target is named \"%s\".", name);
    } else {
        std::fprintf(stderr, "PETALINES_FUZZ_TARGET is not set.");
    }
    std::fprintf(stderr, " Set it to one of:");
    for (const auto& [known, entry] : targets())
        std::fprintf(stderr, " %s", known.c_str());
    std::fprintf(stderr, "\n");
    std::exit(2);
}

const std::filesystem::path& scratch_folder()
{
    static ScratchFolder folder;
    return folder.path();
}

const std::string& write_input(const std::uint8_t* data, std::size_t size, const std::string& name)
{
    static std::map<std::string, std::string> paths;
    std::string& path = paths[name];
    if (path.empty())
        path = (scratch_folder() / name).string();
    // The copies a reader set aside from the inputs before: each input is found damaged as a
    // player's file is, with every name to keep it under free.
    for (int n = 0; n < platform::kept_copy_names; ++n) {
        std::error_code error;
        std::filesystem::remove(platform::kept_copy_name(path, n), error);
    }
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}

}  // namespace fuzz
