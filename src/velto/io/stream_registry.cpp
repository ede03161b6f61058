/*
 * Implements the per-stream reference tables. On writing, write_object_ref gives each distinct
 * address an id through entry_of and writes a three-word head. Only the first occurrence is
 * followed by a factory reference, and write_factory_ref turns class names into small ids in
 * first-write order. On reading, read_ref_head accepts three marker forms or none; read_object_ref
 * checks an id against the values bound so far, and otherwise reads the factory reference so that
 * the caller can create the object and then call bind_object. Registry1 and Registry2 differ only
 * in where the zero word of a factory reference goes.
 */
#include "velto/io/stream_registry.h"

#include "velto/io/factory.h"
#include "velto/io/stream.h"
#include "velto/io/stream_log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace velto::io {

// ---------------------------------------------------------------------------------------------
// Factory names and ids

bool Registry::write_factory_name(OStream& out, std::string_view name)
{
    // The length goes first as a 32-bit word and the characters follow with no terminator.
    write_pod32(out, static_cast<std::uint32_t>(name.size()));
    out.write_bytes(name.data(), name.size());
    return static_cast<bool>(out);
}

AbstractFactory* Registry::read_factory_name(IStream& in, std::uint32_t length, bool report_missing,
                                             std::vector<AbstractFactory*>& factories)
{
    // Checked before the buffer is allocated, so a damaged length cannot make the reader reserve
    // gigabytes; the error info carries the length.
    if (length == 0 || length > max_name_length) {
        stream_log::error("Invalid factory name length (" + std::to_string(length) + ").");
        const InvalidFactoryNameLengthError info(static_cast<int>(length));
        in.setstate(Stream::state_fail, &info);
        return nullptr;
    }
    std::string name(length, '\0');
    in.read_bytes(name.data(), length);
    if (!in) {
        stream_log::error("Reading factory name failed.");
        return nullptr;
    }
    // The name ends at its first zero, as a C string would.
    name.resize(std::strlen(name.c_str()));
    AbstractFactory* factory = find_factory(name);
    // Appended even when no factory is found, so the numbering stays aligned with the writer's:
    // the third name read is id 3 whether or not its class is known.
    factories.push_back(factory);
    if (!factory && report_missing)
        stream_log::warning("`" + name + "' factory not found.");
    return factory;
}

void Registry::report_invalid_factory_id(IStream& in, std::uint32_t id, std::size_t count)
{
    stream_log::error("Invalid factory id (" + std::to_string(id) + ") while loading object. There are " +
                      std::to_string(count) + " factories loaded at the time.");
    const InvalidFactoryIdError info(static_cast<int>(id), static_cast<int>(count));
    in.setstate(Stream::state_fail, &info);
}

