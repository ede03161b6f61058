#pragma once
// Object streams read through the pak file functions, so a saved stream ("grm.dat", "_anim.dat",
// ".a3d" files) is found in a mounted archive first and on the disk otherwise.
//
//   velto::kit::PakIFStream in("data/anim/tree_anim.dat");
//   if (in.is_open()) ... read objects ...
#include "kit/pak/pak_file.h"
#include "velto/io/stream.h"

#include <string>

namespace velto::kit {

// A stream buffer over one pak file. Reads are all or nothing: a request for more bytes than are
// left returns 0 and the bytes that were left are gone. Character-wise reads and writing are not
// supported.
class PakIFStreamBuf : public io::StreamBufEx {
public:
    PakIFStreamBuf() = default;
    ~PakIFStreamBuf() override;
    PakIFStreamBuf(const PakIFStreamBuf&) = delete;
    PakIFStreamBuf& operator=(const PakIFStreamBuf&) = delete;

    // Opens the name for reading ("rb"); false when neither an archive nor the disk has it.
    bool open(const char* name);
    void close();
    bool is_open() const { return file_ != nullptr; }

    std::string file_name() const override { return name_; }
    std::streamsize bytes_remaining() override;

protected:
    std::streamsize xsgetn(char* buffer, std::streamsize count) override;
    // Origins begin, current and end are the file functions' 0, 1 and 2; the new position.
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    // An absolute position, so a stream without header can go back to its first byte.
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    PakFile* file_ = nullptr;
    std::string name_;
};

class PakIFStream : public io::IStream {
public:
    PakIFStream();
    // Opens at once; see open().
    explicit PakIFStream(const char* name);
    ~PakIFStream() override;

    // Opens the file and reads the stream header, which decides between the current and the
    // older layout. A file that is found nowhere leaves the stream closed without a failure bit;
    // reads from it then fail.
    void open(const char* name);
    void close();
    bool is_open() const { return buffer_.is_open(); }

private:
    PakIFStreamBuf buffer_;
};

}  // namespace velto::kit
