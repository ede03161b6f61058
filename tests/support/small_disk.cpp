/*
 * Mounts a size-limited tmpfs at a folder, fills it to the last byte with one filler file, and
 * frees room from that file again. mount() must succeed first, since the other methods use the
 * folder and options it stores. set_read_only remounts with those same options, so the size limit
 * holds. The destructor detaches the mount only if one was made.
 */
#include "support/small_disk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace test_support {

namespace {
const char* const filler_name = "/filler";
}

SmallDisk::~SmallDisk()
{
    if (!folder_.empty())
        ::umount2(folder_.c_str(), MNT_DETACH);
}

void SmallDisk::set_read_only(bool read_only)
{
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (read_only ? MS_RDONLY : 0);
    ASSERT_EQ(::mount("tmpfs", folder_.c_str(), "tmpfs", flags, options_.c_str()), 0) << std::strerror(errno);
}

bool SmallDisk::mount(const std::string& folder, int kilobytes, std::string& why)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        why = "a small disk cannot be mounted here: " + std::string(std::strerror(errno));
        return false;
    }
    folder_ = folder;
    options_ = options;
    return true;
}

void SmallDisk::fill()
{
    const std::string filler = folder_ + filler_name;
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::vector<char> block(4096, 'f');
    // Whole blocks first, then what a smaller write still finds.
    for (std::size_t size = block.size(); size > 0; size /= 2)
        while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
        }
    // Read before close, which could change it; it holds the failure of the last one-byte write,
    // expected to be a full disk.
    const int error = errno;
    ::close(fd);
    EXPECT_EQ(error, ENOSPC) << std::strerror(error);
}

void SmallDisk::make_room() { ::unlink((folder_ + filler_name).c_str()); }

void SmallDisk::make_room(std::size_t bytes)
{
    const std::string filler = folder_ + filler_name;
    struct stat st {};
    ASSERT_EQ(::stat(filler.c_str(), &st), 0) << std::strerror(errno);
    const auto size = static_cast<std::size_t>(st.st_size);
    // Shrinks the filler by the amount, down to zero at most: a 10000-byte filler with 4096 asked
    // leaves 5904, and asking 20000 empties it without removing it.
    ASSERT_EQ(::truncate(filler.c_str(), static_cast<off_t>(size > bytes ? size - bytes : 0)), 0)
        << std::strerror(errno);
}

}  // namespace test_support
