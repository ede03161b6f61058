/*
 * Implements file objects whose public calls (open, close, read, write, seek) check state in
 * AbstractFile and then forward to virtual do_ methods, with File backing them by a platform
 * handle. The mode word doubles as the open flag: open stores it only after do_open succeeds and
 * close resets it to zero, so is_open is simply mode_ != 0. File keeps the handle, whether it owns
 * it, the resolved path and a SystemErrorInfo that each failing platform call refreshes before
 * logging. Text-mode reads collapse CR LF and stop at Ctrl-Z inside the caller's buffer, and free
 * helpers wrap whole-file operations and UTF-8/wide conversion.
 */
#include "velto/files/file.h"

#include "platform/utf8.h"
#include "velto/files/paths.h"
#include "velto/log/log.h"

#include <cstring>
#include <cwchar>

namespace velto {

// ---- AbstractFile ------------------------------------------------------------------------------

AbstractFile::AbstractFile() { page_size(); }

AbstractFile::~AbstractFile() = default;

std::uint32_t AbstractFile::page_size()
{
    // Function-local static, so the lambda runs once, on the first call, which every AbstractFile
    // constructor triggers. A reported size of 0 becomes 4096.
    static const std::uint32_t size = [] {
        std::uint32_t s = platform::page_size();
        return s ? s : 4096u;
    }();
    return size;
}

bool AbstractFile::open(const char* name, int mode)
{
    // A second open is refused without touching the current handle. mode_ is written only after
    // do_open succeeds, so a failed open leaves is_open() false.
    if (is_open() || !do_open(name, mode))
        return false;
    mode_ = mode;
    return true;
}

bool AbstractFile::close()
{
    // mode_ is cleared only when do_close succeeds, so a failed close leaves the object still
    // reporting open.
    if (!is_open() || !do_close())
        return false;
    mode_ = 0;
    return true;
}

// Generic fallback: it saves the current position, seeks to offset, writes, and then returns to
// the saved position. If any seek fails the result is 0, even when bytes were written. A nonzero
// count therefore also means the position was restored.
std::int32_t AbstractFile::do_write_at(std::int64_t offset, const void* buffer, std::int32_t count)
{
    const std::int64_t here = do_seek(0, current);
    if (here < 0 || do_seek(offset, begin) < 0)
        return 0;
    const std::int32_t written = do_write(buffer, count);
    return do_seek(here, begin) == here ? written : 0;
}

std::int64_t AbstractFile::text_length(const char* begin, const char* end) const
{
    // Counts one extra byte per LF unless binary. For example, "a\nb" gives 4, or 3 in binary
    // mode.
    std::int64_t length = end - begin;
    if (!(mode_ & binary))
        for (const char* p = begin; p != end; ++p)
            if (*p == '\n')
                ++length;
    return length;
}

// ---- File --------------------------------------------------------------------------------------

File::File() : error_(std::make_unique<SystemErrorInfo>(-1)) {}

// close() fails quietly when not open, and do_close releases only an owned handle.
File::~File() { close(); }

void File::record_error()
{
    // Stores -1 when the platform reports no code, so a failure never leaves code 0 in
    // last_error().
    int code = platform::last_error();
    error_->set_code(code ? code : -1);
}

bool File::attach(platform::FileHandle handle, int mode)
{
    // The handle is borrowed: owned_ false keeps do_close from closing it, and path_ is emptied
    // because no name is known. The mode is set directly without going through do_open.
    if (is_open() || handle == platform::invalid_file)
        return false;
    handle_ = handle;
    owned_ = false;
    path_.clear();
    set_mode(mode);
    return true;
}

bool File::do_open(const char* name, int mode)
{
    if (is_open() || !name)
        return false;
    using platform::Disposition;
    unsigned access = 0;
    unsigned share = platform::share_read;
    Disposition disposition = Disposition::open_existing;
    bool cut = false;
    // ate and binary are masked out because they do not choose access or disposition. ate is
    // applied after opening, and binary only matters to reading and text_length. Combinations not
    // listed, such as in | app or app alone, are refused.
    switch (mode & ~(ate | binary)) {
    case in:
        access = platform::access_read;
        // Readers let others read and write the file meanwhile; every other mode shares reading
        // only.
        share = platform::share_read | platform::share_write;
        break;
    case out:
    case out | app:
        access = platform::access_write;
        // out and out | app keep existing contents, and open_always creates the file if it is
        // absent. app is honoured later by do_write, which seeks to the end before each chunk.
        disposition = Disposition::open_always;
        break;
    case out | trunc:
        access = platform::access_write;
        disposition = Disposition::create_always;
        cut = true;
        break;
    case in | out:
        access = platform::access_read | platform::access_write;
        disposition = Disposition::open_always;
        break;
    case in | out | trunc:
        access = platform::access_read | platform::access_write;
        // Read-write with trunc opens without replacing the file and then empties it through cut.
        disposition = Disposition::open_always;
        cut = true;
        break;
    default:
        return false;  // unsupported combination: no entry
    }

    platform::FileHandle h = platform::open_file(name, access, share, disposition);
    bool ok = h != platform::invalid_file;
    // Truncation and the ate seek run only after a successful open. Either one failing turns the
    // whole open into a failure, and the handle is closed below.
    if (ok && cut)
        ok = platform::truncate_file(h);
    if (ok && (mode & ate))
        ok = platform::seek_file(h, 0, platform::Origin::end) >= 0;
    if (!ok) {
        record_error();
        // Failures of opens that include in go to the warning channel, written only when
        // begin_entry hands back a live entry. Other failures are always logged to the error
        // channel.
        if (mode & in) {
            LogEntry entry = io_warning_channel().begin_entry(1);
            if (entry) {
                entry << "'" << name << "' open failed: ";
                log_error_info(entry, *error_);
                entry << std::endl;
            }
        } else {
            LogEntry entry = log_line(io_error_channel(), "'");
            entry << name << "' open failed: ";
            log_error_info(entry, *error_);
            entry << std::endl;
        }
        // h can still be valid here when truncation or the ate seek failed after the open
        // succeeded.
        if (h != platform::invalid_file)
            platform::close_file(h);
        return false;
    }
    handle_ = h;
    owned_ = true;
    path_ = platform::resolve_path(name);
    io_message_channel().begin_entry(5) << "'" << name << "' file opened." << std::endl;
    return true;
}

bool File::do_close()
{
    if (!is_open())
        return false;
    bool ok = true;
    // Only owned handles are closed; an attached one is just forgotten. The object is reset even
    // if close_file fails, and that result is returned.
    if (owned_)
        ok = platform::close_file(handle_);
    handle_ = platform::invalid_file;
    owned_ = false;
    path_.clear();
    return ok;
}

std::int64_t File::do_size()
{
    std::int64_t size = platform::file_size(handle_);
    // A negative size from the platform is reported as 0.
    return size < 0 ? 0 : size;
}

std::int64_t File::do_seek(std::int64_t offset, int origin)
{
    platform::Origin o;
    switch (origin) {
    case begin:
        // Negative absolute positions are refused before reaching the platform. For end, the
        // target is checked as size + offset: with a 100-byte file, -120 gives -20 and fails,
        // while -30 lands at 70.
        if (offset < 0)
            return -1;
        o = platform::Origin::begin;
        break;
    case current:
        o = platform::Origin::current;
        break;
    case end:
        if (platform::file_size(handle_) + offset < 0)
            return -1;
        o = platform::Origin::end;
        break;
    default:
        return -1;
    }
    return platform::seek_file(handle_, offset, o);
}

std::int32_t File::do_read(void* buffer, std::int32_t count)
{
    if (count <= 0)
        return 0;
    std::uint32_t got = 0;
    if (!platform::read_file(handle_, buffer, static_cast<std::uint32_t>(count), &got)) {
        record_error();
        LogEntry entry = log_line(io_error_channel(), "reading failed: ");
        log_error_info(entry, *error_);
        entry << std::endl;
        // After a failed read nothing counts as delivered, so 0 is returned and the buffer is left
        // as the platform left it.
        got = 0;
    }
    if ((mode() & binary) || got == 0)
        return static_cast<std::int32_t>(got);

    // Text mode, in place.
    auto* bytes = static_cast<char*>(buffer);
    // Compaction happens in place. kept never passes i, so each byte is read before its slot can
    // be overwritten. Example: "a\r\nb" (4 bytes) becomes "a\nb" and 3 is returned.
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < got; ++i) {
        char c = bytes[i];
        if (c == 26) {
            // Stand on the Ctrl-Z so that every later read delivers nothing.
            platform::seek_file(handle_, -static_cast<std::int64_t>(got - i), platform::Origin::current);
            break;
        }
        // A CR is dropped only when an LF follows it; a lone CR is kept.
        if (c == '\r') {
            if (i + 1 < got) {
                if (bytes[i + 1] == '\n')
                    continue;
            } else {
                // A CR ending the buffer peeks one byte past it and then steps back. The LF
                // therefore stays for the next read, while this CR is dropped.
                char next = 0;
                std::uint32_t n = 0;
                if (platform::read_file(handle_, &next, 1, &n) && n == 1) {
                    platform::seek_file(handle_, -1, platform::Origin::current);
                    if (next == '\n')
                        continue;
                }
            }
        }
        bytes[kept++] = c;
    }
    return static_cast<std::int32_t>(kept);
}

