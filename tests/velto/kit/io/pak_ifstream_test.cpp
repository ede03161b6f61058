// Object streams read through the archive layer: out of a mounted archive, from the disk, and in
// the older layout; the stream buffer's all-or-nothing reads and its positions.
#include "velto/kit/io/pak_ifstream.h"

#include "kit/pak/pak_test_folder.h"
#include "velto/io/stream_fixtures.h"

#include <gtest/gtest.h>

using namespace stream_fixtures;
using velto::io::Stream;
using velto::kit::PakIFStream;
using velto::kit::PakIFStreamBuf;

namespace {

// A stream of a number, a text and two nodes sharing one leaf.
std::string saved_stream()
{
    // Both nodes point at one leaf, so the stream must carry it once and the reader must rebuild
    // one shared object rather than two copies; expect_saved_stream checks this by comparing the
    // two leaf pointers.
    RefPtr<Leaf> leaf(new Leaf(7, "leaf text"));
    RefPtr<Node> first(new Node(1)), second(new Node(2));
    first->leaf = leaf;
    first->next = second;
    second->leaf = leaf;
    MemoryFile file;
    OStream out(&file.buffer);
    // The header comes first; StreamWithoutHeaderIsReadFromItsFirstByte shows that a stream
    // without one is still read, from byte zero and with the lengths flag cleared.
    out.write_header();
    velto::io::write_pod32(out, std::int32_t(-42));
    out.write_string("saved");
    velto::io::write_ref_ptr(out, first);
    EXPECT_TRUE(out);
    return file.bytes();
}

// Reads the items back in the order saved_stream wrote them: the number, the text, then the node
// graph. One check of the stream after all three reads is enough, because any failed read leaves
// the stream false.
void expect_saved_stream(PakIFStream& in)
{
    ASSERT_TRUE(in.is_open());
    std::int32_t number = 0;
    std::string text;
    RefPtr<Node> first;
    velto::io::read_pod32(in, number);
    in.read_string(text);
    velto::io::read_ref_ptr(in, first);
    ASSERT_TRUE(in);
    EXPECT_EQ(number, -42);
    EXPECT_EQ(text, "saved");
    ASSERT_TRUE(first && first->next && first->leaf);
    EXPECT_EQ(first->leaf.get(), first->next->leaf.get());
    EXPECT_EQ(first->leaf->text, "leaf text");
}

// Runs inside a fresh folder with its own archive layer published.
class PakIFStreamTest : public ::testing::Test {
protected:
    void mount(const std::vector<pak_test::Entry>& entries) { ASSERT_TRUE(folder_.Mount("test.pak", entries)); }

    pak_test::PakFolder folder_;
};

TEST_F(PakIFStreamTest, ReadsObjectsOutOfAnArchiveAndFromTheDisk)
{
    // The entry is stored lower-case with a backslash but opened as "Data/State.dat", so the
    // lookup has to ignore both case and separator.
    mount({{"data\\state.dat", saved_stream()}});
    // This file is not in the archive, so it can only be found on the disk.
    test_support::write_file("disk.dat", saved_stream());

    PakIFStream archived("Data/State.dat");
    expect_saved_stream(archived);
    PakIFStream on_disk("disk.dat");
    expect_saved_stream(on_disk);
}

TEST_F(PakIFStreamTest, MissingFileStaysClosedUntilAReadFails)
{
    mount({});
    PakIFStream in("nowhere.dat");
    // A missing file leaves the stream closed but still in the good state; the failure shows only
    // when the first read is attempted.
    EXPECT_FALSE(in.is_open());
    EXPECT_EQ(in.state(), Stream::state_good);
    std::int32_t value = 5;
    velto::io::read_pod32(in, value);
    EXPECT_FALSE(in);

    // The same object opens a file that exists afresh.
    test_support::write_file("later.dat", saved_stream());
    // Reopening the same object must also clear the failed state left by the earlier read, or
    // expect_saved_stream's state check would fail.
    in.open("later.dat");
    expect_saved_stream(in);
    in.close();
    EXPECT_FALSE(in.is_open());
}

TEST_F(PakIFStreamTest, StreamWithoutHeaderIsReadFromItsFirstByte)
{
    // Bytes() is called without .header(), so the two 32-bit values and the counted text start at
    // byte zero.
    mount({{"old.dat", Bytes().u32(11).u32(22).counted("abc")}});
    PakIFStream in("old.dat");
    std::int32_t a = 0, b = 0;
    std::string text;
    velto::io::read_pod32(in, a);
    velto::io::read_pod32(in, b);
    in.read_string(text);
    ASSERT_TRUE(in);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 22);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(in.flags() & Stream::flag_lengths, 0u);
}

TEST_F(PakIFStreamTest, LengthBeyondTheEntryFailsTheStream)
{
    // The length prefix claims about two gigabytes while only three bytes follow in the entry; the
    // read must fail the stream instead of reading past the entry.
    mount({{"bad.dat", Bytes().header().u32(0x7FFFFFF0).raw("abc")}});
    PakIFStream in("bad.dat");
    std::string text = "kept";
    in.read_string(text);
    EXPECT_FALSE(in);
}

TEST_F(PakIFStreamTest, BufferReadsAllOrNothingAndReportsPositions)
{
    mount({{"five.bin", "12345"}});
    PakIFStreamBuf buffer;
    ASSERT_TRUE(buffer.open("five.bin"));
    // Seeking zero from the end returns the entry's size, 5; seeking back to position 0 rewinds
    // before the reads.
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::end), 5);
    EXPECT_EQ(buffer.pubseekpos(0), 0);
    EXPECT_EQ(buffer.bytes_remaining(), 5);

    char bytes[8] = {};
    EXPECT_EQ(buffer.sgetn(bytes, 8), 0);  // 8 asked, 5 left: nothing, and the 5 are gone
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::cur), 5);
    EXPECT_EQ(buffer.sgetn(bytes, 1), 0);
    EXPECT_EQ(buffer.sgetc(), std::char_traits<char>::eof());

    // Seeking to 1 and reading 3 bytes gives "234" and leaves the position at 4, with 1 byte
    // remaining.
    EXPECT_EQ(buffer.pubseekoff(1, std::ios_base::beg), 1);
    EXPECT_EQ(buffer.sgetn(bytes, 3), 3);
    EXPECT_EQ(std::string(bytes, 3), "234");
    EXPECT_EQ(buffer.bytes_remaining(), 1);
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::cur), 4);

    buffer.close();
    EXPECT_FALSE(buffer.is_open());
    EXPECT_EQ(buffer.sgetn(bytes, 1), 0);
    // After close, a position query returns -1, the usual stream-buffer failure position.
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::cur), -1);
    EXPECT_FALSE(buffer.open("missing.bin"));
}

}  // namespace
