// Damaged demo files and damaged record streams: refused or bounded, never a crash.
#include "kit/app/app_test_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

namespace {

using app_test::TestApp;

std::string u32(std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

std::string counted(const std::string& s) { return u32(static_cast<std::uint32_t>(s.size())) + s; }

// A file with one marker, one block, one value and three bytes of records.
std::string good_file()
{
    return "velto::io::Stream" + u32(2) + u32(0x42BEEF78) + u32(3) + u32(1) + counted("1.0") + u32(1) + counted("m") +
           u32(9) + u32(1) + counted("b") + u32(2) + "xy" + u32(1) + counted("k") + counted("v") + u32(7) + u32(3) +
           std::string("\x09\x90\x04", 3);
}

class DemoRobustness : public ::testing::Test {
protected:
    DemoRobustness() { app_test::use_temporary_user_data(); }

    bool load(const std::string& bytes, std::string& message)
    {
        reader.reset(new TestApp);
        reader->mProductVersion = "1.0";
        reader->mDemoFileName = dir.file("damaged.dmo");
        test_support::write_file(reader->mDemoFileName, bytes);
        return reader->LoadDemoFile(message);
    }

    test_support::TempDir dir;
    std::unique_ptr<TestApp> reader;
};

TEST_F(DemoRobustness, EveryTruncationIsRefusedAsInvalid)
{
    const std::string file = good_file();
    std::string message;
    ASSERT_TRUE(load(file, message)) << message;
    EXPECT_EQ(reader->mDemoMarkers.size(), 1u);
    EXPECT_EQ(reader->mDemoBlocks.at("b"), (std::vector<std::uint8_t>{'x', 'y'}));
    EXPECT_EQ(reader->mDemoBuffer.ByteSize(), 3);
    // Past the header and the magic every cut gives the invalid-file message.
    for (std::size_t cut = 25; cut < file.size(); ++cut) {
        message.clear();
        EXPECT_FALSE(load(file.substr(0, cut), message)) << cut;
        EXPECT_EQ(message, "Invalid demo file.") << cut;
    }
}

TEST_F(DemoRobustness, CountsAndLengthsBeyondTheFileAreRefused)
{
    const std::string head = "velto::io::Stream" + u32(2) + u32(0x42BEEF78) + u32(3) + u32(1) + counted("1.0");
    const std::string rest = u32(0) + u32(0) + u32(0) + u32(0);
    const std::string cases[] = {
        head + u32(0x7FFFFFFF) + rest,                                   // markers
        head + u32(0xFFFFFFFE) + u32(0x7FFFFFFF) + rest,                 // markers, long form
        head + u32(0) + u32(1) + counted("b") + u32(0xFFFFFFF0) + rest,  // block bytes
        head + u32(0) + u32(1) + counted("b") + u32(0xFFFFFFFE) + u32(1u << 30) + rest,
        head + u32(0) + u32(0) + u32(0x10000000) + u32(0) + u32(0),  // values
        head + u32(0) + u32(0) + u32(0) + u32(5) + u32(0xFFFFFF00),  // record bytes
        head + u32(0) + u32(0) + u32(0) + u32(5) + u32(4) + "ab",    // record bytes
    };
    for (const std::string& file : cases) {
        std::string message;
        EXPECT_FALSE(load(file, message));
        EXPECT_EQ(message, "Invalid demo file.");
    }
    // The long form of a count is read.
    std::string message;
    EXPECT_TRUE(load(head + u32(0xFFFFFFFE) + u32(1) + counted("m") + u32(3) + rest, message)) << message;
    EXPECT_EQ(reader->mDemoMarkers, (std::vector<std::pair<std::string, int>>{{"m", 3}}));
}

// A recording ends at the count of its updates: a negative end tick comes only from damage, and
// the time from a marker to such an end overflowed 32 bits.
TEST_F(DemoRobustness, NegativeEndTickIsRefused)
{
    const std::string head = "velto::io::Stream" + u32(2) + u32(0x42BEEF78) + u32(3) + u32(1) + counted("1.0") +
                             u32(1) + counted("m") + u32(0x7FFFFFFF) + u32(0) + u32(0);
    std::string message;
    EXPECT_FALSE(load(head + u32(0x80000000u) + u32(0), message));
    EXPECT_EQ(message, "Invalid demo file.");
    EXPECT_TRUE(load(head + u32(0) + u32(0), message)) << message;
}

// The times of the marker list and the jump keys are worked out in 64 bits whatever the ticks.
TEST_F(DemoRobustness, ExtremeTicksNeitherOverflowNorWrap)
{
    TestApp app;
    app.mFrameTime = 10;
    app.mUpdateCount = 0;
    app.mDemoEndTick = std::numeric_limits<int>::min();
    app.mDemoMarkers = {{"late", std::numeric_limits<int>::max()}, {"early", 1}};
    const auto items = app.DemoMarkerListItems();
    EXPECT_EQ(items, (std::vector<std::pair<std::string, int>>{{"late (00:00:00)", std::numeric_limits<int>::max()},
                                                               {"early (00:00:00)", 1}}));
    app.DemoKeyChar(L'4');  // two minutes before the end
    EXPECT_EQ(app.mDemoJumpTarget, std::numeric_limits<int>::min());

    app.mDemoEndTick = std::numeric_limits<int>::max();
    app.mDemoMarkers = {{"first", 1}};
    EXPECT_EQ(app.DemoMarkerListItems(), (std::vector<std::pair<std::string, int>>{{"first (5965:13:56)", 1}}));
    app.DemoKeyChar(L'9');
    EXPECT_EQ(app.mDemoJumpTarget, std::numeric_limits<int>::max() - 500);
}

// Consumers bound what a damaged record stream asks of them.
TEST_F(DemoRobustness, ReplayedPayloadsAreBounded)
{
    TestApp app;
    app.mRegKey = "Maker\\Game";
    app.mPlayingDemo = true;
    Kit::Buffer& b = app.mDemoBuffer;
    // A registry read claiming 1000 bytes, holding 6.
    b.WriteBits(0, 4);
    b.WriteBits(0, 1);
    b.WriteBits(11, 5);
    b.WriteBits(1, 1);
    b.WriteInt32(4);
    b.WriteInt32(1000);
    b.WriteBytes("abcdef", 6);
    BYTE data[4 + 4] = {0, 0, 0, 0, 0x55, 0x55, 0x55, 0x55};
    int type = 0, length = 4;
    EXPECT_TRUE(app.ReadRegistryValue("X", &type, data, &length, HKEY_CURRENT_USER));
    EXPECT_EQ(length, 4);
    EXPECT_EQ(std::memcmp(data, "abcd\x55\x55\x55\x55", 8), 0);
    EXPECT_TRUE(b.IsReadAtEnd());

    // Synchronised bytes claiming more than is left.
    b.Clear();
    b.WriteBits(0, 4);
    b.WriteBits(0, 1);
    b.WriteBits(15, 5);
    b.WriteInt32(0x7FFFFFFF);
    b.WriteBytes("zz", 2);
    app.mDemoNeedsHeader = true;
    app.mDemoTick = app.mUpdateCount;
    Kit::Buffer bytes;
    app.SyncDemoBytes(bytes);
    EXPECT_LE(bytes.ByteSize(), 2);
}

TEST_F(DemoRobustness, SeededByteFlipsAreReadOrRefused)
{
    const std::string file = good_file();
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        std::string damaged = file;
        for (int flips = 1 + round % 4; flips > 0; --flips)
            damaged[21 + random() % (damaged.size() - 21)] = static_cast<char>(random());
        std::string message;
        if (load(damaged, message)) {
            EXPECT_LE(reader->mDemoBuffer.ByteSize(), static_cast<int>(damaged.size()));
        } else {
            EXPECT_FALSE(message.empty());
        }
    }
}

TEST_F(DemoRobustness, RandomRecordStreamsPlayWithoutHarm)
{
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        TestApp app;
        app.mPlayingDemo = true;
        std::vector<std::uint8_t> bytes(1 + random() % 64);
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        app.mDemoBuffer.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
        for (int i = 0; i < 200 && app.mPlayingDemo && !app.mShutdown; ++i) {
            app.PlayDemoCommands();
            app.DoUpdateFrames();
        }
    }
}

}  // namespace
