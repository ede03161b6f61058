// Object-stream files: opening, headers, round trips through the buffered file buffer, failures
// to open, re-opening, and a buffer whose file refuses writes.
#include "velto/io/file_stream.h"

#include "support/temp_dir.h"
#include "velto/io/stream_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace stream_fixtures;
using test_support::TempDir;
using velto::AbstractFile;
using velto::io::Failure;
using velto::io::IFStream;
using velto::io::OFStream;
using velto::io::Stream;

namespace {

// The exception mask most tests use: a stream entering any of these states throws Failure. With a
// mask of 0, failures only set the state.
constexpr std::uint32_t usual_mask = Stream::state_nobuf | Stream::state_fail | Stream::state_incomplete;

// A file in memory that accepts only `capacity` bytes in all.
class LimitedFile : public AbstractFile {
public:
    // An in-memory AbstractFile whose writes stop once position reaches capacity_, returning a
    // short count, so a buffer's flush can be made to fail. data and position are public, so tests
    // can preset the content and inspect it afterwards.
    explicit LimitedFile(std::size_t capacity) : capacity_(capacity) {}
    ~LimitedFile() override { close(); }
    std::string data;
    std::size_t position = 0;
    const velto::SystemErrorInfo& last_error() const override { return error_; }

protected:
    bool do_open(const char*, int mode) override
    {
        set_mode(mode);
        return true;
    }
    bool do_close() override { return true; }
    std::int64_t do_size() override { return static_cast<std::int64_t>(data.size()); }
    bool do_flush() override { return true; }
    std::int32_t do_read(void* buffer, std::int32_t count) override
    {
        // Returns at most what lies after position; a position past the end gives 0 rather than an
        // underflow.
        const std::size_t n = std::min<std::size_t>(count, data.size() - std::min(position, data.size()));
        std::memcpy(buffer, data.data() + position, n);
        position += n;
        return static_cast<std::int32_t>(n);
    }
    std::int32_t do_write(const void* buffer, std::int32_t count) override
    {
        // Writes only what still fits under capacity_, so capacity 10, position 8 and count 5
        // write 2 bytes. At or past the capacity it writes 0. data grows to cover the bytes
        // written, and anything before the end is overwritten in place.
        const std::size_t n = std::min<std::size_t>(count, capacity_ - std::min(capacity_, position));
        if (data.size() < position + n)
            data.resize(position + n);
        std::memcpy(data.data() + position, buffer, n);
        position += n;
        return static_cast<std::int32_t>(n);
    }
    std::int64_t do_seek(std::int64_t offset, int origin) override
    {
        // Any origin other than end or current counts from 0. A target before the start returns -1
        // and leaves position alone. Seeking past the end is allowed, and a later write fills the
        // gap with zero bytes through resize.
        const std::int64_t base = origin == end       ? static_cast<std::int64_t>(data.size())
                                  : origin == current ? static_cast<std::int64_t>(position)
                                                      : 0;
        if (base + offset < 0)
            return -1;
        position = static_cast<std::size_t>(base + offset);
        return static_cast<std::int64_t>(position);
    }

private:
    std::size_t capacity_;
    velto::SystemErrorInfo error_;
};

}  // namespace

TEST(FileStream, OutputFileStartsWithTheHeaderAndObjectsReadBack)
{
    TempDir dir;
    const std::string path = dir.file("save.dat");
    // trunc cuts this older 100-byte file, and nothing is on disk until close flushes. The same
    // node written twice comes back as one object. The 10000-character leaf crosses the file
    // buffer's boundary.
    test_support::write_file(path, std::string(100, 'x'));  // an older, longer file is replaced
    const std::string long_text(10000, 'q');                // larger than the file buffer
    {
        OFStream out;
        out.open(path.c_str(), AbstractFile::out | AbstractFile::trunc, usual_mask);
        EXPECT_EQ(test_support::read_file(path).size(), 0u);  // nothing reaches the file before a flush
        RefPtr<Node> node(new Node(5));
        node->leaf = RefPtr<Leaf>(new Leaf(6, long_text));
        velto::io::write_ref_ptr(out, node);
        velto::io::write_ref_ptr(out, node);
        out.close();
        EXPECT_TRUE(out);
    }
    const std::string bytes = test_support::read_file(path);
    // The file starts with a 21-byte header: the 17-character tag followed by four more bytes.
    EXPECT_EQ(bytes.substr(0, 21), std::string("velto::io::Stream\x02\0\0\0", 21));

    IFStream in(path.c_str(), AbstractFile::in, usual_mask);
    RefPtr<Node> a, b;
    velto::io::read_ref_ptr(in, a);
    velto::io::read_ref_ptr(in, b);
    EXPECT_EQ(in.state(), Stream::state_good);
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->leaf->text, long_text);
    // Both objects are read, and the position stands at the file's size. One more read throws
    // Failure and leaves its target at 7.
    EXPECT_EQ(in.tellg(), static_cast<Stream::pos_type>(bytes.size()));
    std::int32_t beyond = 7;
    EXPECT_THROW(velto::io::read_pod32(in, beyond), Failure);
    EXPECT_EQ(beyond, 7);
}

