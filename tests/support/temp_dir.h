#pragma once
// A fresh folder under the system temp folder, removed with everything in it at the end of scope.
#include <cstdint>
#include <filesystem>
#include <string>

namespace test_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Path of a file inside the folder, as a "/"-separated string.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
    int owner_ = 0;  // the process that made the folder and removes it
};

// The folder is the current one for the object's life; the one before comes back at its end.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// Whole-file helpers for fixtures.
void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
// A file of `size` bytes that begins with `head` and holds nothing after it: the rest is a hole,
// which costs no disk, so tests of huge inputs need no space.
void write_sparse_file(const std::string& path, std::uint64_t size, const std::string& head = std::string());
// The bytes this process has read so far through read calls of any kind ("rchar" of
// /proc/self/io); -1 where the system does not tell. The difference around a call bounds what the
// call read, whatever the machine's speed.
std::int64_t bytes_read_by_process();

}  // namespace test_support
