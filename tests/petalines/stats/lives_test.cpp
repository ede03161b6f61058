// Lives: the start count from the levels document, with and without it, and the 8-byte record.
#include "petalines/stats/lives.h"

#include "petalines/board/board_records.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace velto::petalines;
struct LivesDocument : ::testing::Test {
    test_support::TempDir folder;
    // Names a file the tests never write, so Lives falls back to its start count of one.
    std::string missing = folder.file("missing.xml");
    std::string write(const std::string& text)
    {
        const std::string file = folder.file("levels.xml");
        test_support::write_file(file, text);
        return file;
    }
};

TEST_F(LivesDocument, StartCountPerModeAndTheFallbacks)
{
    // The at_start element holds one attribute per mode, read as that mode's start count.
    const std::string document = write(R"(<root><lives><at_start adventure="3" survival="1"/></lives></root>)");
    EXPECT_EQ(Lives("adventure", document).count(), 3);
    EXPECT_EQ(Lives("survival", document).count(), 1);
    EXPECT_EQ(Lives("puzzle", document).count(), 0) << "a document without the key gives no life";
    EXPECT_EQ(Lives("adventure", missing).count(), 1) << "no document gives one life";
}

TEST_F(LivesDocument, NonNumericCountIsAnError)
{
    const std::string document = write(R"(<root><lives><at_start adventure="many"/></lives></root>)");
    // The constructor itself throws when the attribute is not a number.
    EXPECT_THROW(Lives("adventure", document), std::domain_error);
}

TEST_F(LivesDocument, GainLoseAndTheRecord)
{
    Lives lives("adventure", missing);
    lives.add_life();
    lives.add_life();
    lives.lose_life();
    // From the one life of the missing document, two gains and one loss leave 2.
    EXPECT_EQ(lives.count(), 2);
    const std::string bytes = board_records::bytes_of([&](velto::io::OStream& out) { write_lives(out, lives); });
    board_records::Bytes expected;
    // Eight bytes: a leading zero field, then the count.
    EXPECT_EQ(bytes, expected.i32(0).i32(2).str());
    Lives read("adventure", missing);
    board_records::Reader reader(bytes);
    // Reading into a fresh Lives that holds one life replaces its count with the recorded 2.
    read_lives(reader.in, read);
    EXPECT_EQ(read.count(), 2);
}

}  // namespace
