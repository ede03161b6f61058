// Byte layout of object streams: header, primitives, strings, object records, factory references
// in both registries, raw blocks and counted pointers, and reading each of them back.
#include "velto/io/stream_fixtures.h"
#include "velto/io/stream_header.h"
#include "velto/io/stream_registry.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace stream_fixtures;
using velto::io::Registry1;
using velto::io::Stream;

namespace {

// An output buffer that cannot report or change its position.
class AppendOnlyBuf : public std::streambuf {
public:
    // Everything written so far, in order; the tests compare it with the expected layout. Seeking
    // keeps the std::streambuf defaults, which report failure, so a writer on this buffer can
    // never go back and patch a value.
    std::string bytes;

protected:
    // The single-character path: appends the character unless it is end-of-file, and returns
    // not_eof so the stream never sees a failed write.
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            bytes += traits_type::to_char_type(c);
        return traits_type::not_eof(c);
    }
    // The block path: appends all n characters and reports all n as written, so a block write
    // cannot come out short.
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        bytes.append(s, static_cast<std::size_t>(n));
        return n;
    }
};

// A record of a Leaf at its first occurrence, Registry2 form with a new class name.
Bytes& first_leaf(Bytes& b, std::uint32_t id, std::int32_t value, const std::string& text)
{
    // The data is built first because its size is written before it. For value 7 and text "ab" it
    // is 4 value bytes, a 4-byte length and 2 characters, 10 bytes in all, preceded by the 12-byte
    // reference, the 0 that marks a new name and the counted name.
    const std::string data = leaf_data(value, text);
    return b.ref(id).u32(0).counted(leaf_name).u32(static_cast<std::uint32_t>(data.size())).raw(data);
}

}  // namespace

TEST(StreamFormat, EmptyStreamIsTheTwentyOneByteHeader)
{
    MemoryFile file;
    OStream out(&file.buffer);
    out.write_header();
    // The 17 characters of the stream name plus the 4-byte flags word 2 make the 21 bytes.
    EXPECT_EQ(hex(file.bytes()), hex(std::string("velto::io::Stream\x02\x00\x00\x00", 21)));
    EXPECT_EQ(out.state(), Stream::state_good);
}

TEST(StreamFormat, NullObjectIsTwelveReferenceBytesAndReadsAsNone)
{
    MemoryFile file;
    OStream out(&file.buffer);
    out.write_header();
    out.write_object(nullptr);
    out.write_object(nullptr, leaf_name, true);  // none stays none even when asked unshared
    // A null reference is the marker word, then id 0, then the reserved zero word, each
    // little-endian.
    const std::string null_ref("\x01\xFF\xFF\xFF\0\0\0\0\0\0\0\0", 12);
    EXPECT_EQ(hex(file.bytes()), hex(Bytes().header().raw(null_ref).raw(null_ref)));

    Reader r(file.bytes());
    // Each 12-byte null reference reads back as nullptr, and reading it leaves the stream good.
    EXPECT_EQ(r.in.read_object(), nullptr);
    EXPECT_EQ(r.in.read_object(), nullptr);
    EXPECT_EQ(r.in.state(), Stream::state_good);
}

TEST(StreamFormat, RepeatedObjectsAndClassNamesInRegistry2)
{
    Leaf a(7, "ab"), b(-1, "");
    MemoryFile file;
    OStream out(&file.buffer);
    out.write_header();
    // The first object gets id 2; writing the same address again gives only a back-reference to
    // that id.
    out.write_object(&a);
    out.write_object(&a);
    out.write_object(&b);

    Bytes expected;
    expected.header();
    first_leaf(expected, 2, 7, "ab");
    expected.ref(2);  // a back-reference is the reference alone
    const std::string data_b = leaf_data(-1, "");
    // The second object gets id 3. Its class name was already written, so the record gives the
    // name's id 1 instead of 0 and the counted name. Its data is 8 bytes: the value and a zero
    // length.
    expected.ref(3).u32(1).u32(static_cast<std::uint32_t>(data_b.size())).raw(data_b);  // known name: its id
    EXPECT_EQ(hex(file.bytes()), hex(expected));

    Reader r(file.bytes());
    std::unique_ptr<velto::io::Object> first(r.in.read_object());
    // This is the same object as first, so it is not given an owner of its own; only first and
    // second are deleted.
    velto::io::Object* again = r.in.read_object();
    std::unique_ptr<velto::io::Object> second(r.in.read_object());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(again, first.get());
    auto* la = dynamic_cast<Leaf*>(first.get());
    auto* lb = dynamic_cast<Leaf*>(second.get());
    ASSERT_TRUE(la && lb);
    EXPECT_EQ(la->value, 7);
    EXPECT_EQ(la->text, "ab");
    EXPECT_EQ(lb->value, -1);
    EXPECT_EQ(lb->text, "");
    EXPECT_EQ(r.in.state(), Stream::state_good);
}