std::int32_t File::do_write(const void* buffer, std::int32_t count)
{
    const auto* bytes = static_cast<const char*>(buffer);
    std::int32_t written = 0;
    // Loops because write_file may take fewer bytes than asked. A failure or a zero-byte write
    // stops the loop, and the partial count is returned.
    while (written < count) {
        // In append mode each chunk seeks to the end first, so it lands there even if seek moved
        // the position.
        if (mode() & app)
            platform::seek_file(handle_, 0, platform::Origin::end);
        std::uint32_t n = 0;
        if (!platform::write_file(handle_, bytes + written, static_cast<std::uint32_t>(count - written), &n) ||
            n == 0) {
            record_error();
            LogEntry entry = log_line(io_error_channel(), "writing failed: ");
            log_error_info(entry, *error_);
            entry << std::endl;
            break;
        }
        written += static_cast<std::int32_t>(n);
    }
    return written;
}

std::int32_t File::do_write_at(std::int64_t offset, const void* buffer, std::int32_t count)
{
    std::uint32_t n = 0;
    // Uses the platform's positioned write instead of seek-write-seek. Whatever count the platform
    // left in n is returned, which is 0 if it set none.
    if (!platform::write_file_at(handle_, offset, buffer, static_cast<std::uint32_t>(count), &n)) {
        record_error();
        LogEntry entry = log_line(io_error_channel(), "writing failed: ");
        log_error_info(entry, *error_);
        entry << std::endl;
    }
    return static_cast<std::int32_t>(n);
}

