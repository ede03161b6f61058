// Whole saved files within the bounds of their kind: a file larger than any the game writes is
// damaged before anything past its header is read, whatever its strings claim, and a string longer
// than the kind's bound fails the read; a file at the bound reads. Saving is never an exception.
#include "petalines/io/stream_file.h"

#include "platform/saved_files.h"
#include "support/temp_dir.h"
#include "velto/io/stream_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace velto::petalines;
using stream_fixtures::Bytes;
namespace fs = std::filesystem;

constexpr SavedFileBounds bounds{4096, 100};

// A record of one string, padded with zeros to the file size.
std::string record(const std::string& text, std::uint64_t file_size)
{
    std::string bytes = Bytes().header().counted(text).str();
    bytes.resize(static_cast<std::size_t>(file_size), '\0');
    return bytes;
}

StreamFileRead read_text(const std::string& path, std::string& text)
{
    return read_stream_file(path, bounds, [&](velto::io::IStream& in) { in.read_string(text); });
}

TEST(StreamFile, FilesAndStringsAreReadUpToTheirBoundsOnly)
{
    test_support::TempDir dir;
    const std::string path = dir.file("record.dat");
    const struct {
        const char* what;
        std::string bytes;
        StreamFileRead result;
    } cases[] = {
        {"at both bounds", record(std::string(100, 'a'), 4096), StreamFileRead::read},
        {"a byte beyond the file bound", record("a", 4097), StreamFileRead::damaged},
        {"a string a byte beyond its bound", record(std::string(101, 'a'), 4096), StreamFileRead::damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::write_file(path, c.bytes);
        std::string text;
        EXPECT_EQ(read_text(path, text), c.result);
        if (c.result == StreamFileRead::read) {
            EXPECT_EQ(text, c.bytes.substr(25, text.size()));
        }
    }
}

// The file's size is asked of the open file: one of gigabytes, sparse here, whose string claims
// them all, is not read.
TEST(StreamFile, AFileOfGigabytesIsDamagedUnread)
{
    test_support::TempDir dir;
    const std::string path = dir.file("record.dat");
    const std::uint64_t size = std::uint64_t(3) << 30;
    test_support::write_sparse_file(path, size, Bytes().header().u32(static_cast<std::uint32_t>(size - 25)).str());
    const std::int64_t before = test_support::bytes_read_by_process();
    bool read = false;
    EXPECT_EQ(read_stream_file(path, bounds, [&](velto::io::IStream&) { read = true; }), StreamFileRead::damaged);
    if (before >= 0) {
        EXPECT_LT(test_support::bytes_read_by_process() - before, 64 << 10);
    }
    EXPECT_FALSE(read);
}

// A writer that runs out of memory (or throws anything else) leaves the old file and is recorded
// as a file that could not be saved, for the player to be told; the game goes on.
TEST(StreamFile, AWriterThatThrowsLeavesTheOldFileAndIsTold)
{
    test_support::TempDir dir;
    const std::string path = dir.file("record.dat");
    test_support::write_file(path, "old");
    platform::start_saved_file_record();
    EXPECT_FALSE(write_stream_file(path, [](velto::io::OStream& out) {
        out.write_string("half");
        throw std::bad_alloc();
    }));
    EXPECT_FALSE(write_stream_file(path, [](velto::io::OStream&) { throw std::runtime_error("disk"); }));
    EXPECT_EQ(test_support::read_file(path), "old");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
    ASSERT_EQ(told.unwritten.size(), 1u);
    EXPECT_EQ(told.unwritten[0].file, path);
}

}  // namespace
