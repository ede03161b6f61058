#pragma once
// Binary object streams: the one persistence format of every saved file.
//
// A stream is a 21-byte header ("velto::io::Stream" and a flags word) followed by the values the
// caller writes, little-endian, with no framing. Polymorphic objects (io::Object) are written with
// an object reference, a factory reference (the class name) and a patched 4-byte data length, so a
// reader recreates them through the factory registry, keeps shared objects shared, checks that a
// loader consumed what its saver wrote, and skips objects of classes it does not know.
//
// Errors are state bits first; an operation throws io::Failure only when the new state meets the
// caller's exception mask. Every length read from a stream is checked against the data that is
// left before anything is allocated.
#include "velto/errors/exception.h"

#include <boost/shared_ptr.hpp>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

static_assert(std::endian::native == std::endian::little, "streams store values in memory order");

namespace velto {

class AbstractFactory;

namespace io {

class IStream;
class OStream;
class Registry;
class Registry1;
namespace stream {
class BoostRegistry;

// Small reads and writes go straight through a buffer's get or put area when it holds them
// whole (as sgetn and sputn would copy them, minus the virtual call); false moves nothing. The
// protected area members are named through this derived class.
struct Areas : std::streambuf {
    // Most moves are 4-byte words: copied inline rather than through the library call.
    static void copy(void* to, const void* from, std::size_t count)
    {
        if (count == 4)
            std::memcpy(to, from, 4);
        else
            std::memcpy(to, from, count);
    }
    static bool take(std::streambuf& buffer, void* data, std::size_t count)
    {
        constexpr auto next = &Areas::gptr;
        constexpr auto end = &Areas::egptr;
        constexpr auto bump = &Areas::gbump;
        const char* from = (buffer.*next)();
        if (static_cast<std::size_t>((buffer.*end)() - from) < count)
            return false;
        copy(data, from, count);
        (buffer.*bump)(static_cast<int>(count));
        return true;
    }
    // Bytes the get area holds, all of them still in the stream.
    static std::size_t available(std::streambuf& buffer)
    {
        constexpr auto next = &Areas::gptr;
        constexpr auto end = &Areas::egptr;
        return static_cast<std::size_t>((buffer.*end)() - (buffer.*next)());
    }
    static bool put(std::streambuf& buffer, const void* data, std::size_t count)
    {
        constexpr auto next = &Areas::pptr;
        constexpr auto end = &Areas::epptr;
        constexpr auto bump = &Areas::pbump;
        char* to = (buffer.*next)();
        if (static_cast<std::size_t>((buffer.*end)() - to) < count)
            return false;
        copy(to, data, count);
        (buffer.*bump)(static_cast<int>(count));
        return true;
    }
};
}  // namespace stream

// A stream failure that meets the stream's exception mask.
class Failure : public Exception {
public:
    // "i/o error" when the text is none or empty.
    explicit Failure(const char* text = nullptr) : Exception(text && *text ? text : "i/o error") {}
    explicit Failure(const ErrorInfo& info) : Exception(info) {}
    const char* type_name() const noexcept override { return "class velto::io::Failure"; }
};

// The bytes of the header every stream begins with.
inline constexpr std::size_t stream_header_bytes = 21;

// Base of every class written by OStream::write_object and recreated by IStream::read_object.
class Object {
public:
    virtual void save(OStream& out) const = 0;
    virtual void load(IStream& in) = 0;
    virtual ~Object() = default;
};

// A stream buffer that can describe itself when a stream reports an error.
class StreamBufEx : public std::streambuf {
public:
    // The buffer's last error, or none.
    virtual const ErrorInfo* last_error() { return nullptr; }
    virtual std::string file_name() const { return {}; }
    // Bytes left to read from the current position; -1 when unknown.
    virtual std::streamsize bytes_remaining() { return -1; }
    // Writes bytes over ones already written before the write position, which stays where it
    // is; false when the buffer cannot (the caller seeks back instead).
    virtual bool overwrite(std::int64_t /*position*/, const void* /*data*/, std::size_t /*count*/) { return false; }
};

class Stream {
public:
    using pos_type = std::int64_t;
    static constexpr pos_type invalid_pos = -1;

    static constexpr std::uint32_t state_good = 0;
    static constexpr std::uint32_t state_nobuf = 1;       // no buffer attached
    static constexpr std::uint32_t state_eof = 2;         // fewer bytes moved than asked
    static constexpr std::uint32_t state_fail = 4;        // an operation failed; the stream tests false
    static constexpr std::uint32_t state_incomplete = 8;  // an object was skipped or left unpatched

