#pragma once
// A whole file mapped read-only into memory (the file, its mapping and its view in one object).
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the whole file. False when it is missing, unreadable, empty, larger than 2 GiB or
    // cannot be mapped; nothing stays open then.
    bool open(const std::string& path);
    void close();
    bool is_open() const { return view_ != nullptr; }

    const std::uint8_t* data() const { return view_; }
    std::size_t size() const { return size_; }

private:
    int fd_ = -1;
    const std::uint8_t* view_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace platform
