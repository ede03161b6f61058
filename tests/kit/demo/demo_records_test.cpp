// The demo's record stream bit by bit, and the demo file byte by byte.
#include "kit/app/app_test_fixture.h"
#include "kit/demo/detail/demo_record_count.h"
#include "platform/win32/windows/messages.h"
#include "support/planted_links.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using app_test::TestApp;

// The buffer's bits in the order written ("0"/"1", least significant bit of each byte first).
std::string bits_of(const Kit::Buffer& b)
{
    std::string out;
    for (int i = 0; i < b.mWriteBitPos; ++i)
        out += (b.mData[static_cast<size_t>(i / 8)] >> (i % 8)) & 1 ? '1' : '0';
    return out;
}

class DemoRecords : public ::testing::Test {
protected:
    DemoRecords()
    {
        app_test::use_temporary_user_data();
        app.mRecordingDemo = true;
    }
    // A test's demo folder went with the test: the application saves nothing into it at its end.
    ~DemoRecords() override { app.mRecordingDemo = false; }

    void record(UINT msg, WPARAM wparam, int x = 0, int y = 0)
    {
        app.RecordDeferredMessage(Kit::DeferredMessage{app.mHWnd, msg, wparam, MAKELPARAM(x, y)});
    }

    TestApp app;
};

// Fields below are written least significant bit first: tick delta (4), short flag (1), code
// (1 or 5), payload.
TEST_F(DemoRecords, InputMessagesAsBits)
{
    struct Case {
        const char* what;
        UINT msg;
        WPARAM wparam;
        int x, y;
        const char* bits;
    };
    const Case cases[] = {
        // dx 5 and dy -3 in 6 signed bits each.
        {"small move", WM_MOUSEMOVE, 0, 5, -3,
         "0000"
         "1"
         "0"
         "101000"
         "101111"},
        {"no move", WM_MOUSEMOVE, 0, 0, 0, ""},
        {"move of 31", WM_MOUSEMOVE, 0, 31, 0,
         "0000"
         "1"
         "0"
         "111110"
         "000000"},
        // 32 pixels are beyond the relative range: x 32, y 0 in 12 bits each.
        {"move of 32", WM_MOUSEMOVE, 0, 32, 0,
         "0000"
         "0"
         "00000"
         "000001000000"
         "000000000000"},
        {"left down", WM_LBUTTONDOWN, 0, 0, 0,
         "0000"
         "1"
         "1"
         "1"
         "100"},
        {"left up", WM_LBUTTONUP, 0, 0, 0,
         "0000"
         "1"
         "1"
         "0"
         "100"},
        {"left double", WM_LBUTTONDBLCLK, 0, 0, 0,
         "0000"
         "1"
         "1"
         "1"
         "010"},
        {"right down", WM_RBUTTONDOWN, 0, 0, 0,
         "0000"
         "1"
         "1"
         "1"
         "111"},
        {"right double", WM_RBUTTONDBLCLK, 0, 0, 0,
         "0000"
         "1"
         "1"
         "1"
         "011"},
        {"middle up", WM_MBUTTONUP, 0, 0, 0,
         "0000"
         "1"
         "1"
         "0"
         "110"},
        {"key down A", WM_KEYDOWN, 'A', 0, 0,
         "0000"
         "0"
         "11000"
         "10000010"},
        {"sys key down F10", WM_SYSKEYDOWN, 0x79, 0, 0,
         "0000"
         "0"
         "11000"
         "10011110"},
        {"key up A", WM_KEYUP, 'A', 0, 0,
         "0000"
         "0"
         "00100"
         "10000010"},
        {"char U+263A", WM_CHAR, 0x263A, 0, 0,
         "0000"
         "0"
         "10100"
         "1"
         "0101110001100100"},
        // Two notches down: -2 in 8 signed bits.
        {"wheel", WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint16_t>(-240)) << 16, 0, 0,
         "0000"
         "0"
         "01001"
         "01111111"},
        {"close", WM_CLOSE, 0, 0, 0,
         "0000"
         "0"
         "01100"},
        {"activate", WM_ACTIVATEAPP, 1, 0, 0,
         "0000"
         "0"
         "10000"
         "1"},
        {"minimised", WM_SIZE, SIZE_MINIMIZED, 0, 0,
         "0000"
         "0"
         "01000"
         "10000000"},
        {"hover", WM_MOUSEHOVER, 0, 3, 1,
         "0000"
         "0"
         "10101"
         "110000000000"
         "100000000000"},
        {"left window", WM_MOUSELEAVE, 0, 0, 0,
         "0000"
         "0"
         "01101"},
    };
    for (const Case& c : cases) {
        app.mDemoBuffer.Clear();
        app.mDemoMouseX = app.mDemoMouseY = 0;
        record(c.msg, c.wparam, c.x, c.y);
        EXPECT_EQ(bits_of(app.mDemoBuffer), c.bits) << c.what;
    }
}