// Closing an output stream with no objects still writes the header. Reading it back gives a good
// stream with flag_lengths set, positioned just after the 21 header bytes.
TEST(FileStream, EmptyOutputFileIsTheHeaderAlone)
{
    TempDir dir;
    const std::string path = dir.file("empty.dat");
    {
        OFStream out;
        out.open(path.c_str(), AbstractFile::out | AbstractFile::trunc, usual_mask);
        out.close();
        EXPECT_EQ(out.state(), Stream::state_good);
    }
    EXPECT_EQ(test_support::read_file(path), std::string("velto::io::Stream\x02\0\0\0", 21));

    IFStream in(path.c_str(), AbstractFile::in, usual_mask);
    EXPECT_EQ(in.state(), Stream::state_good);
    EXPECT_EQ(in.flags(), Stream::flag_lengths);
    EXPECT_EQ(in.tellg(), static_cast<Stream::pos_type>(21));
}

// With mask 0, a missing file only sets the failed state, and later reads leave their targets
// unchanged. With the usual mask, open throws Failure, whose text gives the system's message and
// then the path in quotes and parentheses.
TEST(FileStream, MissingFileThrowsUnderTheUsualMaskAndFailsQuietlyWithout)
{
    TempDir dir;
    const std::string path = dir.file("missing.dat");
    IFStream quiet;
    quiet.open(path.c_str(), AbstractFile::in, 0);
    EXPECT_FALSE(quiet);
    std::int32_t value = 3;
    velto::io::read_pod32(quiet, value);
    EXPECT_EQ(value, 3);

    IFStream strict;
    try {
        strict.open(path.c_str(), AbstractFile::in, usual_mask);
        ADD_FAILURE() << "no throw";
    } catch (const Failure& e) {
        // The system's text for the error, then the file name.
        const std::string what = e.what();
        EXPECT_NE(what.find("No such file"), std::string::npos) << what;
        EXPECT_NE(what.find(" ('" + path + "')"), std::string::npos) << what;
    }
}

// open on a stream that is already open closes the first file and forgets the objects written to
// it. The same leaf is therefore written in full to the second file, and both files match byte for
// byte. On reading, the second file yields a separate object.
TEST(FileStream, ReopeningClosesTheFirstFileAndForgetsItsObjects)
{
    TempDir dir;
    const std::string first = dir.file("first.dat"), second = dir.file("second.dat");
    Leaf leaf(1, "one");
    OFStream out(first.c_str(), AbstractFile::out | AbstractFile::trunc, usual_mask);
    out.write_object(&leaf);
    out.open(second.c_str(), AbstractFile::out | AbstractFile::trunc, usual_mask);
    out.write_object(&leaf);  // a new file: written in full again, not as a back-reference
    out.close();
    const std::string a = test_support::read_file(first), b = test_support::read_file(second);
    EXPECT_GT(a.size(), 21u + 12u);
    EXPECT_EQ(a, b);

    IFStream in(first.c_str(), AbstractFile::in, usual_mask);
    std::unique_ptr<velto::io::Object> x(in.read_object());
    in.open(second.c_str(), AbstractFile::in, usual_mask);
    std::unique_ptr<velto::io::Object> y(in.read_object());
    ASSERT_TRUE(x && y);
    EXPECT_NE(x.get(), y.get());
}

// A file without the header is read in the older layout. The bytes are built field by field with
// Bytes, starting directly with the object.
TEST(FileStream, HeaderlessFileIsReadInTheOlderLayout)
{
    TempDir dir;
    const std::string path = dir.file("old.dat");
    test_support::write_file(path, Bytes().ref(2).counted(leaf_name).u32(9).counted("old").str());
    IFStream in(path.c_str(), AbstractFile::in, usual_mask);
    std::unique_ptr<velto::io::Object> o(in.read_object());
    ASSERT_TRUE(dynamic_cast<Leaf*>(o.get()));
    EXPECT_EQ(dynamic_cast<Leaf*>(o.get())->text, "old");
}

