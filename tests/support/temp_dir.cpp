/*
 * Test fixtures for the file system: a unique temporary folder removed with its contents by the
 * process that made it, a scoped change of the current folder, whole-file reads and writes, sparse
 * files, and the process's read counter from /proc. Failures to create or access a file throw
 * std::runtime_error. The destructors pass an error code, so failures there are ignored.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "petalines-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so the string ends up holding the new folder's path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    owner_ = getpid();
}

TempDir::~TempDir()
{
    // A forked child (a death test) leaving through exit() must not take its parent's folder.
    if (getpid() != owner_)
        return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

CurrentFolder::CurrentFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

CurrentFolder::~CurrentFolder()
{
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_sparse_file(const std::string& path, std::uint64_t size, const std::string& head)
{
    write_file(path, head);
    if (::truncate(path.c_str(), static_cast<off_t>(size)) != 0)
        throw std::runtime_error("cannot extend " + path + ": " + std::strerror(errno));
}

std::int64_t bytes_read_by_process()
{
    std::ifstream in("/proc/self/io");
    std::string name;
    std::int64_t value = 0;
    // Reads name and value pairs until rchar: appears; a missing file or a field that is not a
    // number stops the loop and gives -1.
    while (in >> name >> value)
        if (name == "rchar:")
            return value;
    return -1;
}

}  // namespace test_support