TEST_F(DemoRecords, AFarClickIsAnAbsoluteMoveThenAButtonAndTheMousePositionFollows)
{
    app.mDemoMouseX = 10;
    app.mDemoMouseY = 10;
    record(WM_LBUTTONDOWN, 0, 50, 10);
    EXPECT_EQ(bits_of(app.mDemoBuffer), "0000"
                                        "0"
                                        "00000"
                                        "010011000000"
                                        "010100000000"
                                        "0000"
                                        "1"
                                        "1"
                                        "1"
                                        "100");
    EXPECT_EQ(app.mDemoMouseX, 50);
    // Nothing is written in loading mode or after shut-down began.
    app.mDemoBuffer.Clear();
    app.mDemoLoadingMode = true;
    record(WM_KEYDOWN, 'A');
    app.mDemoLoadingMode = false;
    app.mShutdown = true;
    record(WM_KEYDOWN, 'A');
    EXPECT_EQ(bits_of(app.mDemoBuffer), "");
}

TEST_F(DemoRecords, UpdatesTicksAndFillers)
{
    // Three updates in a row: three 10-bit update records with the deltas 0, 1, 1.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(app.DoUpdateFrames());
    EXPECT_EQ(bits_of(app.mDemoBuffer), "0000"
                                        "0"
                                        "10010"
                                        "1000"
                                        "0"
                                        "10010"
                                        "1000"
                                        "0"
                                        "10010");

    // 40 updates after the last record: two fillers of 15, then the record with delta 10.
    app.mDemoBuffer.Clear();
    app.mDemoTick = 0;
    app.mUpdateCount = 40;
    app.RecordDemoCommand(false, 9);
    EXPECT_EQ(bits_of(app.mDemoBuffer), "1111"
                                        "0"
                                        "11111"
                                        "1111"
                                        "0"
                                        "11111"
                                        "0101"
                                        "0"
                                        "10010");
    EXPECT_EQ(app.mDemoTick, 40);

    // Exactly 15 later needs no filler.
    app.mDemoBuffer.Clear();
    app.mUpdateCount = 55;
    app.RecordDemoCommand(false, 9);
    EXPECT_EQ(bits_of(app.mDemoBuffer), "1111"
                                        "0"
                                        "10010");
}

