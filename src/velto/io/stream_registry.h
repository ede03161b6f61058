#pragma once
// Per-stream tables that turn objects into ids and class names into factory references while
// writing, and back while reading. The two registries differ only in the factory-reference form:
// Registry2 belongs to streams with the header, Registry1 to headerless (older) streams.
//
// Object reference: marker 0xFFFFFF01, 32-bit id, reserved 0. Id 0 is none, id 1 an object written
// as unshared; other ids are handed out per stream from 2 upwards, one per distinct address.
#include "velto/errors/exception.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace velto {

class AbstractFactory;

namespace io {

class IStream;
class OStream;

// What a reference read from a stream stands for: an io::Object or a raw block.
enum class RefKind : std::uint8_t { object, raw };

struct ObjectFactoryPair {
    void* object = nullptr;              // out: the object read before, for a back-reference
    AbstractFactory* factory = nullptr;  // in: the caller's hint; out: the factory of a new object
    RefKind kind = RefKind::object;      // what the caller reads; a back-reference must match it
    // Raw blocks: the class of the caller's factory hint (none for plain bytes). A block made for
    // one reader is only handed to the same kind of reader: a counted pointer's count block is
    // never plain bytes, and plain bytes are never a count block.
    const std::type_info* raw_reader = nullptr;
};

class Registry {
public:
    static constexpr std::uint32_t marker_old = 0xFFFFFF00;
    static constexpr std::uint32_t marker = 0xFFFFFF01;
    static constexpr std::uint32_t marker_short = 0xFFFFFF02;
    static constexpr std::uint32_t null_id = 0;
    static constexpr std::uint32_t unshared_id = 1;
    // Longest class name a reader accepts.
    static constexpr std::uint32_t max_name_length = 4096;

    virtual ~Registry() = default;
    virtual void clear()
    {
        clear_objects();
        clear_factories();
    }
    virtual void clear_objects() = 0;
    virtual void clear_factories() = 0;
    // Writes the reference; true when the object's data must follow.
    virtual bool write_object_ref(OStream& out, const void* object, std::string_view class_name, bool unshared) = 0;
    // Reads a reference; true when a new object follows (its factory is then in the pair).
    virtual bool read_object_ref(IStream& in, ObjectFactoryPair& pair, std::uint32_t& id) = 0;
    virtual void bind_object(void* object, std::uint32_t id, RefKind kind = RefKind::object,
                             const std::type_info* raw_reader = nullptr) = 0;
    virtual void unbind_object(std::uint32_t id) = 0;
    // Consumes a reference (and the factory reference of a first occurrence) without creating.
    virtual bool skip_object_ref(IStream& in) = 0;

protected:
    static bool write_factory_name(OStream& out, std::string_view name);
    // Reads a name of `length` characters and looks its factory up; appends it to `factories`.
    static AbstractFactory* read_factory_name(IStream& in, std::uint32_t length, bool report_missing,
                                              std::vector<AbstractFactory*>& factories);
    static void report_invalid_factory_id(IStream& in, std::uint32_t id, std::size_t count);
};

class BasicRegistry : public Registry {
public:
    BasicRegistry() = default;
    BasicRegistry(const BasicRegistry&) = delete;
    BasicRegistry& operator=(const BasicRegistry&) = delete;
    static constexpr int id_width = 4;

    void clear_objects() override;
    void clear_factories() override;
    bool write_object_ref(OStream& out, const void* object, std::string_view class_name, bool unshared) override;
    bool read_object_ref(IStream& in, ObjectFactoryPair& pair, std::uint32_t& id) override;
    void bind_object(void* object, std::uint32_t id, RefKind kind = RefKind::object,
                     const std::type_info* raw_reader = nullptr) override;
    void unbind_object(std::uint32_t id) override;
    bool skip_object_ref(IStream& in) override;

    virtual bool write_factory(OStream& out, std::string_view name) = 0;
    virtual AbstractFactory* read_factory(IStream& in, bool report_missing) = 0;

protected:
    // Factory ids a reader has met so far; entry i holds id i + 1 (none for unknown classes).
    std::vector<AbstractFactory*> read_factories_;
    // Class name -> factory id, for names written so far.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> written_names_;
    // The entry of the name written last (map entries stay put while others are added).
    const std::pair<const std::string, std::uint32_t>* last_name_ = nullptr;
    // Factory found by a factory id read from the stream, reporting an id out of range.
    AbstractFactory* factory_by_id(IStream& in, std::uint32_t id);
    // The factory reference of both forms: a zero word tells a new name from a known name's id
    // and goes before the new name (zero_before_name) or before the id. The caller has checked
    // that a name to write is not empty.
    bool write_factory_ref(OStream& out, std::string_view name, bool zero_before_name);
    AbstractFactory* read_factory_ref(IStream& in, bool report_missing, bool zero_before_name);

private:
    struct Bound {
        void* object;
        RefKind kind;
        const std::type_info* raw_reader;
    };
    // Reads marker and id; false for none or a failed read.
    bool read_ref_head(IStream& in, std::uint32_t& id);
    struct WrittenObject {
        std::uint32_t id;
        bool data_written;  // its data followed a reference (later ones are back-references)
    };
    // The object's entry, handing out the next id to one met for the first time.
    WrittenObject& entry_of(const void* object);
    // Whether a value bound before may be handed to the caller reading this pair.
    static bool same_kind(const Bound& bound, const ObjectFactoryPair& pair);

    // Values bound to ids read: pages of a table indexed by id while the ids stay dense (writers
    // hand them out in order), allocated only up to twice the entries and a page beyond, and a
    // map for the others.
    class BoundIds {
    public:
        const Bound* find(std::uint32_t id) const;
        void set(std::uint32_t id, const Bound& bound);
        void erase(std::uint32_t id);
        void clear();

    private:
        struct Slot {
            Bound bound;
            bool used;
        };
        static constexpr std::uint32_t page_bits = 10;
        static constexpr std::uint32_t page_size = 1u << page_bits;
        Slot* slot(std::uint32_t id) const;
        std::vector<std::unique_ptr<Slot[]>> pages_;
        std::size_t dense_used_ = 0;
        std::unordered_map<std::uint32_t, Bound> sparse_;
    };
    BoundIds read_ids_;
    std::unordered_map<const void*, WrittenObject> object_ids_;
    std::uint32_t next_id_ = 2;
};

// Headerless streams: a new name is its length and characters; a known one is 0 and its id.
class Registry1 final : public BasicRegistry {
public:
    bool write_factory(OStream& out, std::string_view name) override;
    AbstractFactory* read_factory(IStream& in, bool report_missing) override;
};

// Streams with the header: a new name is 0, its length and characters; a known one is its id.
class Registry2 final : public BasicRegistry {
public:
    bool write_factory(OStream& out, std::string_view name) override;
    AbstractFactory* read_factory(IStream& in, bool report_missing) override;
};

class InvalidFactoryNameLengthError : public ErrorInfo {
public:
    explicit InvalidFactoryNameLengthError(int length) : length_(length) {}
    std::size_t describe(char* buffer, std::size_t size) const override;

private:
    int length_;
};

class InvalidFactoryIdError : public ErrorInfo {
public:
    InvalidFactoryIdError(int id, int count) : id_(id), count_(count) {}
    std::size_t describe(char* buffer, std::size_t size) const override;

private:
    int id_;
    int count_;
};

}  // namespace io
}  // namespace velto
