// Damaged object streams inside an archive: every truncation and seeded byte flips of a stream
// of shared objects fail or read cleanly, never reading outside the entry or leaking an object.
#include "velto/kit/io/pak_ifstream.h"

#include "kit/pak/pak_test_folder.h"
#include "velto/io/stream_fixtures.h"

#include <gtest/gtest.h>

#include <random>

using namespace stream_fixtures;
using velto::kit::PakIFStream;

namespace {

std::string valid_stream()
{
    RefPtr<Leaf> leaf(new Leaf(3, "shared leaf"));
    RefPtr<Node> a(new Node(1)), b(new Node(2));
    a->leaf = leaf;
    a->next = b;
    a->tags = {{"k", "v"}};
    b->leaf = leaf;
    MemoryFile file;
    OStream out(&file.buffer);
    out.write_header();
    velto::io::write_ref_ptr(out, a);
    out.write_string("end");
    return file.bytes();
}

// Reads a stream out of a freshly mounted archive, with data after its entry; true when it
// reads back whole. Every object read is released with the stream.
bool read(const std::string& bytes)
{
    const int leaves = Leaf::alive, nodes = Node::alive;
    bool clean = false;
    {
        pak_test::PakFolder folder;
        EXPECT_TRUE(folder.Mount("damaged.pak", {{"s.dat", bytes}, {"after.bin", "tail"}}));
        PakIFStream in("s.dat");
        RefPtr<Node> a;
        std::string text;
        velto::io::read_ref_ptr(in, a);
        in.read_string(text);
        clean = in && text == "end";
    }
    EXPECT_EQ(Leaf::alive, leaves);
    EXPECT_EQ(Node::alive, nodes);
    return clean;
}

}  // namespace

TEST(PakIFStreamRobustness, EveryTruncationFails)
{
    const std::string bytes = valid_stream();
    EXPECT_TRUE(read(bytes));
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(read(bytes.substr(0, length)));
    }
}

TEST(PakIFStreamRobustness, SeededByteFlipsNeverCrash)
{
    const std::string bytes = valid_stream();
    std::mt19937 random(4242);
    std::uniform_int_distribution<std::size_t> position(0, bytes.size() - 1);
    std::uniform_int_distribution<int> value(0, 255);
    for (int round = 0; round < 500; ++round) {
        std::string damaged = bytes;
        for (int i = 0; i < 3; ++i)
            damaged[position(random)] = static_cast<char>(value(random));
        SCOPED_TRACE(round);
        read(damaged);
    }
}
