// Versioned blocks: the version word and the refusal of newer versions.
#include "velto/io/io_block.h"

#include <gtest/gtest.h>

#include <sstream>

using velto::io::IStream;
using velto::io::OStream;

namespace {

// Writes the stored word into a fresh buffer and reads it back through a second stream over that
// same buffer, so each call checks one write and read pair against the given maximum and block
// name.
std::int32_t read_version(std::int32_t stored, const char* block, std::int32_t max)
{
    // Opened for both directions: the writer appends the four bytes, and the reader then starts at
    // the front and sees them.
    std::stringbuf buffer(std::ios_base::in | std::ios_base::out);
    OStream out(&buffer);
    velto::io::write_io_block_version(out, stored);
    IStream in(&buffer);
    return velto::io::read_io_block_version(in, block, max);
}

}  // namespace

TEST(IoBlock, VersionIsASigned32BitWord)
{
    std::stringbuf buffer(std::ios_base::in | std::ios_base::out);
    OStream out(&buffer);
    velto::io::write_io_block_version(out, -2);
    // Little-endian two's complement: -2 is 0xFFFFFFFE, written low byte first as FE FF FF FF.
    EXPECT_EQ(buffer.str(), std::string("\xFE\xFF\xFF\xFF", 4));
}

TEST(IoBlock, OlderAndCurrentVersionsAreHandedToTheCaller)
{
    // A stored version at or below the maximum comes back as it was, zero and negative values
    // included.
    EXPECT_EQ(read_version(2, "grm_version", 2), 2);
    EXPECT_EQ(read_version(0, "grm_version", 2), 0);
    EXPECT_EQ(read_version(-5, "grm_version", 2), -5);
}

TEST(IoBlock, NewerVersionThrowsWithTheBlockName)
{
    struct Case {
        std::int32_t stored, max;
        const char* block;
        const char* message;
    } cases[] = {
        {7, 2, "grm_version",
         "Attempt to load a newer version (7) of io-block grm_version. The maximum supported loadable version: 2"},
        {3, 2, "ws_ingame_data",
         "Attempt to load a newer version (3) of io-block ws_ingame_data. The maximum supported loadable version: 2"},
    };
    for (const auto& c : cases) {
        try {
            read_version(c.stored, c.block, c.max);
            ADD_FAILURE() << "no throw for " << c.block;
        } catch (const velto::io::IOVersionException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(IoBlock, UnreadableVersionFollowsTheStreamState)
{
    // One byte only, too short for the four-byte word: the read yields 0 and fails the stream, and
    // with fail in the exception mask the same read throws Failure.
    std::stringbuf buffer(std::string("\x01", 1), std::ios_base::in);
    IStream in(&buffer);
    EXPECT_EQ(velto::io::read_io_block_version(in, "grm_group", 1), 0);
    EXPECT_FALSE(in);
    IStream strict(&buffer);
    strict.exceptions(velto::io::Stream::state_fail);
    EXPECT_THROW(velto::io::read_io_block_version(strict, "grm_group", 1), velto::io::Failure);
}
