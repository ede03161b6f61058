#pragma once
// Object-stream files: a buffered stream buffer over the library's file object, and the input
// and output file streams that open a file and read or write the stream header.
//
// The buffer serves either as a get area or as a put area, never both: switching direction takes
// a seek. Once a write to the file fails, reads and writes are refused until the next seek or the
// close, so a short write is never followed by data at the wrong place.
//
// While the file is open it is moved only through its buffer: the buffer keeps the file's
// position (of binary files outside append mode) and size itself instead of asking the system
// at every position query.
#include "velto/files/file.h"
#include "velto/io/stream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velto::io {

class BasicFileBuf : public StreamBufEx {
public:
    // A buffer over a file object it does not own; the name describes it in error messages.
    explicit BasicFileBuf(AbstractFile* file, std::string name = std::string());
    ~BasicFileBuf() override;

    // Opens the file object; this buffer, or none when the file could not be opened.
    BasicFileBuf* open(const char* name, int mode);
    // Writes pending output and closes the file; this buffer only when the file was open and both
    // the write and the close succeeded.
    BasicFileBuf* close();
    bool is_open() const { return file_ && file_->is_open(); }

    const ErrorInfo* last_error() override;
    std::string file_name() const override { return name_; }
    std::streamsize bytes_remaining() override;
    // Patches within the put area, else with one positioned write to the file.
    bool overwrite(std::int64_t position, const void* data, std::size_t count) override;

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    int_type pbackfail(int_type c) override;
    std::streamsize showmanyc() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
    std::streambuf* setbuf(char* buffer, std::streamsize size) override;
    int sync() override;

private:
    bool ensure_buffer();
    // Writes the put area out; false (and the buffer failed) when the file took less.
    bool write_pending();
    // The file position of the next character the get area would deliver.
    std::int64_t get_position();
    // The file's own position and size, asked once and then kept up to date.
    std::int64_t file_position();
    std::int64_t file_size();
    void forget_file_state() { file_position_ = file_size_ = -1; }
    bool tracks_position() const;
    void reset_areas();

    AbstractFile* file_;
    std::string name_;
    std::vector<char> own_buffer_;
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    bool reading_ = false;
    bool writing_ = false;
    bool failed_ = false;
    // -1 while unknown. The position is kept only where reads and writes move it by their
    // counts (binary, not appending).
    std::int64_t file_position_ = -1;
    std::int64_t file_size_ = -1;
    // One character put back before the start of the get area, and the get area it interrupted.
    bool putback_active_ = false;
    char putback_ = 0;
    char* saved_gptr_ = nullptr;
    char* saved_egptr_ = nullptr;
};

// A buffer owning its file object.
class FileBuf : public BasicFileBuf {
public:
    FileBuf() : BasicFileBuf(&file_) {}
    ~FileBuf() override { close(); }

private:
    File file_;
};

// The file part shared by the two file streams.
class FStreamMixin {
public:
    FileBuf* file_buf() { return &file_buf_; }
    bool is_open() const { return file_buf_.is_open(); }

protected:
    // Closes a file still open, resets the stream under the mask and opens the file; a file that
    // cannot be opened fails the stream with the file's error, named after the file.
    bool open_file(Stream& stream, const char* name, int mode, std::uint32_t mask);
    // Closes the file and lets go of the stream's objects; a close that fails sets state_fail.
    void close_file(Stream& stream);

    FileBuf file_buf_;
};

class IFStream : public FStreamMixin, public IStream {
public:
    IFStream();
    // Opens at once; see open().
    IFStream(const char* name, int mode = AbstractFile::in, std::uint32_t mask = 0);
    ~IFStream() override;

    // Opens the file with mode | in | binary under the exception mask and reads the header.
    void open(const char* name, int mode = AbstractFile::in, std::uint32_t mask = 0);
    // Closes the file and forgets this stream's objects; a close that fails sets state_fail.
    void close();
};

class OFStream : public FStreamMixin, public OStream {
public:
    OFStream();
    OFStream(const char* name, int mode = AbstractFile::out | AbstractFile::trunc, std::uint32_t mask = 0);
    ~OFStream() override;

    // Opens the file with mode | out | binary under the exception mask and writes the header.
    void open(const char* name, int mode = AbstractFile::out | AbstractFile::trunc, std::uint32_t mask = 0);
    // Writes what is pending and closes the file; a write or close that fails sets state_fail.
    void close();
};

}  // namespace velto::io