TEST(StreamFormat, RepeatedObjectsAndClassNamesInRegistry1HeaderlessStream)
{
    Leaf a(3, "x"), b(4, "yz");
    MemoryFile file;
    OStream out(&file.buffer);
    // Flags 0 and a Registry1 with no header: records carry no data length, and a new name is
    // written directly after the reference, with no 0 marker.
    out.set_flags(0);
    out.set_registry(new Registry1(), true);
    out.write_object(&a);
    out.write_object(&a);
    out.write_object(&b);

    const std::string expected = Bytes()
                                     .ref(2)
                                     .counted(leaf_name)  // new name: length and characters
                                     .raw(leaf_data(3, "x"))
                                     .ref(2)
                                     .ref(3)
                                     .u32(0)
                                     .u32(1)  // known name: 0, then its id
                                     .raw(leaf_data(4, "yz"));
    EXPECT_EQ(hex(file.bytes()), hex(expected));

    // No header: the reader recognises the older layout and reads from the first byte.
    Reader r(file.bytes(), 13);
    // With no header, the reader falls back to flags without lengths and to a Registry1 of its
    // own.
    EXPECT_EQ(r.in.flags() & Stream::flag_lengths, 0u);
    EXPECT_NE(dynamic_cast<Registry1*>(r.in.registry()), nullptr);
    std::unique_ptr<velto::io::Object> first(r.in.read_object());
    EXPECT_EQ(r.in.read_object(), first.get());
    std::unique_ptr<velto::io::Object> second(r.in.read_object());
    ASSERT_TRUE(dynamic_cast<Leaf*>(second.get()));
    EXPECT_EQ(dynamic_cast<Leaf*>(first.get())->text, "x");
    EXPECT_EQ(dynamic_cast<Leaf*>(second.get())->text, "yz");
}

// Readers of the files this system writes refuse a stream that lacks the header: the stream tells
// them, before and after objects are read, whatever the older layout makes of the bytes.
TEST(StreamFormat, TheStreamTellsWhetherItsHeaderWasThere)
{
    Leaf leaf(5, "ab");
    MemoryFile headed;
    {
        OStream out(&headed.buffer);
        out.write_header();
        out.write_object(&leaf);
    }
    std::string flipped = headed.bytes();
    // Changes one character of the stream name, so the name no longer matches.
    flipped[3] ^= 0x20;
    const struct {
        const char* name;
        std::string bytes;
        bool header;
    } cases[] = {
        {"headed", headed.bytes(), true},
        {"only the header", headed.bytes().substr(0, 21), true},
        {"empty", "", false},
        {"zero-filled", std::string(headed.bytes().size(), '\0'), false},
        {"header cut", headed.bytes().substr(0, 12), false},
        {"flags word cut", headed.bytes().substr(0, 19), false},
        {"a flipped header byte", flipped, false},
        {"older layout", Bytes().ref(2).counted(leaf_name).raw(leaf_data(5, "ab")).str(), false},
    };
    for (const auto& c : cases) {
        Reader r(c.bytes);
        EXPECT_EQ(velto::io::has_header(r.in), c.header) << c.name;
        // The object may be null or damaged. The unique_ptr frees whatever comes back, and
        // has_header must answer the same after the read.
        std::unique_ptr<velto::io::Object> object(r.in.read_object());
        EXPECT_EQ(velto::io::has_header(r.in), c.header) << c.name << ", after an object was read";
    }
}

TEST(StreamFormat, UnsharedObjectIsWrittenInFullEveryTimeWithIdOne)
{
    Leaf a(1, "u");
    MemoryFile file;
    OStream out(&file.buffer);
    out.write_header();
    // Unshared writes always use id 1 and repeat the full data. Only the class name is shared: the
    // second record refers to it by id 1.
    out.write_object(&a, leaf_name, true);
    out.write_object(&a, leaf_name, true);
    const std::string data = leaf_data(1, "u");
    const std::string expected = Bytes()
                                     .header()
                                     .ref(1)
                                     .u32(0)
                                     .counted(leaf_name)
                                     .u32(static_cast<std::uint32_t>(data.size()))
                                     .raw(data)
                                     .ref(1)
                                     .u32(1)
                                     .u32(static_cast<std::uint32_t>(data.size()))
                                     .raw(data);
    EXPECT_EQ(hex(file.bytes()), hex(expected));

    // Id 1 is never remembered: two records give two objects.
    Reader r(file.bytes());
    // Id 1 never enters the table of read objects, so each record makes its own object.
    std::unique_ptr<velto::io::Object> x(r.in.read_object()), y(r.in.read_object());
    ASSERT_TRUE(x && y);
    EXPECT_NE(x.get(), y.get());
}