AbstractFactory* BasicRegistry::factory_by_id(IStream& in, std::uint32_t id)
{
    // Ids are 1-based: with 3 names read, ids 1 to 3 are valid, while 0 and 4 are reported.
    if (id >= 1 && id <= read_factories_.size())
        return read_factories_[id - 1];
    report_invalid_factory_id(in, id, read_factories_.size());
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Object references

void BasicRegistry::clear_objects()
{
    read_ids_.clear();
    object_ids_.clear();
    // Ids 0 and 1 are reserved for none and unshared.
    next_id_ = 2;
}

void BasicRegistry::clear_factories()
{
    read_factories_.clear();
    written_names_.clear();
    // Must be reset because it points into written_names_, whose entries are destroyed by the
    // clear above.
    last_name_ = nullptr;
}

BasicRegistry::WrittenObject& BasicRegistry::entry_of(const void* object)
{
    // try_emplace inserts only on first sight and next_id_ advances only then, so addresses A, B,
    // A get ids 2, 3, 2.
    auto [it, added] = object_ids_.try_emplace(object, WrittenObject{next_id_, false});
    if (added)
        ++next_id_;
    return it->second;
}

bool BasicRegistry::write_object_ref(OStream& out, const void* object, std::string_view class_name, bool unshared)
{
    // A null pointer is never unshared, so it always writes id 0 and no data.
    if (!object)
        unshared = false;
    // Unshared objects get no entry, so each write of one repeats its data under id 1.
    WrittenObject* entry = object && !unshared ? &entry_of(object) : nullptr;
    const std::uint32_t id = !object ? null_id : unshared ? unshared_id : entry->id;
    // Marker, id, then the reserved zero; the loop stops at the first word that fails.
    for (std::uint32_t word : {marker, id, std::uint32_t(0)}) {
        write_pod32(out, word);
        if (!out)
            return false;
    }
    // Null or an object already written: the reference alone is enough.
    if (!unshared && (!object || entry->data_written))
        return false;
    if (!write_factory(out, class_name))
        return false;
    // Set only after the factory reference was written, so a failed write leaves the next
    // reference writing the full data again.
    if (entry)
        entry->data_written = true;
    return true;
}

bool BasicRegistry::read_ref_head(IStream& in, std::uint32_t& id)
{
    std::uint32_t word = 0;
    read_pod32(in, word);
    std::uint32_t seen = word;
    // Any other word means the oldest layout, so the stream steps back 4 bytes to read the word
    // again as the id. A failed seek fails the stream.
    if (word != marker_old && word != marker && word != marker_short) {
        // The oldest layout has no marker: the word is the id itself.
        if (in.rdbuf() && in && in.seekg_relative(-4) == Stream::invalid_pos)
            in.setstate(Stream::state_fail);
        seen = marker_old;
    }
    id = 0;
    std::uint32_t value = 0;
    read_pod32(in, value);
    if (!in)
        return false;
    // Only the current marker carries the reserved word; marker_old, marker_short and the
    // markerless form have the id alone.
    if (seen == marker) {
        std::uint32_t reserved = 0;
        read_pod32(in, reserved);
        if (!in)
            return false;
    }
    id = value;
    return true;
}

bool BasicRegistry::read_object_ref(IStream& in, ObjectFactoryPair& pair, std::uint32_t& id)
{
    id = 0;
    std::uint32_t value = 0;
    // Null or a failed read gives false with id left at 0.
    if (!read_ref_head(in, value) || value == null_id)
        return false;
    id = value;
    // Id 1 is never bound, so it always introduces a new object.
    if (value != unshared_id) {
        if (const Bound* bound = read_ids_.find(value)) {
            // A bound null value passes any kind and comes back as a null back-reference.
            if (bound->object && !same_kind(*bound, pair)) {
                // An object's id used for a raw block, a count block's for plain bytes, or the
                // reverse: only a damaged file does that.
                stream_log::error("Reference " + std::to_string(value) + " names a value of another kind.");
                in.setstate(Stream::state_fail);
                return false;
            }
            pair.object = bound->object;
            return false;
        }
    }
    // Missing factories are reported only when the caller gave no hint. With a hint, the factory
    // reference is still consumed, but the hint stays in the pair.
    const bool report_missing = pair.factory == nullptr;
    AbstractFactory* factory = read_factory(in, report_missing);
    if (report_missing)
        pair.factory = factory;
    // True whenever a new value follows, even if no factory was found for its name.
    return true;
}

void BasicRegistry::bind_object(void* object, std::uint32_t id, RefKind kind, const std::type_info* raw_reader)
{
    if (id == unshared_id)
        return;
    // The reader type is kept only for raw blocks, so object bindings never differ by it.
    read_ids_.set(id, Bound{object, kind, kind == RefKind::raw ? raw_reader : nullptr});
}

BasicRegistry::BoundIds::Slot* BasicRegistry::BoundIds::slot(std::uint32_t id) const
{
    // Pages hold 1024 slots: id 2050 is page 2, slot 2.
    const std::size_t page = id >> page_bits;
    return page < pages_.size() && pages_[page] ? &pages_[page][id & (page_size - 1)] : nullptr;
}

const BasicRegistry::Bound* BasicRegistry::BoundIds::find(std::uint32_t id) const
{
    // Dense slots are tried first; the map is searched only when it holds something.
    if (const Slot* s = slot(id); s && s->used)
        return &s->bound;
    if (sparse_.empty())
        return nullptr;
    auto it = sparse_.find(id);
    return it == sparse_.end() ? nullptr : &it->second;
}

void BasicRegistry::BoundIds::set(std::uint32_t id, const Bound& bound)
{
    Slot* s = slot(id);
    // A page is allocated only while id < 2 * used + 1024. With 100 entries, id 900 goes to a
    // table page but id 5000 goes to the map. make_unique value-initializes the slots, so every
    // used flag starts false.
    if (!s && id < 2 * dense_used_ + page_size) {
        const std::size_t page = id >> page_bits;
        if (pages_.size() <= page)
            pages_.resize(page + 1);
        pages_[page] = std::make_unique<Slot[]>(page_size);
        s = slot(id);
    }
    if (!s) {
        sparse_[id] = bound;
        return;
    }
    // This keeps an id in only one of the two stores, so no stale map value is left behind it.
    if (!sparse_.empty())
        sparse_.erase(id);
    // Rebinding a used slot does not count it twice.
    dense_used_ += s->used ? 0 : 1;
    *s = Slot{bound, true};
}

void BasicRegistry::BoundIds::erase(std::uint32_t id)
{
    // Pages stay allocated until clear(); only the flag and count change.
    if (Slot* s = slot(id); s && s->used) {
        s->used = false;
        --dense_used_;
    }
    sparse_.erase(id);
}

void BasicRegistry::BoundIds::clear()
{
    pages_.clear();
    dense_used_ = 0;
    sparse_.clear();
}

bool BasicRegistry::same_kind(const Bound& bound, const ObjectFactoryPair& pair)
{
    if (bound.kind != pair.kind)
        return false;
    if (bound.kind == RefKind::object)
        return true;
    const std::type_info* reader = pair.raw_reader;
    // Equal pointers (both null for plain bytes) match. Otherwise the type_info objects are
    // compared by value, because two of them for one type may sit at different addresses.
    return bound.raw_reader == reader || (bound.raw_reader && reader && *bound.raw_reader == *reader);
}

void BasicRegistry::unbind_object(std::uint32_t id)
{
    if (id == unshared_id)
        return;
    read_ids_.erase(id);
}

bool BasicRegistry::skip_object_ref(IStream& in)
{
    std::uint32_t value = 0;
    if (!read_ref_head(in, value) || value == null_id)
        return false;
    // A back-reference has nothing more to consume.
    if (value != unshared_id && read_ids_.find(value))
        return true;
    // The factory reference is read without reporting, so the table of names read stays in step
    // with the writer's.
    read_factory(in, false);
    return true;
}

bool BasicRegistry::write_factory_ref(OStream& out, std::string_view name, bool zero_before_name)
{
    // Runs of objects of one class skip the lookup.
    const bool same_as_last = last_name_ && last_name_->first == name;
    if (!same_as_last) {
        auto it = written_names_.find(name);
        // Pointers to unordered_map entries survive rehashing, so last_name_ stays valid as names
        // are added.
        last_name_ = it == written_names_.end() ? nullptr : &*it;
    }
    if (last_name_) {
        // Registry1 form: a zero, then the id. Registry2 writes the id alone.
        if (!zero_before_name)
            write_pod32(out, std::uint32_t(0));
        write_pod32(out, last_name_->second);
        if (!out) {
            stream_log::error("Failed to write factory id.");
            return false;
        }
        return true;
    }
    if (zero_before_name)
        write_pod32(out, std::uint32_t(0));
    if (write_factory_name(out, name)) {  // writes nothing after a failed zero word
        // Ids run 1, 2, 3 in first-write order, matching read_factories_. For "A", "B", "A",
        // Registry2 writes 0,1,'A'; 0,1,'B'; 1.
        const auto id = static_cast<std::uint32_t>(written_names_.size() + 1);
        written_names_.emplace(std::string(name), id);
        return true;
    }
    stream_log::error("Failed to write factory name.");
    return false;
}

AbstractFactory* BasicRegistry::read_factory_ref(IStream& in, bool report_missing, bool zero_before_name)
{
    std::uint32_t word = 0;
    read_pod32(in, word);
    if (!in)
        return nullptr;
    // A zero word only marks the form; the word after it is the length or the id.
    const bool after_zero = word == 0;
    if (after_zero) {
        read_pod32(in, word);
        if (!in) {
            stream_log::error(zero_before_name ? "Failed to read factory name length." : "Failed to read factory id.");
            return nullptr;
        }
    }
    // Registry1's 5,"Shape" gives after_zero false, which equals zero_before_name false, so 5 is a
    // length. Registry2's bare 3 gives false against true, so 3 is an id.
    if (after_zero == zero_before_name)  // a new name of `word` characters
        return read_factory_name(in, word, report_missing, read_factories_);
    return factory_by_id(in, word);
}

// ---------------------------------------------------------------------------------------------
// Registry2: new name = 0, length, characters; known name = its id.

bool Registry2::write_factory(OStream& out, std::string_view name)
{
    // No name is ever written empty, so an empty one is never known.
    if (name.empty())
        hooked_throw({"..\\src\\velto\\Registry2", 45, "velto::io::Registry2::write_factory"},
                     Exception("Invalid attempt to store empty factory name."));
    // A zero goes before each new name, and a known name is its id alone.
    return write_factory_ref(out, name, true);
}

AbstractFactory* Registry2::read_factory(IStream& in, bool report_missing)
{
    return read_factory_ref(in, report_missing, true);
}

// ---------------------------------------------------------------------------------------------
// Registry1: new name = length, characters; known name = 0, its id.

bool Registry1::write_factory(OStream& out, std::string_view name)
{
    // No name is ever written empty, so an empty one is never known.
    if (name.empty())
        hooked_throw({"..\\src\\velto\\Registry1", 43, "velto::io::Registry1::write_factory"},
                     Failure("Invalid attempt to store empty factory name."));
    // A new name is its length alone, and a known name is a zero and then its id.
    return write_factory_ref(out, name, false);
}

AbstractFactory* Registry1::read_factory(IStream& in, bool report_missing)
{
    return read_factory_ref(in, report_missing, false);
}

// ---------------------------------------------------------------------------------------------
// Error information

namespace {

// The message cut to the buffer, then the cause and name as every error information adds them.
std::size_t describe_message(const ErrorInfo& info, const std::string& message, char* buffer, std::size_t size)
{
    // No buffer means nothing is written and the count is 0.
    if (!buffer || size == 0)
        return 0;
    const int n = std::snprintf(buffer, size, "%s", message.c_str());
    // snprintf returns the full length even when the text is cut, so written is capped at the last
    // usable byte, where the terminator sits.
    const std::size_t written = std::min<std::size_t>(static_cast<std::size_t>(n), size - 1);
    // The qualified call takes the base version directly, so the override is not reached again; it
    // appends into the space that is left.
    return written + info.ErrorInfo::describe(buffer + written, size - written);
}

}  // namespace

std::size_t InvalidFactoryNameLengthError::describe(char* buffer, std::size_t size) const
{
    return describe_message(*this, "Invalid factory name length (" + std::to_string(length_) + ").", buffer, size);
}

std::size_t InvalidFactoryIdError::describe(char* buffer, std::size_t size) const
{
    return describe_message(*this,
                            "Invalid factory id (" + std::to_string(id_) + ") while loading object. There are " +
                                std::to_string(count_) + " factories loaded at this time.",
                            buffer, size);
}

}  // namespace velto::io
