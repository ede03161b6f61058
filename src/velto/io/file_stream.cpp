/*
 * Adapts a file object to std::streambuf with one buffer that serves either as a get area or as a
 * put area. The flags `reading_` and `writing_` record the current direction, and only a seek or a
 * reopen clears both. The file's position and size are cached in `file_position_` and
 * `file_size_`, with -1 meaning unknown: reads and full writes advance the cached position, and
 * writes, opens and closes forget the cache. A separate one-character area holds a character put
 * back before the start of the get area. The file streams own such a buffer, always open in binary
 * mode, and read or write the stream header once the open succeeds.
 */
#include "velto/io/file_stream.h"

#include "velto/io/stream_registry.h"

#include <algorithm>
#include <limits>

namespace velto::io {

namespace {

constexpr std::size_t min_buffer_size = 4096;

// The smallest multiple of the page size that holds at least 4096 bytes.
std::size_t buffer_size()
{
    const std::size_t page = AbstractFile::page_size();
    // Rounds up to the page size. A 4096-byte page gives 4096, and a 3000-byte page gives (4096 +
    // 2999) / 3000 * 3000 = 6000.
    return (min_buffer_size + page - 1) / page * page;
}

// The streambuf failure value that every failed seek returns.
const std::streambuf::pos_type invalid_position(std::streambuf::off_type(-1));

}  // namespace

// ---------------------------------------------------------------------------------------------
// BasicFileBuf

BasicFileBuf::BasicFileBuf(AbstractFile* file, std::string name) : file_(file), name_(std::move(name)) {}

BasicFileBuf::~BasicFileBuf()
{
    // Pending output is flushed on destruction. A failure here cannot be reported.
    if (writing_ && is_open())
        write_pending();
}

BasicFileBuf* BasicFileBuf::open(const char* name, int mode)
{
    if (!file_ || !file_->open(name, mode))
        return nullptr;
    // A reopened file starts with empty areas, an unknown position and size, and no failure.
    reset_areas();
    forget_file_state();
    failed_ = false;
    return this;
}

BasicFileBuf* BasicFileBuf::close()
{
    if (!is_open())
        return nullptr;
    // The file is closed even when the flush fails. The result reports both outcomes.
    const bool written = !writing_ || write_pending();
    const bool closed = file_->close();
    reset_areas();
    forget_file_state();
    failed_ = false;
    return written && closed ? this : nullptr;
}

const ErrorInfo* BasicFileBuf::last_error() { return file_ ? &file_->last_error() : nullptr; }

bool BasicFileBuf::ensure_buffer()
{
    if (buffer_)
        return true;
    // The internal buffer is used only when `setbuf` supplied none. Its size is fixed at first
    // use.
    own_buffer_.resize(buffer_size());
    buffer_ = own_buffer_.data();
    size_ = own_buffer_.size();
    return true;
}

void BasicFileBuf::reset_areas()
{
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    reading_ = writing_ = false;
    putback_active_ = false;
}

bool BasicFileBuf::write_pending()
{
    const std::ptrdiff_t pending = pptr() - pbase();
    if (pending > 0) {
        const std::int32_t written = file_->write(pbase(), static_cast<std::int32_t>(pending));
        // The position is read before the cache is cleared. It advances by the written count only
        // when it was known and the whole area went out. The size stays forgotten because a write
        // can extend the file.
        const std::int64_t moved_from = file_position_;
        forget_file_state();
        if (written == pending && moved_from >= 0)
            file_position_ = moved_from + written;
        if (written != pending) {
            failed_ = true;
            // Null put pointers route the next character to `overflow`, which refuses it while
            // `failed_` is set.
            setp(nullptr, nullptr);
            return false;
        }
    }
    setp(buffer_, buffer_ + size_);
    return true;
}

BasicFileBuf::int_type BasicFileBuf::underflow()
{
    // Reading is refused while output is buffered. The caller must seek to switch direction.
    if (!is_open() || !(file_->mode() & AbstractFile::in) || writing_ || failed_)
        return traits_type::eof();
    if (putback_active_) {
        // The put-back character is used up: back to the get area it interrupted.
        putback_active_ = false;
        // The interrupted area still has characters: delivers the next one. Otherwise execution
        // falls through to a fresh read.
        setg(buffer_, saved_gptr_, saved_egptr_);
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
    }
    ensure_buffer();
    if (tracks_position())
        file_position();  // known before the read moves it
    const std::int32_t got = file_->read(buffer_, static_cast<std::int32_t>(size_));
    // A position of 100 and a read of 4096 bytes make the cached position 4196.
    if (got > 0 && file_position_ >= 0)
        file_position_ += got;
    if (got <= 0) {
        // End of file or an error leaves an empty get area, still in read mode, so position
        // queries keep working.
        setg(buffer_, buffer_, buffer_);
        reading_ = true;
        return traits_type::eof();
    }
    setg(buffer_, buffer_, buffer_ + got);
    reading_ = true;
    return traits_type::to_int_type(*gptr());
}

BasicFileBuf::int_type BasicFileBuf::overflow(int_type c)
{
    if (!is_open() || !(file_->mode() & AbstractFile::out) || reading_ || failed_)
        return traits_type::eof();
    ensure_buffer();
    if (!writing_) {
        setp(buffer_, buffer_ + size_);
        writing_ = true;
    }
    // A full area is flushed before `c` is stored. An eof argument stores nothing and still
    // reports success through `not_eof`.
    if (pptr() == epptr() && !write_pending())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

BasicFileBuf::int_type BasicFileBuf::pbackfail(int_type c)
{
    // Only one character can be put back outside the buffer at a time.
    if (!is_open() || writing_ || failed_ || putback_active_)
        return traits_type::eof();
    // There is room inside the get area: steps back and overwrites that character with `c`, or
    // leaves it as it is for eof.
    if (gptr() && gptr() > eback()) {
        gbump(-1);
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            *gptr() = traits_type::to_char_type(c);
        return traits_type::not_eof(c);
    }
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::eof();
    // At the start of the get area: the one-character put-back area takes it.
    saved_gptr_ = gptr();
    saved_egptr_ = egptr();
    putback_ = traits_type::to_char_type(c);
    putback_active_ = true;
    reading_ = true;
    setg(&putback_, &putback_, &putback_ + 1);
    return c;
}

bool BasicFileBuf::tracks_position() const
{
    const int mode = file_->mode();
    // Outside binary non-append mode the position is never cached, so every query asks the file.
    return (mode & AbstractFile::binary) && !(mode & AbstractFile::app);
}

std::int64_t BasicFileBuf::file_position()
{
    if (file_position_ >= 0)
        return file_position_;
    // A seek of 0 from the current position reports the position without moving it.
    const std::int64_t position = file_->seek(0, AbstractFile::current);
    if (tracks_position())
        file_position_ = position;
    return position;
}

std::int64_t BasicFileBuf::file_size()
{
    if (file_size_ < 0)
        file_size_ = file_->size();
    return file_size_;
}

std::int64_t BasicFileBuf::get_position()
{
    const std::int64_t file_position = this->file_position();
    // The file's position lies past the read-ahead, so unread bytes are subtracted. After 4096
    // bytes are read at 100, the position is 4196; once 96 bytes are consumed, 4000 remain unread
    // and the result is 196.
    if (file_position < 0 || !reading_)
        return file_position;
    std::int64_t unread = 0;
    // With a put-back character active, the unread count includes that character and the rest of
    // the interrupted area.
    if (putback_active_) {
        unread = file_->text_length(gptr(), egptr());
        if (saved_gptr_)
            unread += file_->text_length(saved_gptr_, saved_egptr_);
    } else if (file_->mode() & AbstractFile::binary) {
        unread = egptr() - gptr();  // what text_length gives a binary file, without the call
    } else if (gptr()) {
        unread = file_->text_length(gptr(), egptr());
    }
    return file_position - unread;
}

std::streamsize BasicFileBuf::showmanyc()
{
    if (!is_open() || writing_ || failed_)
        return -1;
    const std::int64_t position = file_position();
    if (position < 0)
        return -1;
    // Counts from the file position, past the read-ahead, so already buffered bytes are not
    // included. `bytes_remaining` counts from the logical position instead.
    return static_cast<std::streamsize>(std::max<std::int64_t>(0, file_size() - position));
}

std::streamsize BasicFileBuf::bytes_remaining()
{
    if (!is_open() || writing_ || failed_)
        return -1;
    const std::int64_t position = get_position();
    if (position < 0)
        return -1;
    return static_cast<std::streamsize>(std::max<std::int64_t>(0, file_size() - position));
}

bool BasicFileBuf::overwrite(std::int64_t position, const void* data, std::size_t count)
{
    if (!is_open() || !writing_ || failed_ || position < 0)
        return false;
    const std::int64_t base = file_position();
    // `base` is where the unwritten put area will land. The patch may not reach past `base +
    // pending`.
    const std::int64_t pending = pptr() - pbase();
    const auto end = position + static_cast<std::int64_t>(count);
    if (base < 0 || !(file_->mode() & AbstractFile::binary) || end > base + pending)
        return false;
    const auto* bytes = static_cast<const char*>(data);
    // The part already in the file, then the part still in the put area.
    const std::int64_t in_file = std::clamp<std::int64_t>(base - position, 0, static_cast<std::int64_t>(count));
    if (in_file > 0 && file_->write_at(position, bytes, static_cast<std::int32_t>(in_file)) != in_file)
        return false;
    std::copy(bytes + in_file, bytes + count, pbase() + (position + in_file - base));
    return true;
}

BasicFileBuf::pos_type BasicFileBuf::seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode)
{
    if (!is_open())
        return invalid_position;
    // Position queries leave the areas alone.
    if (offset == 0 && dir == std::ios_base::cur && !failed_) {
        // For tellp, the file position plus the unwritten bytes. tellg subtracts the read-ahead
        // through `get_position`.
        if (writing_) {
            const std::int64_t base = file_position();
            return base < 0 ? invalid_position : pos_type(off_type(base + (pptr() - pbase())));
        }
        const std::int64_t position = get_position();
        return position < 0 ? invalid_position : pos_type(off_type(position));
    }
    // A real seek: pending output goes first, then both directions start over.
    const bool flushed = !writing_ || write_pending();
    std::int64_t here = 0;
    if (dir == std::ios_base::cur)
        here = writing_ ? file_position() : get_position();
    reset_areas();
    failed_ = false;
    if (!flushed || here < 0)
        return invalid_position;
    const int origin = dir == std::ios_base::end ? AbstractFile::end : AbstractFile::begin;
    const std::int64_t target = dir == std::ios_base::end ? offset : here + offset;
    const std::int64_t result = file_->seek(target, origin);
    // The new position is cached only when tracked and the seek succeeded.
    file_position_ = result >= 0 && tracks_position() ? result : -1;
    return result < 0 ? invalid_position : pos_type(off_type(result));
}

BasicFileBuf::pos_type BasicFileBuf::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

std::streambuf* BasicFileBuf::setbuf(char* buffer, std::streamsize size)
{
    // Only before first use.
    if (buffer_ || !buffer || size <= 0)
        return this;
    // The caller's storage is used in place, so it must stay valid while this buffer uses it.
    buffer_ = buffer;
    size_ = static_cast<std::size_t>(size);
    return this;
}

int BasicFileBuf::sync()
{
    // Only output is synchronised. Read-ahead stays in the get area.
    if (writing_ && !write_pending())
        return -1;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// File streams

bool FStreamMixin::open_file(Stream& stream, const char* name, int mode, std::uint32_t mask)
{
    if (file_buf_.is_open()) {
        file_buf_.close();
        // Reopening a stream first closes the old file and drops the objects the stream tracked.
        stream.forget_objects();
    }
    stream.clear(Stream::state_good);
    stream.exceptions(mask);
    // Binary mode is always added, whatever mode the caller passes.
    if (file_buf_.open(name, mode | AbstractFile::binary))
        return true;
    // The stream's failure carries the file's last error, named after the file.
    const ErrorInfo info(name, file_buf_.last_error());
    stream.setstate(Stream::state_fail, &info);
    return false;
}

void FStreamMixin::close_file(Stream& stream)
{
    const bool was_open = file_buf_.is_open();
    const bool closed = file_buf_.close() != nullptr;
    stream.forget_objects();
    // A save whose last bytes never reached the file must not look like a success.
    if (was_open && !closed)
        stream.setstate(Stream::state_fail);
}

// Base classes are constructed in declaration order, so `file_buf_` in FStreamMixin already exists
// when it is attached.
IFStream::IFStream() { attach(&file_buf_); }

IFStream::IFStream(const char* name, int mode, std::uint32_t mask) : IFStream() { open(name, mode, mask); }

// Closes the buffer directly, so the stream's state is not touched.
IFStream::~IFStream() { file_buf_.close(); }

void IFStream::open(const char* name, int mode, std::uint32_t mask)
{
    // The header is read only after a successful open.
    if (open_file(*this, name, mode | AbstractFile::in, mask))
        read_header();
}

void IFStream::close() { close_file(*this); }

OFStream::OFStream() { attach(&file_buf_); }

OFStream::OFStream(const char* name, int mode, std::uint32_t mask) : OFStream() { open(name, mode, mask); }

OFStream::~OFStream() { file_buf_.close(); }

void OFStream::open(const char* name, int mode, std::uint32_t mask)
{
    // The header is written only after a successful open.
    if (open_file(*this, name, mode | AbstractFile::out, mask))
        write_header();
}

void OFStream::close() { close_file(*this); }

}  // namespace velto::io