    // Every object's data is preceded by its 4-byte length.
    static constexpr std::uint32_t flag_lengths = 2;

    virtual ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    std::uint32_t state() const { return state_; }
    std::uint32_t exceptions() const { return exceptions_; }
    // Sets the mask; throws at once when the current state meets it.
    void exceptions(std::uint32_t mask);
    // Ors bits into the state (plus state_nobuf without a buffer); throws when it meets the mask.
    void setstate(std::uint32_t bits, const ErrorInfo* info = nullptr);
    // Replaces the state (plus state_nobuf without a buffer); throws when it meets the mask.
    void clear(std::uint32_t state = state_good);

    // Tests true while state_fail is clear.
    explicit operator bool() const { return (state_ & state_fail) == 0; }
    bool operator!() const { return (state_ & state_fail) != 0; }
    // Reads and writes proceed only while no bit other than state_incomplete is set.
    bool usable() const { return (state_ & ~state_incomplete) == 0; }

    std::uint32_t flags() const { return flags_; }
    void set_flags(std::uint32_t flags) { flags_ = flags; }

    std::streambuf* rdbuf() const { return buffer_; }
    const std::string& name() const { return name_; }

    Registry* registry() const { return registry_; }
    // Replaces the registry (deleting an owned one) after dropping the per-stream tables.
    void set_registry(Registry* registry, bool owned = false);
    // The registry, creating a Registry2 owned by the stream when there is none.
    Registry& default_registry();

    // Raw object address -> shared owners of objects read or written through shared pointers.
    stream::BoostRegistry& boost_registry();
    // Owners of objects that must live as long as the stream does.
    std::list<boost::shared_ptr<void>>& keep_alive_list();
    // Lets go of every object of the stream: the shared owners, the keep-alive list and the
    // registry's tables (a file stream does this when it closes).
    void forget_objects();

    // Throws io::Failure describing the information (or "i/o error"), named after the stream.
    [[noreturn]] void throw_failure_(const ErrorInfo* info = nullptr);

protected:
    Stream();
    void attach_buffer(std::streambuf* buffer, StreamBufEx* described, Registry* registry);
    // Releases the shared-owner registry and the keep-alive list.
    void drop_tables();
    // Guard around calls into the buffer: an escaping exception marks the stream broken.
    void mark_broken() { state_ |= state_nobuf | state_fail; }
    template <class Call>
    auto guarded(Call&& call) -> decltype(call())
    {
        try {
            return call();
        } catch (...) {
            mark_broken();
            throw;
        }
    }
    // Position of the buffer's read or write side; invalid_pos without a buffer or after a failure.
    pos_type tell(std::ios_base::openmode side);
    // Moves that side to a position; the position reached, or invalid_pos as tell does and for a
    // negative position.
    pos_type seek(pos_type position, std::ios_base::openmode side);
    StreamBufEx* described_buffer() const { return described_; }

    std::uint32_t state_ = state_nobuf;

private:
    std::string name_;
    std::streambuf* buffer_ = nullptr;
    StreamBufEx* described_ = nullptr;
    Registry* registry_ = nullptr;
    bool owns_registry_ = false;
    std::uint32_t exceptions_ = 0;
    std::uint32_t flags_ = flag_lengths;
    std::unique_ptr<stream::BoostRegistry> boost_registry_;
    std::unique_ptr<std::list<boost::shared_ptr<void>>> keep_alive_;
};

class IStream : public virtual Stream {
public:
    IStream();
    explicit IStream(std::streambuf* buffer, Registry* registry = nullptr);
    ~IStream() override;

    // Starts over on the buffer: state, flags and mask reset; a file buffer describes errors.
    void attach(std::streambuf* buffer, Registry* registry = nullptr);

