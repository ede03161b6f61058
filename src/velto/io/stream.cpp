/*
 * Implements the stream classes declared in stream.h. Stream keeps the state bits, exception mask,
 * flags, buffer, registry and the lazily built per-stream owner tables. IStream reads headers,
 * counted strings and object or raw-block records, and OStream writes them. Both hand each object
 * or block to the Registry's read_object_ref or write_object_ref, which either settles a
 * back-reference or asks for a new record. A new object record is framed by a 4-byte length that
 * the writer patches after save and the reader checks after load. Every failure goes through
 * setstate, which throws through throw_failure_ when the new state meets the mask, and every call
 * into the buffer runs inside guarded.
 */
#include "velto/io/stream.h"

#include "velto/io/boost_registry.h"
#include "velto/io/factory.h"
#include "velto/io/stream_header.h"
#include "velto/io/stream_log.h"
#include "velto/io/stream_registry.h"
#include "velto/memory/allocator.h"

#include <boost/core/demangle.hpp>

#include <algorithm>
#include <cstring>
#include <ios>
#include <typeinfo>

namespace velto::io {

namespace {

// The header: the stream class's qualified name, then the flags word.
constexpr char header_name[] = "velto::io::Stream";
// The terminating NUL is excluded: 17 name bytes plus the 4-byte flags word give the 21 header
// bytes.
constexpr std::size_t header_name_length = sizeof(header_name) - 1;
static_assert(header_name_length + sizeof(std::uint32_t) == stream_header_bytes);

// Written as the length before save runs; a reader skips the length check for it, and skip_data
// refuses to skip a record that still carries it.
constexpr std::uint32_t unpatched_length = 0xFFFFFFFF;
// Counted strings are read in pieces of this size when the buffer cannot tell what is left.
constexpr std::size_t string_chunk = 64 * 1024;

// Only '<' and '>' are replaced, for the trace lines written by write_object; "A<B>" becomes
// "A&lt;B&gt;".
std::string xml_escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// Select the get or put side for tell, seek and the pubseekoff calls below.
constexpr std::ios_base::openmode in_side = std::ios_base::in;
constexpr std::ios_base::openmode out_side = std::ios_base::out;

}  // namespace

using stream::Areas;

// ---------------------------------------------------------------------------------------------
// Stream

Stream::Stream() = default;

// Tables go first, so objects they release are destroyed while an owned registry still exists.
Stream::~Stream()
{
    drop_tables();
    if (owns_registry_)
        delete registry_;
}

// A mask that meets the current state throws at once: with state_fail set, exceptions(state_fail)
// throws before returning.
void Stream::exceptions(std::uint32_t mask)
{
    exceptions_ = mask;
    if (state_ & exceptions_)
        throw_failure_();
}

// Without a buffer, state_nobuf joins every call, so a mask containing it throws even for
// setstate(0).
void Stream::setstate(std::uint32_t bits, const ErrorInfo* info)
{
    state_ |= bits;
    if (!buffer_)
        state_ |= state_nobuf;
    if (state_ & exceptions_)
        throw_failure_(info);
}

void Stream::clear(std::uint32_t state)
{
    // state_nobuf cannot be cleared while no buffer is attached.
    state_ = state | (buffer_ ? 0 : state_nobuf);
    if (state_ & exceptions_)
        throw_failure_();
}

// The old owned registry is deleted only when a different one replaces it, so passing the current
// pointer keeps it alive; ownership then follows `owned`.
void Stream::set_registry(Registry* registry, bool owned)
{
    drop_tables();
    if (owns_registry_ && registry_ != registry)
        delete registry_;
    registry_ = registry;
    owns_registry_ = owned;
}

// Lazily creates a Registry2 that the stream owns and deletes.
Registry& Stream::default_registry()
{
    if (!registry_) {
        registry_ = new Registry2();
        owns_registry_ = true;
    }
    return *registry_;
}

// Created on first use; drop_tables resets it, and the next call builds an empty one.
stream::BoostRegistry& Stream::boost_registry()
{
    if (!boost_registry_)
        boost_registry_ = std::make_unique<stream::BoostRegistry>();
    return *boost_registry_;
}

std::list<boost::shared_ptr<void>>& Stream::keep_alive_list()
{
    if (!keep_alive_)
        keep_alive_ = std::make_unique<std::list<boost::shared_ptr<void>>>();
    return *keep_alive_;
}

// Unlike set_registry, the registry object stays; only its tables are cleared.
void Stream::forget_objects()
{
    drop_tables();
    if (registry_)
        registry_->clear();
}

void Stream::drop_tables()
{
    // Moved out first: releasing an owner may destroy objects whose destructors run stream code.
    auto owners = std::move(boost_registry_);
    // After both moves the members are already null, so stream code run by a destructor finds no
    // tables and would create fresh ones lazily.
    auto alive = std::move(keep_alive_);
    owners.reset();
    alive.reset();
}

// Starts over: state good (or nobuf without a buffer), flags back to flag_lengths, mask cleared,
// and the new registry is never owned by the stream.
void Stream::attach_buffer(std::streambuf* buffer, StreamBufEx* described, Registry* registry)
{
    drop_tables();
    buffer_ = buffer;
    described_ = described;
    state_ = buffer ? state_good : state_nobuf;
    flags_ = flag_lengths;
    exceptions_ = 0;
    if (owns_registry_ && registry_ != registry)
        delete registry_;
    registry_ = registry;
    owns_registry_ = false;
}

// The stream is named only when the cause has no name: the described buffer's file name first,
// then the demangled class of the buffer, then name_; an empty result leaves the outer information
// unnamed.
void Stream::throw_failure_(const ErrorInfo* info)
{
    const TextualErrorInfo io_error("i/o error");
    const ErrorInfo& cause = info ? *info : io_error;
    std::string stream_name;
    if (!cause.name() || !*cause.name()) {
        if (described_)
            stream_name = described_->file_name();
        else if (buffer_)
            stream_name = boost::core::demangle(typeid(*buffer_).name());
        else
            stream_name = name_;
    }
    const ErrorInfo outer(stream_name.empty() ? nullptr : stream_name.c_str(), &cause);
    hooked_throw({"..\\src\\velto\\stream", 75, "velto::io::Stream::throw_failure_"}, Failure(outer));
}

// Also invalid_pos once state_fail is set, since the test uses operator bool.
Stream::pos_type Stream::tell(std::ios_base::openmode side)
{
    if (!buffer_ || !*this)
        return invalid_pos;
    return guarded([&] { return pos_type(buffer_->pubseekoff(0, std::ios_base::cur, side)); });
}

// A negative position includes invalid_pos itself, so seeking back to a position tell could not
// give returns invalid_pos without touching the buffer.
Stream::pos_type Stream::seek(pos_type position, std::ios_base::openmode side)
{
    if (!buffer_ || !*this || position < 0)
        return invalid_pos;
    return guarded([&] { return pos_type(buffer_->pubseekpos(position, side)); });
}

// ---------------------------------------------------------------------------------------------
// IStream

IStream::IStream() = default;

IStream::IStream(std::streambuf* buffer, Registry* registry) { attach(buffer, registry); }

// set_registry(nullptr) drops the tables and deletes an owned registry; the legacy registry was
// set as not owned, so it is deleted separately.
IStream::~IStream()
{
    set_registry(nullptr);
    delete_legacy_registry();
}

// The legacy registry is detached first when it is the current one, so registry_ never points at
// deleted memory.
void IStream::delete_legacy_registry()
{
    if (!legacy_registry_)
        return;
    if (registry() == legacy_registry_)
        set_registry(nullptr);
    delete std::exchange(legacy_registry_, nullptr);
}

// attach_buffer has already replaced the registry, so the legacy one can be deleted directly;
// loading_ is emptied because no load is in progress on a new buffer.
void IStream::attach(std::streambuf* buffer, Registry* registry)
{
    attach_buffer(buffer, dynamic_cast<StreamBufEx*>(buffer), registry);
    delete std::exchange(legacy_registry_, nullptr);
    loading_.clear();
}

// The slow path behind read_bytes: a short sgetn sets both state_eof and state_fail, so a
// truncated value always fails the stream.
IStream& IStream::read_bytes_through_buffer(void* data, std::size_t count)
{
    if (!usable()) {
        setstate(state_fail);
        return *this;
    }
    if (count == 0)
        return *this;
    if (Areas::take(*rdbuf(), data, count))
        return *this;
    const std::streamsize got = guarded(
        [&] { return rdbuf()->sgetn(static_cast<char*>(data), static_cast<std::streamsize>(count)); });
    if (got < static_cast<std::streamsize>(count))
        setstate(state_eof | state_fail);
    return *this;
}

// Unlike read_bytes, a partial read only sets state_eof: asking for 13 and getting 5 returns 5 and
// the stream still tests true.
std::size_t IStream::read_some(void* data, std::size_t count)
{
    if (!usable()) {
        setstate(state_fail);
        return 0;
    }
    const std::streamsize got = guarded(
        [&] { return rdbuf()->sgetn(static_cast<char*>(data), static_cast<std::streamsize>(count)); });
    if (got < static_cast<std::streamsize>(count))
        setstate(got <= 0 ? state_eof | state_fail : state_eof);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

// A described buffer's own count is used when it gives one; otherwise the answer is measured by
// seeking to the end and back, e.g. here 100 and end 130 give 30.
std::int64_t IStream::bytes_remaining()
{
    std::streambuf* buffer = rdbuf();
    if (!buffer)
        return -1;
    return guarded([&]() -> std::int64_t {
        if (StreamBufEx* described = described_buffer()) {
            std::streamsize left = described->bytes_remaining();
            if (left >= 0)
                return left;
        }
        const std::streamoff here = buffer->pubseekoff(0, std::ios_base::cur, in_side);
        if (here < 0)
            return -1;
        const std::streamoff end = buffer->pubseekoff(0, std::ios_base::end, in_side);
        // The read position is restored before the difference is returned.
        buffer->pubseekpos(here, in_side);
        return end < 0 ? -1 : std::max<std::int64_t>(0, end - here);
    });
}

// An unknown remainder (-1) passes, because nothing can be checked; a length of 10 with 4 bytes
// left logs and fails.
bool IStream::check_length(std::uint64_t length, const char* what)
{
    // Data already in the get area needs no question to the buffer.
    if (rdbuf() && length <= Areas::available(*rdbuf()))
        return true;
    const std::int64_t left = bytes_remaining();
    if (left < 0 || length <= static_cast<std::uint64_t>(left))
        return true;
    stream_log::error(std::string(what) + " length (" + std::to_string(length) + ") exceeds the " +
                      std::to_string(left) + " bytes left in the stream.");
    setstate(state_fail);
    return false;
}

// A length of 200000 is read as 65536, 65536, 65536 and 3392 bytes; each step grows the string
// only after the previous step's bytes arrived.
IStream& IStream::read_string(std::string& text)
{
    text.clear();
    std::uint32_t length = 0;
    read_pod32(*this, length);
    if (!*this || length == 0xFFFFFFFF)
        return *this;
    if (length > max_string_length_) {
        stream_log::error("String length (" + std::to_string(length) + ") exceeds the bound of " +
                          std::to_string(max_string_length_) + " bytes.");
        setstate(state_fail);
        return *this;
    }
    if (!check_length(length, "String"))
        return *this;
    // In pieces, so a length the buffer could not check allocates no more than arrives.
    std::size_t done = 0;
    while (done < length) {
        const std::size_t step = std::min<std::size_t>(length - done, string_chunk);
        text.resize(done + step);
        read_bytes(text.data() + done, step);
        if (!*this)
            break;
        done += step;
    }
    return *this;
}

// Entries are merged into the map without clearing it; a repeated key keeps the last value, and
// entries read before a failure stay.
IStream& IStream::read_string_map(std::map<std::string, std::string>& map)
{
    std::uint32_t count = 0;
    read_pod32(*this, count);
    if (!*this)
        return *this;
    // Every entry takes at least its two length words.
    if (!check_length(std::uint64_t(count) * 8, "String map"))
        return *this;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string key, value;
        read_string(key);
        read_string(value);
        if (!*this)
            break;
        map[std::move(key)] = std::move(value);
    }
    return *this;
}

// A false return from read_object_ref means the reference is settled (a back-reference or none),
// and pair.object holds the answer.
Object* IStream::read_object(AbstractFactory* hint)
{
    Registry& registry = default_registry();
    ObjectFactoryPair pair{nullptr, hint, RefKind::object};
    std::uint32_t id = 0;
    if (!registry.read_object_ref(*this, pair, id))
        return static_cast<Object*>(pair.object);
    // A class this program does not know, or a name that belongs to no streamable class.
    if (!pair.factory || !pair.factory->makes_objects()) {
        if (!skip_object())
            return nullptr;
        // The id is bound to none, so later back-references to the skipped object also read as
        // none; state_incomplete leaves the stream usable.
        registry.bind_object(nullptr, id);
        stream_log::warning("Object skipped.");
        setstate(state_incomplete);
        return nullptr;
    }
    return load_new_object(*pair.factory, id);
}

// When flag_lengths is set, the object's data starts right after its length word, and the bytes
// load consumed are compared with that length.
Object* IStream::load_new_object(AbstractFactory& factory, std::uint32_t id)
{
    const bool lengths = (flags() & flag_lengths) != 0;
    std::uint32_t length = 0;
    pos_type start = invalid_pos;
    if (lengths) {
        read_pod32(*this, length);
        if (!*this)
            return nullptr;
        if (length != unpatched_length && !check_length(length, "Object data"))
            return nullptr;
        start = tellg();
    }
    Registry& registry = default_registry();
    auto* object = static_cast<Object*>(factory.create());
    // Bound before loading, so references from inside its own data resolve to it.
    registry.bind_object(object, id);
    loading_.push_back(object);
    // On an exception the id is unbound and the half-loaded object destroyed, so no back-reference
    // can reach it.
    try {
        object->load(*this);
    } catch (...) {
        loading_.pop_back();
        registry.unbind_object(id);
        factory.destroy(object);
        throw;
    }
    loading_.pop_back();

    if (lengths) {
        const pos_type end = guarded([&] { return pos_type(rdbuf()->pubseekoff(0, std::ios_base::cur, in_side)); });
        // Start 100 with length 40 expects the position 140; 136 reports "less", and 150 reports
        // "more".
        if (start == invalid_pos || end == invalid_pos || end - start != static_cast<pos_type>(length)) {
            const bool more = start != invalid_pos && end != invalid_pos && end > start + pos_type(length);
            stream_log::default_error("Object: " + factory.name() + " - " +
                                      (more ? "loaded more than must" : "loaded less than must"));
            // The caller never sees the object when the failure throws: the stream keeps it until
            // it closes.
            if ((state() | state_nobuf | state_fail) & exceptions()) {
                AbstractFactory* owner = &factory;
                keep_alive_list().push_back(boost::shared_ptr<void>(object, [owner](void* p) { owner->destroy(p); }));
            }
            // state_nobuf is added as well, so the stream stops being usable after a length
            // mismatch.
            setstate(state_nobuf | state_fail);
        }
    }
    return object;
}

// The hint's dynamic class is passed along so the registry can record which kind of reader bound
// the block.
void* IStream::read_raw_object(AbstractFactory* hint)
{
    Registry& registry = default_registry();
    ObjectFactoryPair pair{nullptr, hint, RefKind::raw, hint ? &typeid(*hint) : nullptr};
    std::uint32_t id = 0;
    if (!registry.read_object_ref(*this, pair, id))
        return pair.object;
    return read_raw_body(pair.factory, id, pair.raw_reader);
}

// The id is bound only after every byte arrived; on a short read the storage goes back to whoever
// gave it.
void* IStream::read_raw_body(AbstractFactory* factory, std::uint32_t id, const std::type_info* reader)
{
    std::uint32_t count = 0;
    read_pod32(*this, count);
    if (!*this)
        return nullptr;
    // Storage from a factory only where it gives raw storage; reading bytes over an object would
    // destroy it.
    if (factory && factory->makes_objects())
        factory = nullptr;
    if (!check_length(count, "Raw block"))
        return nullptr;
    // A factory's storage has a fixed size: a count of 8 against an object_size of 4 fails before
    // create is called.
    if (factory && count > factory->object_size()) {
        stream_log::error("Raw block length (" + std::to_string(count) + ") exceeds its storage (" +
                          std::to_string(factory->object_size()) + ").");
        setstate(state_fail);
        return nullptr;
    }
    void* storage = factory ? factory->create() : Allocator::allocate(count);
    read_bytes(storage, count);
    if (*this) {
        default_registry().bind_object(storage, id, RefKind::raw, reader);
        return storage;
    }
    if (factory)
        factory->destroy(storage);
    else
        Allocator::deallocate(storage);
    return nullptr;
}

bool IStream::skip_object()
{
    std::uint32_t length = 0;
    read_pod32(*this, length);
    if (!*this)
        return false;
    return skip_data(length);
}

// Skipping needs a real length and the lengths flag; with 10 bytes left, a length of 20 fails
// without seeking.
bool IStream::skip_data(std::uint32_t length)
{
    const char* error = nullptr;
    if (!(flags() & flag_lengths)) {
        error = "Failed to skip object.";
    } else if (length == unpatched_length) {
        error = "Data length is not available for skipping.";
    } else {
        const std::int64_t left = bytes_remaining();
        if ((left >= 0 && length > static_cast<std::uint64_t>(left)) || seekg_relative(length) == invalid_pos)
            error = "Seek failed while skipping data.";
    }
    if (!error)
        return true;
    stream_log::error(error);
    setstate(state_fail);
    return false;
}

Stream::pos_type IStream::tellg() { return tell(in_side); }

Stream::pos_type IStream::seekg(pos_type position) { return seek(position, in_side); }

// Unlike seek, this needs only a buffer, not a good state.
Stream::pos_type IStream::seekg_relative(std::int64_t offset)
{
    if (!rdbuf())
        return invalid_pos;
    return guarded([&] { return pos_type(rdbuf()->pubseekoff(offset, std::ios_base::cur, in_side)); });
}

// A stream without the header reads through a registry of the older layout until it is attached anew.
bool has_header(const IStream& in) { return !dynamic_cast<const Registry1*>(in.registry()); }

// loading_ is a stack of nested loads, pushed and popped by load_new_object, so the search is
// linear in the nesting depth.
bool IStream::is_loading(const void* object) const
{
    return std::find(loading_.begin(), loading_.end(), object) != loading_.end();
}

// Without a known start position the lengths flag is cleared, and the legacy path cannot seek
// back.
void IStream::read_header()
{
    pos_type start = invalid_pos;
    if (rdbuf())
        start = guarded([&] { return pos_type(rdbuf()->pubseekoff(0, std::ios_base::cur, in_side)); });
    if (start == invalid_pos)
        set_flags(flags() & ~flag_lengths);

    delete_legacy_registry();
    set_registry(nullptr);

    // A short file leaves no trace of the first word's read: only a missing buffer may throw.
    const std::uint32_t saved_state = state();
    const std::uint32_t saved_mask = exceptions();
    exceptions(state_nobuf);
    char word[4] = {};
    read_bytes(word, sizeof word);
    const bool word_read = static_cast<bool>(*this);
    // Assigned directly rather than through clear, so the state of the short read is dropped
    // without throwing.
    state_ = saved_state | (rdbuf() ? 0 : state_nobuf);
    exceptions(saved_mask);

    if (word_read && std::memcmp(word, header_name, 4) == 0) {
        char rest[header_name_length - 4];
        if (read_some(rest, sizeof rest) == sizeof rest && std::memcmp(rest, header_name + 4, sizeof rest) == 0) {
            std::uint32_t stored = 0;
            read_pod32(*this, stored);
            if (*this) {
                // The file's flags word decides flag_lengths, with bit 1 dropped: a stored 3
                // becomes 2.
                set_flags((flags() & ~flag_lengths) | (stored & ~std::uint32_t(1)));
                return;
            }
        }
    }

    // No header: the older layout, read from the first byte.
    clear(state_good);
    legacy_registry_ = new Registry1();
    set_registry(legacy_registry_);
    set_flags(flags() & ~flag_lengths);
    // A start of invalid_pos always fails here, since seek rejects negative positions.
    if (seekg(start) == invalid_pos) {
        const TextualErrorInfo info("Failed to open legacy stream.");
        setstate(state_fail, &info);
    }
}

// ---------------------------------------------------------------------------------------------
// OStream

OStream::OStream() = default;

OStream::OStream(std::streambuf* buffer, Registry* registry) { attach(buffer, registry); }

OStream::~OStream() = default;

void OStream::attach(std::streambuf* buffer, Registry* registry)
{
    attach_buffer(buffer, dynamic_cast<StreamBufEx*>(buffer), registry);
}

// Without a buffer this fails; with one but an unusable state it writes nothing and sets no bit.
OStream& OStream::write_bytes(const void* data, std::size_t count)
{
    if (!rdbuf()) {
        setstate(state_fail);
        return *this;
    }
    if (!usable() || count == 0)
        return *this;
    if (Areas::put(*rdbuf(), data, count))
        return *this;
    const std::streamsize put = guarded(
        [&] { return rdbuf()->sputn(static_cast<const char*>(data), static_cast<std::streamsize>(count)); });
    if (put < static_cast<std::streamsize>(count))
        setstate(state_eof | state_fail);
    return *this;
}

OStream& OStream::write_string(const char* text, std::size_t length)
{
    // 0xFFFFFFFF reads back as an empty string; longer ones cannot be counted in 32 bits.
    if (length >= 0xFFFFFFFF) {
        setstate(state_fail);
        return *this;
    }
    write_pod32(*this, static_cast<std::uint32_t>(length));
    if (*this && usable())
        write_bytes(text, length);
    return *this;
}

// The count is written first; a string that fails leaves the remaining entries unwritten.
OStream& OStream::write_string_map(const std::map<std::string, std::string>& map)
{
    write_pod32(*this, static_cast<std::uint32_t>(map.size()));
    for (const auto& [key, value] : map) {
        write_string(key);
        write_string(value);
        if (!*this)
            break;
    }
    return *this;
}

// A null object is written under an empty class name.
void OStream::write_object(const Object* object)
{
    write_object(object, object ? std::string_view(class_name_of(*object)) : std::string_view());
}

void OStream::write_object(const Object* object, std::string_view class_name, bool unshared)
{
    Registry& registry = default_registry();
    const bool tracing = stream_log::tracing();
    // The registry writes the object reference and reports whether a new record must follow.
    if (!registry.write_object_ref(*this, object, class_name, unshared && object)) {
        if (tracing)
            stream_log::trace("<reference/>");
        return;
    }
    if (tracing)
        stream_log::trace("<object tag=\"" + xml_escape(class_name) + "\">");
    auto save = [&] { guarded([&] { object->save(*this); }); };
    if (!(flags() & flag_lengths)) {
        save();
    } else {
        const pos_type start = tellp();
        write_pod32(*this, unpatched_length);
        if (*this) {
            save();
            const pos_type end = tellp();
            // Start 100 and end 144 give 40: the distance minus the 4-byte length word itself.
            const auto length = static_cast<std::uint32_t>(end - start - 4);
            StreamBufEx* buffer = described_buffer();
            // Patched in place while the buffer can; else by seeking back and forth.
            const bool patched = start != invalid_pos && end != invalid_pos && usable() && buffer &&
                                 guarded([&] { return buffer->overwrite(start, &length, sizeof length); });
            if (!patched) {
                if (start != invalid_pos && seekp(start) != invalid_pos) {
                    write_pod32(*this, length);
                    if (*this && seekp(end) == invalid_pos)
                        setstate(state_fail);
                } else {
                    // The placeholder length stays in the stream, so a reader cannot skip this
                    // record.
                    setstate(state_incomplete);
                }
            }
        }
    }
    if (tracing)
        stream_log::trace("</object>");
}

// Only a new block continues with its 32-bit count and bytes; a reference ends here.
void OStream::write_raw_object(const void* data, std::size_t count, std::string_view tag, bool unshared)
{
    if (!default_registry().write_object_ref(*this, data, tag, unshared && data))
        return;
    if (count > 0xFFFFFFFF) {
        setstate(state_fail);
        return;
    }
    write_pod32(*this, static_cast<std::uint32_t>(count));
    if (usable())
        write_bytes(data, count);
}

Stream::pos_type OStream::tellp() { return tell(out_side); }

Stream::pos_type OStream::seekp(pos_type position) { return seek(position, out_side); }

// With no write position, lengths cannot be patched, so flag_lengths is cleared before the flags
// word tells readers so.
void OStream::write_header()
{
    if (tellp() == invalid_pos)
        set_flags(flags() & ~flag_lengths);
    if (usable())
        write_bytes(header_name, header_name_length);
    write_pod32(*this, flags());
}

}  // namespace velto::io