TEST(StreamFormat, CountedStrings)
{
    MemoryFile file;
    OStream out(&file.buffer);
    // No header is needed for plain values. A string is a 4-byte length then its characters, and
    // the empty string is the length 0 alone.
    out.write_string("abc");
    out.write_string("");
    EXPECT_EQ(hex(file.bytes()), hex(Bytes().u32(3).raw("abc").u32(0)));

    // 0xFFFFFFFF is also an empty string, with nothing after its length.
    std::stringbuf in_buf(Bytes().u32(0xFFFFFFFF).u32(2).raw("hi"), std::ios_base::in);
    IStream in(&in_buf);
    std::string s = "old";
    in.read_string(s);
    EXPECT_EQ(s, "");
    in.read_string(s);
    EXPECT_EQ(s, "hi");
    EXPECT_EQ(in.state(), Stream::state_good);
}

TEST(StreamFormat, StringMapIsCountThenSortedPairs)
{
    MemoryFile file;
    OStream out(&file.buffer);
    // The pairs come out in std::map key order, "a" before "b", whatever the insertion order: a
    // count of 2, then counted key and value in turn.
    std::map<std::string, std::string> map{{"b", "2"}, {"a", ""}};
    out.write_string_map(map);
    EXPECT_EQ(hex(file.bytes()), hex(Bytes().u32(2).counted("a").counted("").counted("b").counted("2")));

    // The stringbuf keeps separate get and put positions, so reading starts at the first byte
    // written.
    IStream in(&file.buffer);
    std::map<std::string, std::string> back;
    in.read_string_map(back);
    EXPECT_EQ(back, map);
}

TEST(StreamFormat, CountedPointerIsObjectThenZeroCountBlock)
{
    RefPtr<Leaf> p(new Leaf(5, "p"));
    RefPtr<Leaf> q = p;
    RefPtr<Leaf> none;
    MemoryFile file;
    {
        OStream out(&file.buffer);
        out.write_header();
        velto::io::write_ref_ptr(out, p);
        velto::io::write_ref_ptr(out, q);
        velto::io::write_ref_ptr(out, none);
    }
    // p and q share one count, whose two holders must survive the write unchanged.
    EXPECT_EQ(p.refs()->strong, 2);  // put back after the write stored 0

    Bytes expected;
    expected.header();
    first_leaf(expected, 2, 5, "p");
    // After the leaf (id 2) comes its count block (id 3): a new name "long", a 4-byte length and a
    // stored count of 0.
    expected.ref(3).u32(0).counted("long").u32(4).u32(0);
    // q shares both the object and the count block, so it is written as two back-references.
    expected.ref(2).ref(3);
    // A null pointer is written as two null references: one for the object and one for the count
    // block.
    expected.ref(0).ref(0);
    EXPECT_EQ(hex(file.bytes()), hex(expected));

    // none2 starts out holding a leaf, so reading null must release it and leave it empty.
    RefPtr<Leaf> p2, q2, none2(new Leaf());
    {
        Reader r(file.bytes(), 13);
        velto::io::read_ref_ptr(r.in, p2);
        velto::io::read_ref_ptr(r.in, q2);
        velto::io::read_ref_ptr(r.in, none2);
        EXPECT_EQ(r.in.state(), Stream::state_good);
    }
    ASSERT_TRUE(p2);
    EXPECT_EQ(p2->value, 5);
    EXPECT_EQ(p2.get(), q2.get());
    EXPECT_EQ(p2.refs(), q2.refs());
    // Once the Reader's scope has ended, only p2 and q2 hold the object.
    EXPECT_EQ(p2.refs()->strong, 2);  // the two holders, once the stream has let go
    EXPECT_FALSE(none2);
    const int before = Leaf::alive;
    p2.reset();
    q2.reset();
    // Dropping both holders deletes the one shared leaf exactly once.
    EXPECT_EQ(Leaf::alive, before - 1);
}

