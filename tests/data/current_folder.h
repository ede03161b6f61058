#pragma once
// Makes a folder the current folder for the guard's life: the data set's tests read their files by
// the relative names the program uses.
#include <filesystem>

namespace data_test {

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