TEST_F(DemoRecords, StepTimeAndDisplayModeRecords)
{
    app.mIsVariableStep = true;
    app.mRefreshRate = 100;
    app.mLastTimeCheck = app.clock->now;
    app.clock->now += 12;
    app.mUpdateFTimeAcc = 0.0;
    app.ProcessUnfixed(false);
    // Step time 12 as a long, then the update.
    EXPECT_EQ(bits_of(app.mDemoBuffer), "0000"
                                        "0"
                                        "11101"
                                        "00110000"
                                        "00000000"
                                        "00000000"
                                        "00000000"
                                        "0000"
                                        "0"
                                        "10010");

    app.mDemoBuffer.Clear();
    app.mDemoTick = app.mUpdateCount;
    app.mIsWindowed = true;
    app.mRefreshRate = 60;
    app.mGameWidth = 800;
    app.mGameHeight = 600;
    app.mWidth = 1024;
    app.mHeight = 768;
    app.mGameOffsetX = 112;
    app.mGameOffsetY = 84;
    app.mCentered = true;
    app.RecordDemoDisplayMode();
    const std::vector<std::uint8_t> payload = {1, 60, 0x20, 3, 0,   0, 0x58, 2, 0,  0, 0, 4, 0, 0,
                                               0, 3,  0,    0, 112, 0, 0,    0, 84, 0, 0, 0, 1};
    // Header: delta 0, long, code 20; then the payload from bit 10 on.
    EXPECT_EQ(bits_of(app.mDemoBuffer).substr(0, 10), "0000"
                                                      "0"
                                                      "00101");
    Kit::Buffer& b = app.mDemoBuffer;
    b.mReadBitPos = 10;
    std::vector<std::uint8_t> read(payload.size());
    b.ReadBytes(read.data(), static_cast<int>(read.size()));
    EXPECT_EQ(read, payload);
    EXPECT_TRUE(b.IsReadAtEnd());
}

// The whole file of a small recording, byte by byte.
TEST_F(DemoRecords, DemoFileBytes)
{
    test_support::TempDir dir;
    app.mDemoFileName = dir.file("small.dmo");
    app.mRandSeed = 1;
    app.mProductVersion = "1.2";
    app.mDemoMarkers = {{"a", 5}};
    app.mDemoBlocks = {{"k", {1, 2}}};
    app.mDemoValues = {{"y", "2"}, {"x", "1"}};
    app.RecordDemoCommand(false, 9);  // update at tick 0
    app.mUpdateCount = 2;
    app.RecordDemoCommand(false, 3);  // key 'A' at tick 2
    app.mDemoBuffer.WriteBits('A', 8);
    app.mUpdateCount = 3;
    app.SaveDemoFile();

    std::string expected = "velto::io::Stream";
    const unsigned char rest[] = {
        2,    0,    0,    0,                                                      // stream flags
        0x78, 0xEF, 0xBE, 0x42,                                                   // magic
        3,    0,    0,    0,                                                      // version
        1,    0,    0,    0,                                                      // seed
        3,    0,    0,    0,    '1',  '.',  '2',                                  // product version
        1,    0,    0,    0,    1,    0,    0,    0,    'a', 5, 0, 0, 0,          // markers
        1,    0,    0,    0,    1,    0,    0,    0,    'k', 2, 0, 0, 0, 1,   2,  // byte blocks
        2,    0,    0,    0,    1,    0,    0,    0,    'x', 1, 0, 0, 0, '1', 1,
        0,    0,    0,    'y',  1,    0,    0,    0,    '2',  // values, by key
        3,    0,    0,    0,                                  // end tick
        4,    0,    0,    0,    0x20, 0x89, 0x11, 0x04,       // the records
    };
    expected.append(reinterpret_cast<const char*>(rest), sizeof rest);
    EXPECT_EQ(test_support::read_file(app.mDemoFileName), expected);

    // Saving again keeps the older file as "prev_" + its name.
    app.mUpdateCount = 4;
    app.SaveDemoFile();
    EXPECT_EQ(test_support::read_file(dir.file("prev_small.dmo")), expected);

    // The file reads back whole.
    TestApp reader;
    reader.mProductVersion = "1.2";
    reader.mDemoFileName = app.mDemoFileName;
    std::string message;
    ASSERT_TRUE(reader.LoadDemoFile(message)) << message;
    EXPECT_EQ(reader.mDemoMarkers, app.mDemoMarkers);
    EXPECT_EQ(reader.mDemoBlocks, app.mDemoBlocks);
    EXPECT_EQ(reader.mDemoValues, app.mDemoValues);
    EXPECT_EQ(reader.mDemoEndTick, 4);
    EXPECT_EQ(reader.mDemoBuffer.mData, app.mDemoBuffer.mData);
    EXPECT_EQ(reader.mDemoBuffer.mReadBitPos, 0);
}

