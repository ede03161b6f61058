#include "fuzz_support.h"

#include "platform/diag/crash_signals.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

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

}  // namespace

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
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}

}  // namespace fuzz

// The framework's crash handler installs itself as a program starts, and libFuzzer leaves a
// handler it finds in place: put back the ones before it, so that libFuzzer's own handlers save
// the input that failed.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::diag::restore_crash_signals();
    return 0;
}
