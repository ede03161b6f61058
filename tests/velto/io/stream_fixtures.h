#pragma once
// Streamable classes and byte builders shared by the object-stream tests.
#include "velto/io/factory.h"
#include "velto/io/ref_ptr_io.h"
#include "velto/io/stream.h"
#include "velto/memory/allocator.h"
#include "velto/memory/ref_ptr.h"

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace stream_fixtures {

using velto::RefPtr;
using velto::io::IStream;
using velto::io::OStream;

// Expected stream bytes, spelled field by field.
class Bytes {
public:
    Bytes& u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes_ += static_cast<char>((v >> (8 * i)) & 0xFF);
        return *this;
    }
    Bytes& u8(std::uint8_t v)
    {
        bytes_ += static_cast<char>(v);
        return *this;
    }
    Bytes& u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    Bytes& f32(float v) { return u32(std::bit_cast<std::uint32_t>(v)); }
    Bytes& raw(const std::string& s)
    {
        bytes_ += s;
        return *this;
    }
    Bytes& counted(const std::string& s) { return u32(static_cast<std::uint32_t>(s.size())).raw(s); }
    Bytes& header(std::uint32_t flags = 2) { return raw("velto::io::Stream").u32(flags); }
    // Object reference as every writer writes it.
    Bytes& ref(std::uint32_t id) { return u32(0xFFFFFF01).u32(id).u32(0); }
    const std::string& str() const { return bytes_; }
    operator std::string() const { return bytes_; }

private:
    std::string bytes_;
};

// A leaf value with a number and a text.
struct Leaf : velto::io::Object {
    std::int32_t value = 0;
    std::string text;
    static inline int alive = 0;
    Leaf() { ++alive; }
    Leaf(std::int32_t v, std::string t) : value(v), text(std::move(t)) { ++alive; }
    Leaf(const Leaf& o) : velto::io::Object(o), value(o.value), text(o.text) { ++alive; }
    ~Leaf() override { --alive; }
    void save(OStream& out) const override
    {
        velto::io::write_pod32(out, value);
        out.write_string(text);
    }
    void load(IStream& in) override
    {
        velto::io::read_pod32(in, value);
        in.read_string(text);
    }
};

// A node holding counted pointers to a leaf and to another node, plus a string map.
struct Node : velto::io::Object {
    std::int32_t id = 0;
    RefPtr<Leaf> leaf;
    RefPtr<Node> next;
    std::map<std::string, std::string> tags;
    static inline int alive = 0;
    Node() { ++alive; }
    explicit Node(std::int32_t i) : id(i) { ++alive; }
    ~Node() override { --alive; }
    void save(OStream& out) const override
    {
        velto::io::write_pod32(out, id);
        velto::io::write_ref_ptr(out, leaf);
        velto::io::write_ref_ptr(out, next);
        out.write_string_map(tags);
    }
    void load(IStream& in) override
    {
        velto::io::read_pod32(in, id);
        velto::io::read_ref_ptr(in, leaf);
        velto::io::read_ref_ptr(in, next);
        in.read_string_map(tags);
    }
};

inline const std::string leaf_name = "class velto::test::Leaf";
inline const std::string node_name = "struct velto::test::Node";
inline const velto::Factory<Leaf> leaf_factory{leaf_name};
inline const velto::Factory<Node> node_factory{node_name};

// An output and an input stream over one in-memory buffer.
struct MemoryFile {
    std::stringbuf buffer{std::ios_base::in | std::ios_base::out | std::ios_base::binary};
    std::string bytes() const { return buffer.str(); }
};

// An input stream over the bytes, its header read; `mask` the stream states that throw.
struct Reader {
    std::stringbuf buffer;
    velto::io::IStream in;
    explicit Reader(const std::string& bytes, std::uint32_t mask = 0)
        : buffer(bytes, std::ios_base::in | std::ios_base::binary), in(&buffer)
    {
        in.exceptions(mask);
        in.read_header();
    }
};

// A Leaf's stored data: its value and its counted text.
inline std::string leaf_data(std::int32_t value, const std::string& text)
{
    return Bytes().u32(static_cast<std::uint32_t>(value)).counted(text);
}

inline std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

}  // namespace stream_fixtures