TEST_F(DemoRecords, RefusedFiles)
{
    test_support::TempDir dir;
    auto file = [&](std::uint32_t magic, std::uint32_t version, const std::string& product) {
        std::string bytes = "velto::io::Stream";
        auto u32 = [&](std::uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
        u32(2);
        u32(magic);
        u32(version);
        u32(1);
        u32(static_cast<std::uint32_t>(product.size()));
        bytes += product;
        for (int i = 0; i < 5; ++i)
            u32(0);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;  // none: no file
        std::string message;
    };
    const std::string missing = dir.file("missing.dmo");
    const Case cases[] = {
        {"missing.dmo", "", "Demo file not found: " + missing},
        {"magic.dmo", file(0x42BEEF77, 3, "1.0"), "Invalid demo file."},
        {"short.dmo", std::string("velto::io::Stream\2\0\0\0\x78\xEF", 23), "Invalid demo file."},
        {"version.dmo", file(0x42BEEF78, 2, "1.0"), "Invalid demo file version."},
        {"other.dmo", file(0x42BEEF78, 3, "0.9 beta"), "This demo file appears to be for '0.9 beta'"},
        {"good.dmo", file(0x42BEEF78, 3, "1.0"), ""},
    };
    for (const Case& c : cases) {
        TestApp reader;
        reader.mProductVersion = "1.0";
        reader.mDemoFileName = dir.file(c.name);
        if (!c.bytes.empty())
            test_support::write_file(reader.mDemoFileName, c.bytes);
        std::string message;
        EXPECT_EQ(reader.LoadDemoFile(message), c.message.empty()) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
    }
}

}  // namespace

// The demo is written beside its file and renamed into place: a save that cannot be finished
// leaves the older demo where it was, and nothing half-written.
TEST_F(DemoRecords, ADemoThatCannotBeWrittenLeavesTheOlderOneInPlace)
{
    test_support::TempDir dir;
    app.mDemoFileName = dir.file("run.dmo");
    app.RecordDemoCommand(false, 9);
    app.mUpdateCount = 1;
    app.SaveDemoFile();
    const std::string older = test_support::read_file(app.mDemoFileName);
    ASSERT_FALSE(older.empty());

    // A folder where the new demo would be written.
    std::filesystem::create_directories(app.mDemoFileName + ".new");
    app.mUpdateCount = 7;
    app.SaveDemoFile();
    EXPECT_EQ(test_support::read_file(app.mDemoFileName), older);
    EXPECT_FALSE(std::filesystem::exists(dir.file("prev_run.dmo")));
    std::filesystem::remove(app.mDemoFileName + ".new");

    app.SaveDemoFile();
    EXPECT_EQ(test_support::read_file(dir.file("prev_run.dmo")), older);
    EXPECT_NE(test_support::read_file(app.mDemoFileName), older);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_TRUE(entry.path().filename() == "run.dmo" || entry.path().filename() == "prev_run.dmo") << entry.path();
}