    IStream& read_bytes(void* data, std::size_t count)
    {
        // Inline while the get area holds the bytes: most reads are a few bytes from it.
        if (usable() && count != 0 && stream::Areas::take(*rdbuf(), data, count))
            return *this;
        return read_bytes_through_buffer(data, count);
    }
    // Reads up to count bytes; fewer sets state_eof, none at all also state_fail.
    std::size_t read_some(void* data, std::size_t count);
    template <class T>
    IStream& read_byte(T& value)
    {
        static_assert(sizeof(T) == 1);
        return read_bytes(&value, 1);
    }
    // Counted string: 32-bit length, then the bytes; 0xFFFFFFFF also reads as empty. A length
    // beyond the bytes left or beyond max_string_length() fails the stream (state_fail, with a log
    // entry) before anything is taken for it.
    IStream& read_string(std::string& text);
    // The longest string a reader of a known format accepts: its writer never writes a longer
    // one, so a longer length is damage, not a reason to read megabytes. Unbounded (the largest
    // length) until set; kept across attach, as it belongs to the reader, not to the buffer.
    void set_max_string_length(std::uint32_t length) { max_string_length_ = length; }
    std::uint32_t max_string_length() const { return max_string_length_; }
    IStream& read_string_map(std::map<std::string, std::string>& map);

    // The object read, the one read before for a back-reference, or none. A hint replaces the
    // factory named in the stream.
    Object* read_object(AbstractFactory* hint = nullptr);
    // The block read (storage from the hint's create, else from Allocator), or none.
    void* read_raw_object(AbstractFactory* hint = nullptr);
    // Reads an object's data length and moves past its data.
    bool skip_object();

    pos_type tellg();
    pos_type seekg(pos_type position);
    // Moves the read position by a relative offset; the new position or invalid_pos.
    pos_type seekg_relative(std::int64_t offset);
    // Bytes left from the read position to the end; -1 when the buffer cannot tell.
    std::int64_t bytes_remaining();

    // Checks the header at the read position; a stream without one is read in the older layout.
    void read_header();

    // Whether the object is being loaded right now (its load has not returned).
    bool is_loading(const void* object) const;

protected:
    Object* load_new_object(AbstractFactory& factory, std::uint32_t id);
    // The block's storage bound to the id for this kind of reader (the hint's class, or none).
    void* read_raw_body(AbstractFactory* factory, std::uint32_t id, const std::type_info* reader);
    bool skip_data(std::uint32_t length);
    // Fails the stream (state_fail, with a log entry) when `length` bytes are not left to read.
    bool check_length(std::uint64_t length, const char* what);

private:
    IStream& read_bytes_through_buffer(void* data, std::size_t count);
    void delete_legacy_registry();

    Registry1* legacy_registry_ = nullptr;
    std::vector<const void*> loading_;
    std::uint32_t max_string_length_ = 0xFFFFFFFE;
};

class OStream : public virtual Stream {
public:
    OStream();
    explicit OStream(std::streambuf* buffer, Registry* registry = nullptr);
    ~OStream() override;

    void attach(std::streambuf* buffer, Registry* registry = nullptr);

    OStream& write_bytes(const void* data, std::size_t count);
    OStream& write_string(const char* text, std::size_t length);
    OStream& write_string(std::string_view text) { return write_string(text.data(), text.size()); }
    OStream& write_string_map(const std::map<std::string, std::string>& map);

    // The object record under the class name as the factory registry spells it. An object written
    // as unshared is written in full every time and must not be none.
    void write_object(const Object* object, std::string_view class_name, bool unshared = false);
    // The same under the registered name of the object's class (FactoryExc when it has none).
    void write_object(const Object* object);
    void write_raw_object(const void* data, std::size_t count, std::string_view tag, bool unshared = false);

    pos_type tellp();
    pos_type seekp(pos_type position);

    void write_header();
};

// 4- and 8-byte values as their in-memory bytes.
template <class T>
IStream& read_pod32(IStream& in, T& value)
{
    static_assert(sizeof(T) == 4 && std::is_trivially_copyable_v<T>);
    return in.read_bytes(&value, 4);
}
template <class T>
OStream& write_pod32(OStream& out, const T& value)
{
    static_assert(sizeof(T) == 4 && std::is_trivially_copyable_v<T>);
    return out.write_bytes(&value, 4);
}
template <class T>
IStream& read_pod8(IStream& in, T& value)
{
    static_assert(sizeof(T) == 8 && std::is_trivially_copyable_v<T>);
    return in.read_bytes(&value, 8);
}
template <class T>
OStream& write_pod8(OStream& out, const T& value)
{
    static_assert(sizeof(T) == 8 && std::is_trivially_copyable_v<T>);
    return out.write_bytes(&value, 8);
}
// Any fixed-size value (records of floats, matrices) as its bytes.
template <class T>
IStream& read_pod(IStream& in, T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    return in.read_bytes(&value, sizeof(T));
}
template <class T>
OStream& write_pod(OStream& out, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    return out.write_bytes(&value, sizeof(T));
}

}  // namespace io
}  // namespace velto