// A string length of 0x7FFFFFFF, with only three more bytes in the file, fails before anything is
// read. The stream gets state_fail and the string stays empty; mask 0 means no exception.
TEST(FileStream, LengthBeyondTheFileFailsBeforeReading)
{
    TempDir dir;
    const std::string path = dir.file("damaged.dat");
    test_support::write_file(path, Bytes().header().u32(0x7FFFFFFF).raw("abc").str());
    IFStream in(path.c_str(), AbstractFile::in, 0);
    std::string text;
    in.read_string(text);
    EXPECT_TRUE(in.state() & Stream::state_fail);
    EXPECT_TRUE(text.empty());
}

TEST(FileBuffer, FailedWriteStopsWritesUntilASeek)
{
    // With capacity 10, writing 5000 bytes returns a short count, and after that the buffer
    // refuses writes (0 for "b") and has nothing left to sync. A seek lifts the refusal: "bc"
    // written at 2 gives "aabcaaaaaa".
    LimitedFile file(10);
    velto::io::BasicFileBuf buffer(&file);
    ASSERT_NE(buffer.open("limited", AbstractFile::out | AbstractFile::binary), nullptr);
    const std::string block(5000, 'a');  // more than the buffer: the flush meets the limit
    EXPECT_LT(buffer.sputn(block.data(), static_cast<std::streamsize>(block.size())),
              static_cast<std::streamsize>(block.size()));
    EXPECT_EQ(buffer.sputn("b", 1), 0);
    EXPECT_EQ(buffer.pubsync(), 0);  // nothing pending any more
    EXPECT_EQ(file.data, std::string(10, 'a'));

    EXPECT_EQ(buffer.pubseekpos(2), 2);
    EXPECT_EQ(buffer.sputn("bc", 2), 2);
    EXPECT_EQ(buffer.pubsync(), 0);
    EXPECT_EQ(file.data, "aabcaaaaaa");
    EXPECT_NE(buffer.close(), nullptr);
}

TEST(FileBuffer, ReadingPositionsPutBackAndDirectionChanges)
{
    TempDir dir;
    const std::string path = dir.file("data.bin");
    std::string content(9000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i % 251);
    test_support::write_file(path, content);

    velto::io::FileBuf buffer;
    ASSERT_NE(buffer.open(path.c_str(), AbstractFile::in | AbstractFile::out | AbstractFile::binary), nullptr);
    std::string got(5000, '\0');
    ASSERT_EQ(buffer.sgetn(got.data(), 5000), 5000);
    EXPECT_EQ(got, content.substr(0, 5000));
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::cur), 5000);
    // FileBuf reads in blocks: after 5000 bytes the second block is loaded, leaving 8192 - 5000
    // bytes in it. A buffer that is reading refuses sputc, and one that is writing refuses sgetc;
    // a seek switches direction.
    EXPECT_EQ(buffer.in_avail(), std::streamsize(4096 * 2 - 5000));  // the rest of the second buffer
    EXPECT_EQ(buffer.sputc('x'), std::char_traits<char>::eof());     // no writing while reading

    // Put back across the start of a fresh get area.
    EXPECT_EQ(buffer.pubseekpos(4096), 4096);
    EXPECT_EQ(buffer.sbumpc(), static_cast<unsigned char>(content[4096]));
    EXPECT_EQ(buffer.sungetc(), static_cast<unsigned char>(content[4096]));
    EXPECT_EQ(buffer.pubseekpos(100), 100);
    EXPECT_EQ(buffer.sputbackc('Z'), 'Z');
    // A put-back char that differs from the byte at 99 is still accepted: the position steps back
    // to 99, and 'Z' is the next byte read.
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::cur), 99);
    EXPECT_EQ(buffer.sbumpc(), 'Z');
    EXPECT_EQ(buffer.sbumpc(), static_cast<unsigned char>(content[100]));

    // A seek switches to writing; the next seek makes the write visible to reading.
    EXPECT_EQ(buffer.pubseekpos(0), 0);
    EXPECT_EQ(buffer.sputn("HEAD", 4), 4);
    EXPECT_EQ(buffer.sgetc(), std::char_traits<char>::eof());  // no reading while writing
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::cur), 4);
    EXPECT_EQ(buffer.pubseekpos(0), 0);
    char head[6] = {};
    EXPECT_EQ(buffer.sgetn(head, 5), 5);
    // After seeking back, the read sees the four written bytes followed by the original byte at 4.
    EXPECT_EQ(std::string(head, 5), "HEAD" + content.substr(4, 1));
    EXPECT_EQ(buffer.pubseekoff(-10, std::ios_base::end), 8990);
    EXPECT_NE(buffer.close(), nullptr);
    EXPECT_EQ(buffer.close(), nullptr);  // not open any more
}

