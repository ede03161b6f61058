// Object streams on bad paths: unknown classes, loaders that read too little or too much,
// damaged factory references and lengths, headerless detection, state bits and the exception mask.
#include "velto/io/stream_fixtures.h"
#include "velto/io/stream_registry.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace stream_fixtures;
using velto::io::Failure;
using velto::io::Registry1;
using velto::io::Stream;

namespace {

// One first-occurrence record under any class name, Registry2 form.
std::string record(std::uint32_t id, const std::string& class_name, const std::string& data)
{
    // Ref id, then factory id 0, which announces a class name, then the counted name, a data
    // length word and the data.
    return Bytes().ref(id).u32(0).counted(class_name).u32(static_cast<std::uint32_t>(data.size())).raw(data);
}

// Reads a Leaf's value only, or one word more than a Leaf has.
struct ShortLoader : Leaf {
    // Reads the value word and leaves the rest of the record, the counted string, unread.
    void load(IStream& in) override { velto::io::read_pod32(in, value); }
};
struct LongLoader : Leaf {
    // Reads a whole Leaf and then one word past the record's end.
    void load(IStream& in) override
    {
        Leaf::load(in);
        std::int32_t extra = 0;
        velto::io::read_pod32(in, extra);
    }
};
struct ThrowingLoader : Leaf {
    void load(IStream&) override { throw std::runtime_error("load failed"); }
};
struct ThrowingSaver : Leaf {
    void save(OStream&) const override { throw std::runtime_error("save failed"); }
};
// Registered under the names the records below carry, so read_object can build these types from
// those names.
const velto::Factory<ShortLoader> short_factory{"class velto::test::ShortLoader"};
const velto::Factory<LongLoader> long_factory{"class velto::test::LongLoader"};
const velto::Factory<ThrowingLoader> throwing_factory{"class velto::test::ThrowingLoader"};

}  // namespace

TEST(StreamErrors, UnknownClassIsSkippedByItsLength)
{
    // The trailing 42 sits right after the unknown record, so reading it back shows the reader
    // jumped exactly the data length.
    const std::string bytes = Bytes().header().raw(record(2, "class velto::test::Unknown", leaf_data(1, "zz"))).u32(42);
    LogCapture log;
    Reader r(bytes);
    EXPECT_EQ(r.in.read_object(), nullptr);
    // Skipping marks the stream incomplete rather than failed, so the following read still
    // proceeds.
    EXPECT_EQ(r.in.state(), Stream::state_incomplete);
    std::int32_t next = 0;
    velto::io::read_pod32(r.in, next);
    EXPECT_EQ(next, 42);
    EXPECT_TRUE(log.contains("[velto.io] warning: `class velto::test::Unknown' factory not found."));
    EXPECT_TRUE(log.contains("[velto.io] warning: Object skipped."));

    // The usual mask has the incomplete bit: the skip throws.
    Reader strict(bytes, 13);
    EXPECT_THROW(strict.in.read_object(), Failure);
}

// Each first-seen name takes the next factory id, the unknown one included: it gets id 1 and
// leaf_name gets id 2, so the later record by id 1 is skipped and the one by id 2 builds a Leaf.
TEST(StreamErrors, UnknownClassIdTakenSoLaterReferencesByIdAreSkippedQuietly)
{
    const std::string data = leaf_data(1, "a");
    const std::string bytes = Bytes()
                                  .header()
                                  .raw(record(2, "class velto::test::Unknown", data))
                                  .ref(3)
                                  .u32(1)  // factory id 1: the unknown name again
                                  .u32(static_cast<std::uint32_t>(data.size()))
                                  .raw(data)
                                  .raw(record(4, leaf_name, data))  // known: factory id 2
                                  .ref(5)
                                  .u32(2)
                                  .u32(static_cast<std::uint32_t>(data.size()))
                                  .raw(data);
    LogCapture log;
    Reader r(bytes);
    EXPECT_EQ(r.in.read_object(), nullptr);
    EXPECT_EQ(r.in.read_object(), nullptr);
    std::unique_ptr<velto::io::Object> a(r.in.read_object()), b(r.in.read_object());
    EXPECT_TRUE(dynamic_cast<Leaf*>(a.get()));
    EXPECT_TRUE(dynamic_cast<Leaf*>(b.get()));
    const std::string text = log.text();
    const std::string missing = "factory not found.";
    // The first and last positions of the warning coincide, so a second warning for the repeated
    // id 1 would fail here.
    EXPECT_EQ(text.find(missing), text.rfind(missing)) << text;  // logged once only
    // The two skips leave the incomplete bit, and the two good reads after them do not clear it.
    EXPECT_EQ(r.in.state(), Stream::state_incomplete);
}