TEST(StreamFormat, GraphWithSharedPartsReadsBackShared)
{
    RefPtr<Leaf> leaf(new Leaf(9, "shared"));
    RefPtr<Node> n1(new Node(1)), n2(new Node(2));
    n1->leaf = leaf;
    n2->leaf = leaf;
    n1->next = n2;
    n1->tags = {{"k", "v"}};
    MemoryFile file;
    {
        OStream out(&file.buffer);
        out.write_header();
        velto::io::write_ref_ptr(out, n1);
        // n2 was already written as n1->next, so this write is a back-reference to it.
        velto::io::write_ref_ptr(out, n2);
    }
    RefPtr<Node> r1, r2;
    {
        Reader r(file.bytes(), 13);
        velto::io::read_ref_ptr(r.in, r1);
        velto::io::read_ref_ptr(r.in, r2);
        EXPECT_EQ(r.in.state(), Stream::state_good);
    }
    ASSERT_TRUE(r1 && r2);
    EXPECT_EQ(r1->id, 1);
    EXPECT_EQ(r1->next.get(), r2.get());
    EXPECT_EQ(r1->leaf.get(), r2->leaf.get());
    EXPECT_EQ(r1->leaf->text, "shared");
    EXPECT_EQ(r1->tags, n1->tags);
    // r2 and r1->next resolve to the same object and share one count.
    EXPECT_EQ(r2.refs()->strong, 2);  // r2 and r1->next
}

TEST(StreamFormat, BoostSharedPointersShareOneObjectPerStream)
{
    auto leaf = boost::shared_ptr<Leaf>(new Leaf(4, "sp"));
    MemoryFile file;
    {
        OStream out(&file.buffer);
        out.write_header();
        // The same shared pointer is written twice, then a null one. The stream keeps copies until
        // it is destroyed at the end of the scope.
        velto::io::write_shared_ptr(out, leaf);
        velto::io::write_shared_ptr(out, leaf);
        velto::io::write_shared_ptr(out, boost::shared_ptr<Leaf>());
    }
    EXPECT_EQ(leaf.use_count(), 1);  // the stream let go of what it kept
    // c starts non-null, so reading the null record must empty it.
    boost::shared_ptr<Leaf> a, b, c(new Leaf());
    {
        Reader r(file.bytes(), 13);
        velto::io::read_shared_ptr(r.in, a);
        velto::io::read_shared_ptr(r.in, b);
        velto::io::read_shared_ptr(r.in, c);
    }
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->text, "sp");
    EXPECT_FALSE(c);
}

TEST(StreamFormat, OutputThatCannotSeekWritesFlagsZeroAndNoLengths)
{
    AppendOnlyBuf buffer;
    OStream out(&buffer);
    out.write_header();
    Leaf a(2, "n");
    out.write_object(&a);
    // The header carries flags 0 because the writer cannot seek back to fill in a length. The
    // record keeps the Registry2 name marker but has no data length.
    EXPECT_EQ(hex(buffer.bytes), hex(Bytes().header(0).ref(2).u32(0).counted(leaf_name).raw(leaf_data(2, "n"))));

    Reader r(buffer.bytes);
    // The reader takes its flags from the header, so it expects no lengths either.
    EXPECT_EQ(r.in.flags(), 0u);
    std::unique_ptr<velto::io::Object> back(r.in.read_object());
    ASSERT_TRUE(dynamic_cast<Leaf*>(back.get()));
    EXPECT_EQ(dynamic_cast<Leaf*>(back.get())->text, "n");
}

