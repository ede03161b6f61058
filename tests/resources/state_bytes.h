#pragma once
// Builds "grm.dat" files byte by byte: the object-stream header as the library writes it, then
// little-endian integers and counted strings.
#include "support/temp_dir.h"
#include "velto/io/file_stream.h"

#include <cstdint>
#include <string>

namespace resources_test {

class StateBytes {
public:
    // Starts with the header an object stream of the library opens with.
    StateBytes()
    {
        test_support::TempDir dir;
        const std::string path = dir.file("header");
        {
            velto::io::OFStream out(path.c_str());
        }
        bytes_ = test_support::read_file(path);
    }
    StateBytes& i32(std::int32_t v) { return raw(&v, 4); }
    StateBytes& u64(std::uint64_t v) { return raw(&v, 8); }
    StateBytes& str(const std::string& s)
    {
        i32(static_cast<std::int32_t>(s.size()));
        bytes_ += s;
        return *this;
    }
    // A descriptor block of version 0.
    StateBytes& desc(const std::string& type, const std::string& file, const std::string& options = "")
    {
        return i32(0).str(type).str(file).str(options);
    }
    const std::string& bytes() const { return bytes_; }
    std::size_t header_size() const { return header_size_; }

private:
    StateBytes& raw(const void* p, std::size_t n)
    {
        if (header_size_ == npos)
            header_size_ = bytes_.size();
        bytes_.append(static_cast<const char*>(p), n);
        return *this;
    }
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::string bytes_;
    std::size_t header_size_ = npos;
};

}  // namespace resources_test