TEST(StreamErrors, HintIsUsedForUnknownNamesWithoutALogLine)
{
    const std::string bytes = Bytes().header().raw(record(2, "class velto::test::Unknown", leaf_data(8, "h")));
    LogCapture log;
    Reader r(bytes, 13);
    // The hint factory builds the object when the stored name has no registered factory;
    // const_cast because read_object takes a non-const factory pointer.
    std::unique_ptr<velto::io::Object> o(r.in.read_object(const_cast<velto::Factory<Leaf>*>(&leaf_factory)));
    ASSERT_TRUE(dynamic_cast<Leaf*>(o.get()));
    EXPECT_EQ(dynamic_cast<Leaf*>(o.get())->value, 8);
    EXPECT_FALSE(log.contains("factory not found"));
}

TEST(StreamErrors, WithoutDataLengthsAnUnknownClassCannotBeSkipped)
{
    MemoryFile file;
    OStream out(&file.buffer);
    // Flags 0 drop the data length word from each record, and Registry1 writes the older record
    // layout.
    out.set_flags(0);
    out.set_registry(new Registry1(), true);
    Leaf a(1, "q");
    // Written under a name no factory carries, so the reader meets an unknown class with no length
    // to jump by.
    out.write_object(&a, "class velto::test::Unknown");
    LogCapture log;
    Reader r(file.bytes());
    EXPECT_EQ(r.in.read_object(), nullptr);
    EXPECT_TRUE(log.contains("[velto.io] error: Failed to skip object."));
    // Unlike a skip, this leaves the fail bit set.
    EXPECT_TRUE(r.in.state() & Stream::state_fail);
}

TEST(StreamErrors, LoaderReadingTooLittleOrTooMuchIsReported)
{
    struct Case {
        const char* class_name;
        const char* message;
        std::int64_t position_shift;  // where the reader stands against the record's end
    } cases[] = {
        {"class velto::test::ShortLoader", "Object: class velto::test::ShortLoader - loaded less than must", -5},
        {"class velto::test::LongLoader", "Object: class velto::test::LongLoader - loaded more than must", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.class_name);
        const std::string head = Bytes().header().raw(record(2, c.class_name, leaf_data(3, "x")));
        // The word 77 after the record gives a loader that reads too much something to read
        // instead of the end of the buffer.
        const std::string bytes = head + Bytes().u32(77).str();
        LogCapture log;
        Reader r(bytes);
        std::unique_ptr<velto::io::Object> o(r.in.read_object());
        ASSERT_NE(o, nullptr);  // the object still comes back
        EXPECT_TRUE(log.contains("] error: " + std::string(c.message))) << log.text();
        // Either mismatch fails the stream the same way, with nobuf together with fail.
        EXPECT_EQ(r.in.state(), Stream::state_nobuf | Stream::state_fail);
        // The reader stays where the loader stopped: for ShortLoader the counted string x, a
        // four-byte length plus one byte, is left, giving minus 5; LongLoader took the 77 word,
        // giving plus 4.
        EXPECT_EQ(r.buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in),
                  static_cast<std::streamoff>(head.size()) + c.position_shift);
    }
}

