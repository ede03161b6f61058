// Damaged object-stream files: every truncation and thousands of seeded byte flips of a valid
// multi-object file must end in a failure state (or a clean read), never in a crash, a sanitizer
// finding or a lost object.
#include "velto/io/io_block.h"
#include "velto/io/stream_fixtures.h"

#include <gtest/gtest.h>

#include <random>

using namespace stream_fixtures;
using velto::io::Stream;

namespace {

const std::int32_t sentinel = 0x5EA15EA1;

std::string valid_file()
{
    RefPtr<Leaf> l1(new Leaf(11, "first leaf")), l2(new Leaf(22, ""));
    RefPtr<Node> n1(new Node(1)), n2(new Node(2)), n3(new Node(3));
    n1->leaf = l1;
    n1->next = n2;
    n1->tags = {{"colour", "red"}, {"size", "3"}};
    n2->leaf = l1;
    n2->next = n3;
    n3->leaf = l2;
    auto shared = boost::shared_ptr<Leaf>(new Leaf(33, "shared"));
    Leaf unknown(44, "skipped");

    MemoryFile file;
    OStream out(&file.buffer);
    out.write_header();
    velto::io::write_ref_ptr(out, n1);
    velto::io::write_ref_ptr(out, n2);
    velto::io::write_shared_ptr(out, shared);
    velto::io::write_shared_ptr(out, shared);
    out.write_string("tail text");
    out.write_string_map({{"a", "1"}, {"b", "2"}});
    velto::io::write_io_block_version(out, 3);
    out.write_object(&unknown, "class velto::test::NotRegistered");
    velto::io::write_pod32(out, sentinel);
    EXPECT_TRUE(out);
    return file.bytes();
}

struct Result {
    bool clean = false;
    bool sentinel_read = false;
    RefPtr<Node> n1, n2;
};

// Reads everything the valid file holds, as a loader would; the stream's state decides.
Result read_all(const std::string& bytes, std::uint32_t mask)
{
    Result result;
    std::stringbuf buffer(bytes, std::ios_base::in | std::ios_base::binary);
    IStream in(&buffer);
    in.exceptions(mask);
    in.read_header();
    velto::io::read_ref_ptr(in, result.n1);
    velto::io::read_ref_ptr(in, result.n2);
    boost::shared_ptr<Leaf> s1, s2;
    velto::io::read_shared_ptr(in, s1);
    velto::io::read_shared_ptr(in, s2);
    std::string text;
    in.read_string(text);
    std::map<std::string, std::string> map;
    in.read_string_map(map);
    velto::io::read_io_block_version(in, "test_block", 3);
    // An unknown class reads as none; a damaged name may find a class, and then the object is
    // the caller's unless a counted pointer of this stream owns it already.
    if (velto::io::Object* object = in.read_object(); object && !in.boost_registry().find_ptr(object))
        delete object;
    std::int32_t end = 0;
    velto::io::read_pod32(in, end);
    result.clean = static_cast<bool>(in);
    result.sentinel_read = in && end == sentinel;
    return result;
}

// Runs one damaged file under both masks and checks that nothing is left behind.
void check(const std::string& bytes, bool must_fail)
{
    const int leaves = Leaf::alive, nodes = Node::alive;
    try {
        Result r = read_all(bytes, 0);
        if (must_fail) {
            EXPECT_FALSE(r.clean);
        }
        // Whatever was read can be walked and released.
        for (Node* n = r.n1.get(); n; n = n->next.get())
            if (n->leaf)
                (void)n->leaf->text.size();
    } catch (const velto::io::IOVersionException&) {
        // A damaged version word: the check throws whatever the mask.
    }
    try {
        Result r = read_all(bytes, 13);
    } catch (const velto::io::Failure&) {
    } catch (const velto::io::IOVersionException&) {
    }
    EXPECT_EQ(Leaf::alive, leaves);
    EXPECT_EQ(Node::alive, nodes);
}

}  // namespace

TEST(StreamRobustness, ValidFileReadsBackWhole)
{
    Result r = read_all(valid_file(), 0);
    EXPECT_TRUE(r.sentinel_read);
    ASSERT_TRUE(r.n1 && r.n2);
    EXPECT_EQ(r.n1->next.get(), r.n2.get());
    EXPECT_EQ(r.n1->leaf.get(), r.n2->leaf.get());
    ASSERT_TRUE(r.n2->next);
    EXPECT_EQ(r.n2->next->leaf->value, 22);
}

TEST(StreamRobustness, EveryTruncationFails)
{
    const std::string bytes = valid_file();
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        check(bytes.substr(0, length), true);
    }
}

TEST(StreamRobustness, SeededByteFlips)
{
    const std::string bytes = valid_file();
    std::mt19937 random(20261212);
    std::uniform_int_distribution<std::size_t> position(0, bytes.size() - 1);
    std::uniform_int_distribution<int> value(0, 255), flips(1, 4);
    for (int round = 0; round < 3000; ++round) {
        std::string damaged = bytes;
        const int n = flips(random);
        for (int i = 0; i < n; ++i)
            damaged[position(random)] = static_cast<char>(value(random));
        SCOPED_TRACE(round);
        check(damaged, false);
        if (HasFailure())
            break;
    }
}

// A raw block is bound to the kind of reader that first read it: a counted pointer's count block
// is never plain bytes, and plain bytes never a count block. Taking one for the other would read
// and write past the block and call its "release" through a pointer read from the file.
TEST(StreamRobustness, PlainRawBlockIsRefusedAsACountBlock)
{
    // 24 plain bytes: as a count block they would hold zero counts and null release functions.
    const std::string bytes = Bytes()
                                  .header()
                                  .ref(2)
                                  .u32(0)
                                  .counted("long")
                                  .u32(24)
                                  .raw(std::string(24, '\0'))
                                  .ref(3)
                                  .u32(0)
                                  .counted(leaf_name)
                                  .u32(12)
                                  .u32(5)
                                  .counted("leaf")
                                  .ref(2)
                                  .str();
    const int leaves = Leaf::alive;
    {
        std::stringbuf buffer(bytes, std::ios_base::in | std::ios_base::binary);
        IStream in(&buffer);
        in.read_header();
        void* plain = in.read_raw_object();
        ASSERT_NE(plain, nullptr);
        RefPtr<Leaf> leaf;
        velto::io::read_ref_ptr(in, leaf);
        EXPECT_FALSE(leaf);
        EXPECT_TRUE(in.state() & Stream::state_fail);
        EXPECT_EQ(std::string(static_cast<const char*>(plain), 24), std::string(24, '\0'));
        velto::Allocator::deallocate(plain);
    }
    EXPECT_EQ(Leaf::alive, leaves);
}

TEST(StreamRobustness, CountBlockIsRefusedAsPlainBytes)
{
    RefPtr<Leaf> leaf(new Leaf(5, "leaf"));
    MemoryFile file;
    {
        OStream out(&file.buffer);
        out.write_header();
        velto::io::write_ref_ptr(out, leaf);
    }
    // The count block's id (3, after the leaf's 2) read again by a reader of plain bytes.
    const std::string bytes = file.bytes() + Bytes().ref(3).str();
    const int leaves = Leaf::alive;
    {
        std::stringbuf buffer(bytes, std::ios_base::in | std::ios_base::binary);
        IStream in(&buffer);
        in.read_header();
        RefPtr<Leaf> read;
        velto::io::read_ref_ptr(in, read);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->value, 5);
        EXPECT_EQ(in.read_raw_object(), nullptr);
        EXPECT_TRUE(in.state() & Stream::state_fail);
    }
    EXPECT_EQ(Leaf::alive, leaves);
}
