/*
 * Reads object streams through the pak file functions. PakIFStreamBuf owns one open pak file and
 * serves whole-block reads, seeks and the count of bytes left. PakIFStream binds that buffer to
 * the io::IStream, opens the file and reads the stream header before any object is read.
 */
#include "velto/kit/io/pak_ifstream.h"

#include <climits>
#include <cstdio>

namespace velto::kit {

PakIFStreamBuf::~PakIFStreamBuf() { close(); }

bool PakIFStreamBuf::open(const char* name)
{
    // Reopening closes the previous file first; the name is stored only when the open succeeds.
    close();
    file_ = pak_fopen(name, "rb");
    if (file_)
        name_ = name;
    return file_ != nullptr;
}

void PakIFStreamBuf::close()
{
    if (!file_)
        return;
    pak_fclose(file_);
    file_ = nullptr;
    name_.clear();
}

std::streamsize PakIFStreamBuf::xsgetn(char* buffer, std::streamsize count)
{
    // A count above INT_MAX cannot be passed as pak_fread's int size, so it is refused.
    if (!file_ || count <= 0 || count > INT_MAX)
        return 0;
    // One element of the whole size: a short read counts as nothing read.
    return pak_fread(buffer, static_cast<int>(count), 1, file_) == 1 ? count : 0;
}

PakIFStreamBuf::pos_type PakIFStreamBuf::seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode)
{
    if (!file_)
        return pos_type(off_type(-1));
    const int origin = dir == std::ios_base::beg ? SEEK_SET : dir == std::ios_base::cur ? SEEK_CUR : SEEK_END;
    pak_fseek(file_, static_cast<int>(offset), origin);
    // The position reported is pak_ftell's after the seek, whatever pak_fseek returned.
    return pos_type(off_type(pak_ftell(file_)));
}

PakIFStreamBuf::pos_type PakIFStreamBuf::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

std::streamsize PakIFStreamBuf::bytes_remaining()
{
    if (!file_)
        return -1;
    // Measures by seeking to the end and back: at 100 of 250 bytes it returns 150. Any failed step
    // gives -1.
    const int here = pak_ftell(file_);
    if (here < 0 || pak_fseek(file_, 0, SEEK_END) != 0)
        return -1;
    const int end = pak_ftell(file_);
    pak_fseek(file_, here, SEEK_SET);
    return end < here ? -1 : end - here;
}

PakIFStream::PakIFStream() { attach(&buffer_); }

PakIFStream::PakIFStream(const char* name) : PakIFStream() { open(name); }

PakIFStream::~PakIFStream() { buffer_.close(); }

void PakIFStream::open(const char* name)
{
    // forget_objects is called only when a file was already open.
    if (buffer_.is_open()) {
        buffer_.close();
        forget_objects();
    }
    attach(&buffer_);
    // The header is read only from a file that opened.
    if (buffer_.open(name))
        read_header();
}

void PakIFStream::close() { buffer_.close(); }

}  // namespace velto::kit