TEST(StreamFormat, OlderReferenceFormsAreRead)
{
    // 0xFFFFFF00 and 0xFFFFFF02 carry no reserved word; a bare id has no marker at all.
    struct Case {
        const char* name;
        std::string reference;
    } cases[] = {
        {"marker 00", Bytes().u32(0xFFFFFF00).u32(2)},
        {"marker 02", Bytes().u32(0xFFFFFF02).u32(2)},
        {"bare id", Bytes().u32(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = leaf_data(6, "old");
        // Each form appears twice, once as the object's reference and once as its back-reference.
        // The final bare 0 is read as a null object.
        const std::string bytes = Bytes()
                                      .header()
                                      .raw(c.reference)
                                      .u32(0)
                                      .counted(leaf_name)
                                      .u32(static_cast<std::uint32_t>(data.size()))
                                      .raw(data)
                                      .raw(c.reference)
                                      .u32(0);  // a null bare reference
        Reader r(bytes, 13);
        std::unique_ptr<velto::io::Object> first(r.in.read_object());
        ASSERT_TRUE(dynamic_cast<Leaf*>(first.get()));
        EXPECT_EQ(dynamic_cast<Leaf*>(first.get())->text, "old");
        EXPECT_EQ(r.in.read_object(), first.get());
        EXPECT_EQ(r.in.read_object(), nullptr);
        EXPECT_EQ(r.in.state(), Stream::state_good);
    }
}

TEST(StreamFormat, WriteRawObjectSharesBlocksByAddress)
{
    const std::int32_t block[2] = {0x11223344, 0x55667788};
    MemoryFile file;
    OStream out(&file.buffer);
    out.write_header();
    // sizeof block is 8. The second write at the same address becomes only a back-reference to id
    // 2.
    out.write_raw_object(block, sizeof block, "pair");
    out.write_raw_object(block, sizeof block, "pair");
    const std::string expected =
        Bytes().header().ref(2).u32(0).counted("pair").u32(8).u32(0x11223344).u32(0x55667788).ref(2);
    EXPECT_EQ(hex(file.bytes()), hex(expected));

    Reader r(file.bytes(), 13);
    // No factory is registered for "pair", so the reader logs that and returns the bytes alone.
    LogCapture log;
    void* first = r.in.read_raw_object();
    void* again = r.in.read_raw_object();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(std::memcmp(first, block, sizeof block), 0);
    EXPECT_TRUE(log.contains("`pair' factory not found."));
    // The block read back belongs to the caller and is freed with the library's allocator.
    velto::Allocator::deallocate(first);
}

TEST(StreamFormat, BackReferencesFindObjectsUnderAnyIds)
{
    // Ids in order as writers hand them out mixed with ones far apart, as only other writers (or
    // damage) produce, some of which the run in order later passes; each is referred back to
    // afterwards, newest first.
    std::vector<std::uint32_t> ids = {2, 3, 4, 40, 5, 0x7FFFFFFF, 3000, 6, 90};
    // Fills in every id from 7 up to 3099 except those already listed, so the in-order run passes
    // 40, 90 and 3000.
    for (std::uint32_t id = 7; id < 3100; ++id)
        if (id != 40 && id != 90 && id != 3000)
            ids.push_back(id);
    Bytes bytes;
    bytes.header();
    int n = 0;
    for (std::uint32_t id : ids) {
        const std::string data = leaf_data(n++, "x");
        // Only the first record brings the class name; every later one refers to it by name id 1.
        // Its value 0 matches n for that record.
        if (id == ids[0])
            first_leaf(bytes, id, 0, "x");
        else
            bytes.ref(id).u32(1).u32(static_cast<std::uint32_t>(data.size())).raw(data);
    }
    // The back-references come in reverse order, so the newest id, 3099, is looked up first.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        bytes.ref(*it);

    Reader r(bytes);
    std::vector<std::unique_ptr<velto::io::Object>> read;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        read.emplace_back(r.in.read_object());
        auto* leaf = dynamic_cast<Leaf*>(read.back().get());
        ASSERT_NE(leaf, nullptr) << "id " << ids[i];
        EXPECT_EQ(leaf->value, static_cast<std::int32_t>(i));
    }
    // Counts down from the last index to 0; testing i-- > 0 avoids wrapping below zero on an
    // unsigned index.
    for (std::size_t i = ids.size(); i-- > 0;)
        EXPECT_EQ(r.in.read_object(), read[i].get()) << "id " << ids[i];
    EXPECT_EQ(r.in.state(), Stream::state_good);
}

TEST(StreamFormat, ClassesInTurnKeepTheirOwnNameIds)
{
    // Leaf, Node, Leaf, Node, ...: each known name must still be written under its own id.
    std::vector<std::unique_ptr<velto::io::Object>> objects;
    for (int i = 0; i < 6; ++i) {
        if (i % 2 == 0)
            objects.push_back(std::make_unique<Leaf>(i, "t"));
        else
            objects.push_back(std::make_unique<Node>(i));
    }
    MemoryFile file;
    OStream out(&file.buffer);
    out.write_header();
    for (int i = 0; i < 6; ++i)
        out.write_object(objects[i].get(), i % 2 == 0 ? leaf_name : node_name);

    Reader r(file.bytes());
    for (int i = 0; i < 6; ++i) {
        // Each record has a new id, so each read gives a new object, freed at the end of its turn.
        // Node records hold two null pointers and an empty map.
        std::unique_ptr<velto::io::Object> o(r.in.read_object());
        if (i % 2 == 0) {
            auto* leaf = dynamic_cast<Leaf*>(o.get());
            ASSERT_NE(leaf, nullptr) << i;
            EXPECT_EQ(leaf->value, i);
        } else {
            auto* node = dynamic_cast<Node*>(o.get());
            ASSERT_NE(node, nullptr) << i;
            EXPECT_EQ(node->id, i);
        }
    }
    EXPECT_EQ(r.in.state(), Stream::state_good);
}