bool File::do_flush()
{
    if (!is_open())
        return false;
    if (platform::flush_file(handle_))
        return true;
    record_error();
    LogEntry entry = log_line(io_error_channel(), "flush failed: ");
    log_error_info(entry, *error_);
    entry << std::endl;
    return false;
}

// ---- Whole-file helpers ------------------------------------------------------------------------

bool delete_file(const char* name) { return name && platform::delete_file(name); }

bool move_file(const char* from, const char* to)
{
    if (!from || !to)
        return false;
    // create_directories ignores the text after the last separator, so only the destination's
    // parent folders are made.
    create_directories(to);
    return platform::move_file(from, to);
}

std::uint64_t file_write_time(const char* name) { return name ? platform::file_write_time(name) : 0; }

bool file_exists(const char* name) { return name && platform::path_exists(name); }

std::int32_t wide_to_multibyte(const wchar_t* text, std::int32_t count, std::string& out, unsigned)
{
    if (!text || count <= 0)
        return -1;
    std::string result;
    result.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        // Surrogate pairs that arrived as two units are combined.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count) {
            char32_t low = static_cast<char32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // Code points that append_utf8 rejects are replaced by U+FFFD instead of being dropped.
        if (!platform::append_utf8(result, c))
            platform::append_utf8(result, 0xFFFD);
    }
    out = std::move(result);
    return static_cast<std::int32_t>(out.size());
}

std::int32_t wide_to_multibyte(const wchar_t* text, std::string& out, unsigned code_page)
{
    if (!text)
        return -1;
    // The length comes from the terminating null. An empty string gives count 0, which the counted
    // form turns into -1.
    return wide_to_multibyte(text, static_cast<std::int32_t>(std::wcslen(text)), out, code_page);
}

std::int32_t multibyte_to_wide(const char* text, std::int32_t count, std::wstring& out)
{
    if (!text || count <= 0)
        return -1;
    std::wstring result;
    // Each step decodes one sequence and removes read.length bytes, and invalid sequences become
    // U+FFFD. The returned count is in wide units, not bytes.
    for (std::string_view rest(text, static_cast<std::size_t>(count)); !rest.empty();) {
        const platform::Utf8Read read = platform::read_utf8(rest);
        result += read.valid ? static_cast<wchar_t>(read.character) : L'\uFFFD';
        rest.remove_prefix(read.length);
    }
    out = std::move(result);
    return static_cast<std::int32_t>(out.size());
}

}  // namespace velto
