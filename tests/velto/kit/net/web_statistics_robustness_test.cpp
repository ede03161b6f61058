// Damaged state files: the client keeps what it could read, makes a new user id and writes the
// file anew; counts beyond the file's size are refused before anything is read.
#include "velto/kit/net/web_statistics.h"

#include "support/temp_dir.h"
#include "velto/io/stream.h"
#include "velto/kit/net/web_statistics_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <sstream>

namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using ws_test::Bytes;
using ws_test::make_client;
using ws_test::ManualTicks;

// A stream header, then the items.
Bytes file()
{
    Bytes bytes;
    bytes.header();
    return bytes;
}

std::string good_file()
{
    Bytes b = file();
    b.u32(0).u32(1).str("queued").u32(0).str("0123456789abcdef");
    b.i64(16);
    b.u32(5);
    return b.data;
}

TEST(WebStatisticsState, ReadsTheLongCountForm)
{
    TempDir dir;
    Bytes b = file();
    b.u32(0).u32(0xFFFFFFFE).u32(2).str("a").str("b").u32(0).str("0123456789abcdef");
    b.i64(0);
    b.u32(1);
    write_file(dir.file("ws.dat"), b.data);
    ManualTicks ticks;
    auto client = make_client(ticks);
    client->start(dir.file("ws.dat"));
    EXPECT_EQ(client->user_id(), "0123456789abcdef");
    const auto queued = client->queued_events();
    ASSERT_GE(queued.size(), 2u);
    EXPECT_EQ(queued[0], "a");
    EXPECT_EQ(queued[1], "b");
}

TEST(WebStatisticsState, DamagedFilesKeepWhatWasReadAndGetANewIdAndAFreshFileBesideThemSetAside)
{
    const std::string good = good_file();
    Bytes newer = file();
    newer.u32(1).u32(0).u32(0).str("0123456789abcdef");
    Bytes huge_count = file();
    huge_count.u32(0).u32(0x7FFFFFFF).str("x");
    Bytes huge_string = file();
    huge_string.u32(0).u32(1).u32(0x7FFFFFF0);
    // Whole records whose id is not one the client makes: posted as it stands it would be garbage.
    Bytes short_id = file();
    short_id.u32(0).u32(1).str("queued").u32(0).str("0123cdef").i64(16).u32(5);
    Bytes binary_id = file();
    binary_id.u32(0).u32(1).str("queued").u32(0).str(std::string("0123cdef\xcc\x10\0\0\0\0\0\0", 16)).i64(16).u32(5);
    const struct {
        const char* name;
        std::string bytes;
        std::size_t kept;  // queued events read before the fault
    } cases[] = {
        {"truncated in the session", good.substr(0, good.size() - 2), 1},
        {"truncated in the queue", good.substr(0, 30), 0},
        {"newer version", newer.data, 0},
        {"count beyond the file", huge_count.data, 0},
        {"string beyond the file", huge_string.data, 0},
        {"id too short", short_id.data, 1},
        {"id not hexadecimal", binary_id.data, 1},
        {"empty", "", 0},
        {"no header", "garbage", 0},
        // Read as the older layout without a header, it would give an empty queue and no id.
        {"zero-filled", std::string(good.size(), '\0'), 0},
        {"without its header", good.substr(21), 0},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.file("ws.dat");
        write_file(path, c.bytes);
        ManualTicks ticks;
        auto client = make_client(ticks);
        client->start(path);
        EXPECT_NE(client->user_id(), "0123456789abcdef") << c.name;
        EXPECT_EQ(client->user_id().size(), 16u) << c.name;
        // What was read, then "#start" and the hardware event.
        EXPECT_EQ(client->queued_events().size(), c.kept + 2) << c.name;
        // The file read is kept beside the fresh one.
        EXPECT_EQ(read_file(path + ".bad"), c.bytes) << c.name;
        client->finish();
        auto again = make_client(ticks);
        again->start(path);
        EXPECT_EQ(again->user_id(), client->user_id()) << c.name;
    }
    TempDir dir;
    write_file(dir.file("ws.dat"), good);
    ManualTicks ticks;
    auto client = make_client(ticks);
    client->start(dir.file("ws.dat"));
    EXPECT_EQ(client->user_id(), "0123456789abcdef");
    EXPECT_EQ(client->session(), 6);
    EXPECT_EQ(client->total_time(), 16);
}

// A state file far beyond a full queue (3 GB here, sparse, whose two million empty events the
// counts would allow) is damage: set aside unread, with a new id and a fresh file.
TEST(WebStatisticsState, AFileOfGigabytesIsSetAsideUnread)
{
    TempDir dir;
    const std::string path = dir.file("ws.dat");
    Bytes b = file();
    b.u32(0).u32(2000000);
    const std::uint64_t size = std::uint64_t(3) << 30;
    test_support::write_sparse_file(path, size, b.data);
    ManualTicks ticks;
    auto client = make_client(ticks);
    const std::int64_t before = test_support::bytes_read_by_process();
    client->start(path);
    if (before >= 0) {
        EXPECT_LT(test_support::bytes_read_by_process() - before, 1 << 20);
    }
    EXPECT_EQ(client->user_id().size(), 16u);
    EXPECT_EQ(client->queued_events().size(), 2u);  // "#start" and the hardware event
    EXPECT_EQ(std::filesystem::file_size(path + ".bad"), size);
    client->finish();
    EXPECT_LT(std::filesystem::file_size(path), 4096u);
}

TEST(WebStatisticsState, UnwritableFolderIsNoFault)
{
    TempDir dir;
    write_file(dir.file("blocker"), "a file where a folder should be");
    ManualTicks ticks;
    auto client = make_client(ticks);
    client->start(dir.file("blocker/ws.dat"));
    client->finish();
    EXPECT_EQ(client->queued_events().size(), 3u);
    EXPECT_EQ(read_file(dir.file("blocker")), "a file where a folder should be");
}

// Counters at their type's limit, as a damaged disk may leave them, stay there rather than wrap.
TEST(WebStatisticsState, CountersReadAtTheirLimitStayThere)
{
    constexpr std::int32_t most_int = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t most_long = std::numeric_limits<std::int64_t>::max();
    TempDir dir;
    Bytes b = file();
    b.u32(0).u32(0).u32(0).str("0123456789abcdef").i64(most_long).u32(most_int);
    write_file(dir.file("ws.dat"), b.data);
    ManualTicks ticks;
    auto client = make_client(ticks);
    client->start(dir.file("ws.dat"));
    EXPECT_EQ(client->session(), most_int);

    Bytes ingame;
    ingame.u32(0).u32(most_int).i64(most_long);
    std::stringbuf saved(ingame.data);
    velto::io::IStream in(&saved);
    client->load_ingame_data(in);
    client->new_game();
    ticks.advance_ms(2000);
    client->update();
    EXPECT_EQ(client->total_time(), most_long);
    std::stringbuf again;
    velto::io::OStream out(&again);
    client->save_ingame_data(out);
    Bytes expected;
    expected.u32(0).u32(most_int).i64(2);  // a new game starts its time afresh
    EXPECT_EQ(again.str(), expected.data);
}

}  // namespace