namespace {

// Padding, a leaf, more padding and a second leaf, written through the given buffer: with the
// padding swept across the end of the first file buffer, an object's length word lies in the
// buffer, in the file, or across both when it is patched.
void write_padded_leaves(std::streambuf* buffer, std::size_t padding, std::size_t text_size)
{
    // Header, padding, then each object. The final pubsync pushes out whatever the buffer still
    // holds, so the bytes can be compared.
    OStream out(buffer);
    out.exceptions(usual_mask);
    out.write_header();
    const std::string pad(padding, 'p');
    Leaf first(1, std::string(text_size, 'a')), second(2, "b");
    out.write_bytes(pad.data(), pad.size());
    out.write_object(&first, leaf_name);
    out.write_bytes(pad.data(), pad.size() / 2);
    out.write_object(&second, leaf_name);
    buffer->pubsync();
}

}  // namespace

// For each padding from 4000 to 4079, with a short and a long text, the bytes must all match:
// those written through a FileBuf to disk and through a BasicFileBuf on a LimitedFile must equal
// those written to memory. This holds wherever each object's length word falls against the
// buffer's end.
TEST(FileBuffer, ObjectLengthsPatchedInTheBufferOrTheFileGiveTheSeekingWritersBytes)
{
    TempDir dir;
    const std::string path = dir.file("padded.dat");
    for (std::size_t text_size : {std::size_t(3), std::size_t(6000)}) {
        for (std::size_t padding = 4000; padding < 4080; ++padding) {
            SCOPED_TRACE("padding " + std::to_string(padding) + ", text " + std::to_string(text_size));
            MemoryFile memory;
            write_padded_leaves(&memory.buffer, padding, text_size);

            velto::io::FileBuf file_buffer;
            ASSERT_NE(file_buffer.open(path.c_str(), AbstractFile::out | AbstractFile::trunc | AbstractFile::binary),
                      nullptr);
            write_padded_leaves(&file_buffer, padding, text_size);
            ASSERT_NE(file_buffer.close(), nullptr);
            EXPECT_EQ(test_support::read_file(path), memory.bytes());

            // A file object without a positioned write of its own seeks there and back.
            LimitedFile limited(1 << 20);
            velto::io::BasicFileBuf limited_buffer(&limited);
            ASSERT_NE(limited_buffer.open("limited", AbstractFile::out | AbstractFile::binary), nullptr);
            write_padded_leaves(&limited_buffer, padding, text_size);
            EXPECT_EQ(limited.data, memory.bytes());
        }
    }
}

// BasicFileBuf tracks its own position: reading 100 bytes and going back 50 gives 50, and writing
// "abc" gives 53. overwrite accepts only bytes already written since the seek: 51 lies inside,
// while two bytes at 52 reach past 53 and are refused. Writing "end" at 10000 grows the data, so
// bytes_remaining is computed from the new size: 10003 - 9998 = 5.
TEST(FileBuffer, PositionsFollowReadsWritesAndSeeksWithoutAskingTheFile)
{
    LimitedFile file(1 << 20);
    file.data = std::string(10000, 'x');
    velto::io::BasicFileBuf buffer(&file);
    ASSERT_NE(buffer.open("limited", AbstractFile::in | AbstractFile::out | AbstractFile::binary), nullptr);
    char got[100];
    ASSERT_EQ(buffer.sgetn(got, 100), 100);
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::cur), 100);
    EXPECT_EQ(buffer.bytes_remaining(), 9900);
    EXPECT_EQ(buffer.pubseekoff(-50, std::ios_base::cur), 50);
    EXPECT_EQ(buffer.sputn("abc", 3), 3);
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::cur), 53);
    EXPECT_EQ(buffer.overwrite(51, "Z", 1), true);
    EXPECT_EQ(buffer.overwrite(52, "YY", 2), false);  // beyond what was written
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::end), 10000);
    EXPECT_EQ(buffer.sputn("end", 3), 3);
    EXPECT_EQ(buffer.pubseekpos(9998), 9998);  // the size grew: the cached one is dropped
    EXPECT_EQ(buffer.bytes_remaining(), 5);
    ASSERT_EQ(buffer.sgetn(got, 5), 5);
    EXPECT_EQ(std::string(got, 5), "xxend");
    // Bytes 48 to 53 read "xxaZcx": "abc" went to 50 through 52, and the overwrite turned the b at
    // 51 into Z.
    EXPECT_EQ(file.data.substr(48, 6), "xxaZcx");
    EXPECT_NE(buffer.close(), nullptr);
}