// A run killed while writing its demo leaves "<demo>.new" behind, and a link may stand there or
// at the older demo's name: the demo is made anew, and nothing is written through a link.
TEST_F(DemoRecords, TheDemoIsMadeAnewWhateverStandsAtItsNames)
{
    for (const test_support::LinkKind kind : test_support::PlantedLinks::kinds()) {
        SCOPED_TRACE(test_support::link_kind_name(kind));
        test_support::TempDir dir;
        test_support::PlantedLinks links(dir.file("victims"));
        app.mDemoFileName = dir.file("run.dmo");
        links.plant(app.mDemoFileName + ".new", kind);
        links.plant(dir.file("prev_run.dmo"), kind);
        app.RecordDemoCommand(false, 9);
        app.mUpdateCount = 1;
        app.SaveDemoFile();
        links.plant(app.mDemoFileName + ".new", kind);
        app.SaveDemoFile();

        EXPECT_TRUE(links.untouched());
        for (const char* name : {"run.dmo", "prev_run.dmo"})
            EXPECT_FALSE(std::filesystem::is_symlink(dir.file(name))) << name;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(app.mDemoFileName + ".new")));
        TestApp reader;
        reader.mProductVersion = app.mProductVersion;
        reader.mDemoFileName = app.mDemoFileName;
        std::string message;
        EXPECT_TRUE(reader.LoadDemoFile(message)) << message;
    }
}

// The records a stream holds, counted past each record's payload: a registry read carries its
// value, a synchronised block and a transfer their bytes, which a replay that skipped the record
// would read as records of their own.
TEST_F(DemoRecords, TheRecordsOfAStreamAreCountedPastTheirPayloads)
{
    Kit::Buffer& b = app.mDemoBuffer;
    app.RecordDemoDisplayMode();
    record(WM_MOUSEMOVE, 0, 5, -3);
    record(WM_MOUSEMOVE, 0, 300, 200);
    record(WM_CHAR, L'\u0416');
    app.RecordDemoCommand(false, 11);  // a registry read of 6 bytes, all of them zero
    b.WriteBits(1, 1);
    b.WriteInt32(3);
    b.WriteInt32(6);
    b.WriteBytes("\0\0\0\0\0\0", 6);
    app.RecordDemoTransferStatus(4, 0, std::string(40, '\0'));
    Kit::Buffer block;
    block.WriteBytes(std::string(30, '\0').data(), 30);
    app.SyncDemoBytes(block);
    app.mUpdateCount = 40;  // two fillers and an update
    app.RecordDemoCommand(false, 9);
    const int whole = 10;
    EXPECT_EQ(Kit::CountDemoRecords(b), whole);

    // The zero bytes of the payloads alone read as updates: many more records.
    Kit::Buffer payloads;
    payloads.WriteBytes(std::string(76, '\0').data(), 76);
    EXPECT_GT(Kit::CountDemoRecords(payloads), whole);
    // A payload cut short ends the count before its record.
    Kit::Buffer cut;
    cut.SetData(b.Data(), b.ByteSize() - 20);
    cut.mDataBitSize = (b.ByteSize() - 20) * 8;
    EXPECT_EQ(Kit::CountDemoRecords(cut), 6);
}

// A replay that read past its demo's records (payloads taken for records) does not report a
// record number the demo never had.
TEST_F(DemoRecords, AReplayThatLostItsPlaceSaysSoAtItsEnd)
{
    app.mRecordingDemo = false;
    Kit::Buffer& b = app.mDemoBuffer;
    for (int i = 0; i < 3; ++i) {
        b.WriteBits(1, 4);
        b.WriteBits(0, 1);
        b.WriteBits(9, 5);  // an update
    }
    b.mReadBitPos = b.mDataBitSize;
    app.mDemoNeedsHeader = true;
    app.mUpdateCount = 90;
    struct Case {
        int read;
        std::string line;
    };
    const Case cases[] = {
        {3, "Demo replay ended at update 90 after record 3, the last"},
        {7, "Demo replay ended at update 90 having lost its place: it read 7 records of a demo that holds 3"},
    };
    for (const Case& c : cases) {
        DefaultLogCapture log;
        app.mDemoRecordCount = c.read;
        app.LogDemoReplayEnd();
        EXPECT_NE(log.text().find(c.line), std::string::npos) << log.text();
        EXPECT_EQ(log.text().find("after record 7"), std::string::npos) << log.text();
    }
}
