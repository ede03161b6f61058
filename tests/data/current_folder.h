#pragma once
// Where the data set's tests find it: the source tree, and a folder made the current folder for a
// guard's life, since the tests read the files by the relative names the program uses.
#include <filesystem>

namespace data_test {

// The source tree, where the shipped data set lies.
inline const std::filesystem::path kSource = PETALINES_SOURCE_DIR;

class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& dir) : old_(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    ~CurrentFolder() { std::filesystem::current_path(old_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path old_;
};

}  // namespace data_test
