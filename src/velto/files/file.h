#pragma once
// The library's file object: mode bits in the manner of the standard streams, text-mode reading
// (CR LF to LF, Ctrl-Z ends the data), and "velto.io" log entries for every failure.
#include "platform/files.h"
#include "velto/errors/exception.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velto {

class AbstractFile {
public:
    // Mode bits.
    static constexpr int in = 1;
    static constexpr int out = 2;
    static constexpr int ate = 4;
    static constexpr int app = 8;
    static constexpr int trunc = 16;
    static constexpr int binary = 32;
    // Seek origins.
    static constexpr int begin = 0;
    static constexpr int current = 1;
    static constexpr int end = 2;

    AbstractFile();
    virtual ~AbstractFile();
    AbstractFile(const AbstractFile&) = delete;
    AbstractFile& operator=(const AbstractFile&) = delete;

    // Fails when already open; the mode is kept on success.
    bool open(const char* name, int mode);
    // Fails when not open.
    bool close();
    std::int64_t size() { return do_size(); }
    bool flush() { return do_flush(); }
    std::int32_t read(void* buffer, std::int32_t count) { return do_read(buffer, count); }
    std::int32_t write(const void* buffer, std::int32_t count) { return do_write(buffer, count); }
    // Writes at an offset and leaves the position alone; the count written. Nothing in append
    // mode, where every write goes to the end.
    std::int32_t write_at(std::int64_t offset, const void* buffer, std::int32_t count)
    {
        return count <= 0 || offset < 0 || (mode_ & app) ? 0 : do_write_at(offset, buffer, count);
    }
    // New position, -1 on failure.
    std::int64_t seek(std::int64_t offset, int origin) { return do_seek(offset, origin); }
    virtual const SystemErrorInfo& last_error() const = 0;

    int mode() const { return mode_; }
    bool is_open() const { return mode_ != 0; }
    // Bytes the text range takes in the file: one more per line feed unless binary.
    std::int64_t text_length(const char* begin, const char* end) const;

    // The memory page size, read once (4096 when the system reports none).
    static std::uint32_t page_size();

protected:
    void set_mode(int mode) { mode_ = mode; }

    virtual bool do_open(const char* name, int mode) = 0;
    virtual bool do_close() = 0;
    virtual std::int64_t do_size() = 0;
    virtual bool do_flush() = 0;
    virtual std::int32_t do_read(void* buffer, std::int32_t count) = 0;
    virtual std::int32_t do_write(const void* buffer, std::int32_t count) = 0;
    virtual std::int64_t do_seek(std::int64_t offset, int origin) = 0;
    // Seeks there, writes and seeks back; files that can write in place override it.
    virtual std::int32_t do_write_at(std::int64_t offset, const void* buffer, std::int32_t count);

private:
    int mode_ = 0;
};

class File : public AbstractFile {
public:
    File();
    ~File() override;

    // Adopts an open handle without owning it; fails when open or for an invalid handle.
    bool attach(platform::FileHandle handle, int mode);
    platform::FileHandle handle() const { return handle_; }
    // The path the file was opened under ("\" turned into "/"); empty when attached or closed.
    const std::string& path() const { return path_; }
    const SystemErrorInfo& last_error() const override { return *error_; }

protected:
    bool do_open(const char* name, int mode) override;
    bool do_close() override;
    std::int64_t do_size() override;
    bool do_flush() override;
    std::int32_t do_read(void* buffer, std::int32_t count) override;
    std::int32_t do_write(const void* buffer, std::int32_t count) override;
    std::int64_t do_seek(std::int64_t offset, int origin) override;
    std::int32_t do_write_at(std::int64_t offset, const void* buffer, std::int32_t count) override;

private:
    void record_error();

    platform::FileHandle handle_ = platform::invalid_file;
    bool owned_ = false;
    std::string path_;
    std::unique_ptr<SystemErrorInfo> error_;
};

// Whole-file helpers. Names are UTF-8 and may use "\" or "/".
bool delete_file(const char* name);
// Creates the destination's missing folders first; fails when the destination exists.
bool move_file(const char* from, const char* to);
// Last-write time as one 64-bit number (Windows file-time units); 0 when it cannot be read.
std::uint64_t file_write_time(const char* name);
// True for files and folders.
bool file_exists(const char* name);

// Wide text to UTF-8 (narrow text is UTF-8 whatever the code page asked for). The string
// receives the bytes and their count is returned; -1 when there is nothing to convert (as the
// system call's size query fails for an empty input) or the conversion fails.
std::int32_t wide_to_multibyte(const wchar_t* text, std::int32_t count, std::string& out, unsigned code_page = 0);
std::int32_t wide_to_multibyte(const wchar_t* text, std::string& out, unsigned code_page = 0);
// UTF-8 to wide text, with the same results.
std::int32_t multibyte_to_wide(const char* text, std::int32_t count, std::wstring& out);

}  // namespace velto
