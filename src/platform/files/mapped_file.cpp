/*
 * Maps a whole regular file read-only and privately, keeping its descriptor open beside the view
 * until close(), which the destructor also calls.
 */
#include "platform/files/mapped_file.h"

#include "platform/files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

MappedFile::~MappedFile() { close(); }

bool MappedFile::open(const std::string& path)
{
    // Reopening drops any earlier mapping first, so a failed open leaves the object closed.
    close();
    int fd = ::open(resolve_path(path.c_str()).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // Archive offsets and sizes are 32-bit signed numbers; a larger file cannot be addressed.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > 0x7FFFFFFF) {
        ::close(fd);
        return false;
    }
    void* view = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (view == MAP_FAILED) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    view_ = static_cast<const std::uint8_t*>(view);
    size_ = static_cast<size_t>(st.st_size);
    return true;
}

void MappedFile::close()
{
    if (view_)
        ::munmap(const_cast<std::uint8_t*>(view_), size_);
    if (fd_ >= 0)
        ::close(fd_);
    // Resetting the fields lets close() run again safely, as open() and the destructor both call
    // it.
    fd_ = -1;
    view_ = nullptr;
    size_ = 0;
}

}  // namespace platform