TEST(StreamErrors, LoadThatThrowsDestroysTheObjectAndForgetsItsId)
{
    const std::string bytes = Bytes().header().raw(record(2, "class velto::test::ThrowingLoader", leaf_data(0, "")));
    Reader r(bytes);
    const int before = Leaf::alive;
    // The loader's exception passes out of read_object unchanged.
    EXPECT_THROW(r.in.read_object(), std::runtime_error);
    // The count is back where it was, so the object built for the record was destroyed when its
    // load threw.
    EXPECT_EQ(Leaf::alive, before);
}

TEST(StreamErrors, SaveThatThrowsBreaksTheStream)
{
    MemoryFile file;
    OStream out(&file.buffer);
    out.write_header();
    ThrowingSaver s;
    // The saver's exception escapes write_object and leaves the stream with nobuf and fail set.
    EXPECT_THROW(out.write_object(&s, leaf_name), std::runtime_error);
    EXPECT_EQ(out.state(), Stream::state_nobuf | Stream::state_fail);
}

TEST(StreamErrors, HeaderDetection)
{
    // A header is this 17-character name followed by a four-byte flags word, 21 bytes in all.
    const std::string name = "velto::io::Stream";
    struct Case {
        const char* what;
        std::string bytes;
        bool header;
        bool throws_mask13;  // the header check ends in a short read, which the usual mask throws
    } cases[] = {
        {"empty", "", false, false},
        {"3 bytes", "vel", false, false},
        {"other start", "abcdefghijklmnopqrstu", false, false},
        {"4 name bytes", "velt", false, true},
        {"10 name bytes", name.substr(0, 10), false, false},
        {"name differs late", "velto::io::StreaM" + Bytes().u32(2).str(), false, false},
        {"name, short flags", name + "\x02\x00", false, true},
        {"name and flags", name + Bytes().u32(2).str(), true, false},
        {"flag 1 dropped", name + Bytes().u32(3).str(), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reader r(c.bytes);
        EXPECT_EQ(r.in.state(), Stream::state_good);  // nothing left over from the check
        if (c.header) {
            EXPECT_EQ(r.in.registry(), nullptr);
            // Both flags words written here, 2 and 3, read back as flag_lengths alone.
            EXPECT_EQ(r.in.flags(), Stream::flag_lengths);
        } else {
            // Without a header the stream takes the older layout: a Registry1 registry and no
            // flags.
            EXPECT_NE(dynamic_cast<Registry1*>(r.in.registry()), nullptr);
            EXPECT_EQ(r.in.flags(), 0u);
            EXPECT_EQ(r.in.tellg(), 0);  // read again from the first byte
        }
        // A fresh buffer per case, so the strict check starts again from the first byte.
        std::stringbuf buffer(c.bytes, std::ios_base::in);
        IStream strict(&buffer);
        strict.exceptions(13);
        if (c.throws_mask13)
            EXPECT_THROW(strict.read_header(), Failure);
        else
            EXPECT_NO_THROW(strict.read_header());
    }
}

TEST(StreamErrors, FactoryNameLengthLimits)
{
    struct Case {
        std::uint32_t length;
        bool accepted;
    } cases[] = {{4096, true}, {4097, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string bytes =
            Bytes().header().ref(2).u32(0).u32(c.length).raw(std::string(c.length, 'n')).u32(0).str();
        LogCapture log;
        Reader r(bytes);
        EXPECT_EQ(r.in.read_object(), nullptr);
        const std::string invalid = "Invalid factory name length (" + std::to_string(c.length) + ").";
        if (c.accepted) {
            EXPECT_FALSE(log.contains(invalid));
            EXPECT_EQ(r.in.state(), Stream::state_incomplete);  // an unknown class, skipped
        } else {
            EXPECT_TRUE(log.contains("[velto.io] error: " + invalid));
            // A refused length fails the stream rather than being skipped.
            EXPECT_TRUE(r.in.state() & Stream::state_fail);
            Reader strict(bytes, 13);
            try {
                strict.in.read_object();
                ADD_FAILURE() << "no throw";
            } catch (const Failure& e) {
                // rfind at position 0 matches only a prefix: the exception text starts with the
                // logged message.
                EXPECT_EQ(std::string(e.what()).rfind(invalid, 0), 0u) << e.what();
            }
        }
    }
}

TEST(StreamErrors, FactoryIdOutOfRange)
{
    // One name read so far; id 2 is one too many. Id 0 would announce a name.
    const std::string data = leaf_data(1, "a");
    const std::string bytes = Bytes()
                                  .header()
                                  .raw(record(2, leaf_name, data))
                                  .ref(3)
                                  .u32(2)
                                  .u32(static_cast<std::uint32_t>(data.size()))
                                  .raw(data);
    LogCapture log;
    Reader r(bytes);
    // The first record registers leaf_name as the only factory, with id 1.
    std::unique_ptr<velto::io::Object> first(r.in.read_object());
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(r.in.read_object(), nullptr);
    EXPECT_TRUE(log.contains(
        "[velto.io] error: Invalid factory id (2) while loading object. There are 1 factories loaded at the time."));
    EXPECT_TRUE(r.in.state() & Stream::state_fail);
}

TEST(StreamErrors, KnownNameIdsOfAHeaderlessStreamOutOfRange)
{
    // The older layout: a zero word, then the id of a name read before. None was read, so no id
    // names one, id 0 included.
    for (std::uint32_t id : {0u, 1u}) {
        SCOPED_TRACE(id);
        LogCapture log;
        // With no header bytes the reader takes the older layout: ref 2, a zero word, the factory
        // id under test and a zero word.
        Reader r(Bytes().ref(2).u32(0).u32(id).u32(0));
        ASSERT_NE(dynamic_cast<Registry1*>(r.in.registry()), nullptr);
        EXPECT_EQ(r.in.read_object(), nullptr);
        EXPECT_TRUE(log.contains("[velto.io] error: Invalid factory id (" + std::to_string(id) +
                                 ") while loading object. There are 0 factories loaded at the time."))
            << log.text();
        EXPECT_TRUE(r.in.state() & Stream::state_fail);
    }
}

TEST(StreamErrors, FactoryErrorsDescribeThemselvesWithinTheBuffer)
{
    // describe writes the text into the given buffer and returns how many characters it wrote.
    const velto::io::InvalidFactoryNameLengthError length(4097);
    velto::io::InvalidFactoryIdError id(-2, 1);
    const std::string id_text =
        "Invalid factory id (-2) while loading object. There are 1 factories loaded at this time.";
    velto::io::InvalidFactoryIdError named(2, 0);
    named.set_name("save.dat");
    const struct Case {
        const velto::ErrorInfo& info;
        std::size_t size;
        std::string expected;
    } cases[] = {
        {length, 64, "Invalid factory name length (4097)."},
        {id, 128, id_text},
        {id, 11, id_text.substr(0, 10)},
        {named, 128,
         "Invalid factory id (2) while loading object. There are 0 factories loaded at this time. "
         "('save.dat')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        char buffer[128];
        // The buffer is filled with x first, so building a string from it checks that describe
        // writes its terminator.
        std::memset(buffer, 'x', sizeof buffer);
        // A size of 11 leaves room for 10 characters and the terminator, so only the first 10 of
        // the id text come back; a set name is appended in brackets and quotes.
        EXPECT_EQ(c.info.describe(buffer, c.size), c.expected.size());
        EXPECT_EQ(std::string(buffer), c.expected);
    }
}

TEST(StreamErrors, ShortReadSetsEofAndFailAndLeavesTheTarget)
{
    std::stringbuf buffer(std::string("\x01\x02", 2), std::ios_base::in);
    IStream in(&buffer);
    std::int32_t value = 1234;
    // Two bytes for a four-byte read: the stream gets both eof and fail.
    velto::io::read_pod32(in, value);
    EXPECT_EQ(in.state(), Stream::state_eof | Stream::state_fail);
    EXPECT_FALSE(in);

    std::stringbuf again("abcd", std::ios_base::in);
    IStream strict(&again);
    strict.exceptions(Stream::state_fail);
    strict.setstate(Stream::state_incomplete);  // does not stop reading
    velto::io::read_pod32(strict, value);
    // The incomplete bit let the read through, and the bytes land in memory order.
    EXPECT_EQ(std::memcmp(&value, "abcd", 4), 0);
    try {
        // The buffer is now empty, so this short read sets fail, which the mask turns into
        // Failure.
        velto::io::read_pod32(strict, value);
        ADD_FAILURE() << "no throw";
    } catch (const Failure& e) {
        // Named after the buffer's type when the buffer is not a file.
        EXPECT_EQ(std::string(e.what()).rfind("i/o error ('std::", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("basic_stringbuf"), std::string::npos) << e.what();
    }
}

TEST(StreamErrors, NoBufferFailsEveryOperation)
{
    // Default-constructed streams have no buffer: each read or write sets nobuf and fail, and a
    // position query returns invalid_pos.
    OStream out;
    out.write_string("x");
    EXPECT_EQ(out.state(), Stream::state_nobuf | Stream::state_fail);
    EXPECT_EQ(out.tellp(), Stream::invalid_pos);
    IStream in;
    std::string s;
    in.read_string(s);
    EXPECT_EQ(in.state(), Stream::state_nobuf | Stream::state_fail);
    // The mask is cleared first; then asking for an exception on a bit that is already set throws
    // at once.
    in.exceptions(0);
    EXPECT_THROW(in.exceptions(Stream::state_nobuf), Failure);
}

TEST(StreamErrors, LengthsBeyondTheDataLeftFailBeforeAllocating)
{
    // Each case gives a length or count larger than the bytes that follow, such as a string length
    // of 0x7FFFFFFF before three bytes, or a map count of 0x10000000 before one word.
    struct Case {
        const char* what;
        std::string bytes;  // after the header
        std::function<void(IStream&)> read;
    } cases[] = {
        {"string", Bytes().u32(0x7FFFFFFF).raw("abc"),
         [](IStream& in) {
             std::string s;
             in.read_string(s);
             EXPECT_TRUE(s.empty());
         }},
        {"string map", Bytes().u32(0x10000000).u32(0),
         [](IStream& in) {
             std::map<std::string, std::string> m;
             in.read_string_map(m);
             EXPECT_TRUE(m.empty());
         }},
        {"object data", Bytes().ref(2).u32(0).counted(leaf_name).u32(0x7FFFFFF0).raw("abcd"),
         [](IStream& in) { EXPECT_EQ(in.read_object(), nullptr); }},
        {"unknown object data", Bytes().ref(2).u32(0).counted("class velto::test::Unknown").u32(1000).raw("abcd"),
         [](IStream& in) { EXPECT_EQ(in.read_object(), nullptr); }},
        {"raw block", Bytes().ref(2).u32(0).counted("long").u32(0xFFFFFFF0).raw("abcd"),
         [](IStream& in) { EXPECT_EQ(in.read_raw_object(), nullptr); }},
        {"count block larger than a count",
         Bytes()
             .ref(2)
             .u32(0)
             .counted(leaf_name)
             .u32(10)
             .raw(leaf_data(1, "ab"))
             .ref(3)
             .u32(0)
             .counted("long")
             .u32(8)
             .u32(0)
             .u32(0),
         [](IStream& in) {
             // This case pairs a 10-byte Leaf record with a block named long whose stated length
             // is 8; the read leaves the pointer empty.
             RefPtr<Leaf> p;
             velto::io::read_ref_ptr(in, p);
             EXPECT_FALSE(p);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        Reader r(Bytes().header().raw(c.bytes));
        c.read(r.in);
        // Every case fails the stream and logs an error line.
        EXPECT_TRUE(r.in.state() & Stream::state_fail);
        EXPECT_TRUE(log.contains("[velto.io] error: ")) << log.text();
    }
}

// A reader's bound on strings holds even where the bytes are there: a longer length fails the
// stream with nothing taken for it (the read position stays after the length word), and so does
// one in a map; a string at the bound reads whole.
TEST(StreamErrors, StringsBeyondTheReadersBoundFailThoughTheBytesAreThere)
{
    const std::string text(64, 'x');
    // 63 is one short of the 64-byte text and fails; 64 reads it whole.
    for (const std::uint32_t bound : {63u, 64u}) {
        SCOPED_TRACE(bound);
        LogCapture log;
        Reader r(Bytes().header().counted(text).u32(0).str());
        r.in.set_max_string_length(bound);
        std::string s = "before";
        r.in.read_string(s);
        if (bound >= text.size()) {
            EXPECT_EQ(s, text);
            EXPECT_EQ(r.in.state(), Stream::state_good);
            continue;
        }
        EXPECT_EQ(s, "");
        EXPECT_TRUE(r.in.state() & Stream::state_fail);
        EXPECT_EQ(r.in.tellg(), Stream::invalid_pos);  // a failed stream tells no position
        r.in.clear(Stream::state_good);
        // Once cleared, the position is 25: the 21-byte header (17 name bytes and the flags word)
        // plus the 4-byte length word, with none of the string taken.
        EXPECT_EQ(r.in.tellg(), Stream::pos_type(21 + 4));
        EXPECT_TRUE(log.contains("String length (64) exceeds the bound of 63 bytes.")) << log.text();
    }
    // One pair whose 64-byte value is over the bound of 8: the map stays empty and the stream
    // fails.
    Reader map(Bytes().header().u32(1).counted("key").counted(text).str());
    map.in.set_max_string_length(8);
    std::map<std::string, std::string> m;
    map.in.read_string_map(m);
    EXPECT_TRUE(m.empty());
    EXPECT_TRUE(map.in.state() & Stream::state_fail);
}

TEST(StreamErrors, ReferenceToAValueOfAnotherKindIsRefused)
{
    // A raw block's id reused for an object record: reading it as an object would call into bytes.
    const std::string bytes = Bytes().header().ref(2).u32(0).counted("long").u32(4).u32(7).ref(2).str();
    // Block id 2 is a long block holding the word 7; the last ref names id 2 again where an object
    // is expected.
    Reader r(bytes);
    void* block = r.in.read_raw_object();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(r.in.read_object(), nullptr);
    EXPECT_TRUE(r.in.state() & Stream::state_fail);
    // The raw block belongs to the caller and is given back through velto::Allocator.
    velto::Allocator::deallocate(block);
}

TEST(StreamErrors, EmptyClassNameCannotBeWritten)
{
    Leaf a;
    MemoryFile file;
    OStream out(&file.buffer);
    try {
        // Under the default registry an empty name throws velto::Exception with this message.
        out.write_object(&a, "");
        ADD_FAILURE() << "no throw";
    } catch (const velto::Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid attempt to store empty factory name.");
    }
    OStream legacy(&file.buffer);
    // With Registry1 the same empty name throws Failure instead.
    legacy.set_registry(new Registry1(), true);
    EXPECT_THROW(legacy.write_object(&a, ""), Failure);
}

TEST(StreamErrors, UnregisteredClassCannotBeWrittenByItsOwnName)
{
    struct Unregistered : Leaf {};
    Unregistered u;
    MemoryFile file;
    OStream out(&file.buffer);
    try {
        // No class name is given and Unregistered has no factory, so the write throws FactoryExc
        // naming the type in a message that starts with Factory<.
        out.write_object(&u);
        ADD_FAILURE() << "no throw";
    } catch (const velto::FactoryExc& e) {
        EXPECT_NE(std::string(e.what()).find("Unregistered"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).rfind("Factory<", 0), 0u);
    }
}
