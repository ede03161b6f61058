/*
 * Tests the File class against a temporary folder: which open modes succeed and what writing "XY"
 * over "abcd" leaves behind, and how text-mode reads turn CR LF into LF and stop at Ctrl-Z while
 * binary reads keep every byte. It also covers seeking, attaching to another File's handle, the
 * whole-file helpers and wide/UTF-8 conversion. The Files fixture writes a line to the default
 * message log in SetUp, so default_log can read that log's file back. Tests use this to check
 * which opens and failures are logged, and with what text.
 */
#include "velto/files/file.h"

#include "support/temp_dir.h"
#include "velto/log/log.h"
#include "velto/log_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

using test_support::write_file;
using velto::AbstractFile;
using velto::File;
using velto_test::slurp;

// Short local names for the mode bits, so the mode table below reads as combinations such as in |
// out | trunc.
constexpr int in = AbstractFile::in, out = AbstractFile::out, ate = AbstractFile::ate, app = AbstractFile::app,
              trunc = AbstractFile::trunc, binary = AbstractFile::binary;

// Appends each piece until read returns 0 or less. chunk is the count asked for per call and must
// not exceed 256, the buffer size. A small chunk splits the data at awkward places, such as
// between a CR and its LF.
std::string read_all(File& f, std::int32_t chunk = 64)
{
    std::string text;
    char buffer[256];
    std::int32_t n;
    while ((n = f.read(buffer, chunk)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// The whole content of the default message log's file, or slurp("") when the log reports no file
// name.
std::string default_log() { return slurp(velto::message_log.file_name() ? velto::message_log.file_name() : ""); }

class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Bind the default log, so its file can be read back.
        velto::log_line(velto::message_log, "file test") << std::endl;
    }
    test_support::TempDir dir;
};

TEST_F(Files, ModeTable)
{
    // One row per mode. It records whether the file holds "abcd" before opening, whether open must
    // succeed, and what the file holds after writing "XY" and closing.
    struct Case {
        int mode;
        bool exists_before;
        bool opens;
        const char* after_writing_xy;  // file contents after writing "XY"; null: not written
    };
    // Plain out keeps the rest of the file, so "XY" over "abcd" leaves "XYcd". app and ate write
    // at the end, giving "abcdXY", and trunc empties the file first. Refused modes: trunc without
    // out, app without out, app together with trunc, and 0.
    const Case cases[] = {
        {in, true, true, nullptr},
        {in, false, false, nullptr},
        {out, true, true, "XYcd"},
        {out, false, true, "XY"},
        {out | app, true, true, "abcdXY"},
        {out | trunc, true, true, "XY"},
        {in | out, true, true, "XYcd"},
        {in | out, false, true, "XY"},
        {in | out | trunc, true, true, "XY"},
        {out | ate, true, true, "abcdXY"},
        {out | binary, true, true, "XYcd"},
        {in | trunc, true, false, nullptr},
        {trunc, true, false, nullptr},
        {app, true, false, nullptr},
        {in | app, true, false, nullptr},
        {out | app | trunc, true, false, nullptr},
        {0, true, false, nullptr},
    };
    int index = 0;
    for (const Case& c : cases) {
        // A fresh name per row (mode0.txt, mode1.txt, ...), so no row sees a file left by an
        // earlier one.
        std::string path = dir.file("mode" + std::to_string(index++) + ".txt");
        if (c.exists_before)
            write_file(path, "abcd");
        File f;
        // The mode is streamed into the message because the loop index is not printed, so it is
        // the only way to tell which row failed.
        EXPECT_EQ(f.open(path.c_str(), c.mode), c.opens) << "mode " << c.mode;
        EXPECT_EQ(f.is_open(), c.opens);
        if (!c.opens) {
            // A refused open leaves mode() at 0, not at the mode that was asked for.
            EXPECT_EQ(f.mode(), 0);
            continue;
        }
        // After a successful open, mode() reports exactly the bits passed, binary included.
        EXPECT_EQ(f.mode(), c.mode);
        if (c.after_writing_xy) {
            EXPECT_EQ(f.write("XY", 2), 2);
            // The file is closed before slurp reads it back, so the check sees the finished file.
            EXPECT_TRUE(f.close());
            EXPECT_EQ(slurp(path), c.after_writing_xy) << "mode " << c.mode;
        }
    }
}

// A refused mode combination fails before anything is logged, so the file's name must not appear
// in the log.
TEST_F(Files, UnsupportedModesFailWithoutAnEntry)
{
    std::string path = dir.file("quiet-refusal.txt");
    write_file(path, "x");
    File f;
    EXPECT_FALSE(f.open(path.c_str(), in | trunc));
    EXPECT_FALSE(f.open(path.c_str(), trunc));
    EXPECT_EQ(default_log().find("quiet-refusal"), std::string::npos);
}

// Opening a missing file for reading keeps ENOENT in last_error and logs a warning ending with the
// system's text for that code. A missing folder when opening for writing is logged as an error
// instead.
TEST_F(Files, MissingFileForReadingIsAWarningWithTheSystemText)
{
    std::string path = dir.file("absent.dat");
    File f;
    EXPECT_FALSE(f.open(path.c_str(), in));
    EXPECT_EQ(f.last_error().code(), ENOENT);
    EXPECT_NE(default_log().find("[velto.io] warning: '" + path +
                                 "' open failed: " + platform::system_error_text(ENOENT) + "\n"),
              std::string::npos)
        << default_log();

    std::string folder_missing = dir.file("no/such/folder/x.dat");
    EXPECT_FALSE(f.open(folder_missing.c_str(), out));
    EXPECT_NE(default_log().find("[velto.io] error: '" + folder_missing + "' open failed: "), std::string::npos);
}

// A successful open is logged as a plain line with the quoted path followed by "file opened.".
TEST_F(Files, SuccessfulOpenIsAMessageAtLevelFive)
{
    std::string path = dir.file("opened.txt");
    File f;
    ASSERT_TRUE(f.open(path.c_str(), out));
    EXPECT_NE(default_log().find("[velto.io] '" + path + "' file opened.\n"), std::string::npos);
}

TEST_F(Files, TextModeReading)
{
    struct Case {
        std::string bytes;
        std::int32_t chunk;
        std::string text;
    };
    // Text mode turns CR LF into LF, keeps a lone CR and ends the data at the first Ctrl-Z (0x1a).
    // For example, "a\r\nb\x1ac" gives "a\nb", and the "c" is never returned. In "a\rb\r\r\n" only
    // the last CR joins its LF, giving "a\rb\r\n".
    const Case cases[] = {
        {std::string("a\r\nb\x1a"
                     "c"),
         64, "a\nb"},
        {"a\r\nb", 2, "a\nb"},  // the CR ends the first read, the LF starts the next
        {"a\r", 64, "a\r"},     // a CR at the very end stays
        {"a\rb\r\r\n", 64, "a\rb\r\n"},
        {"\x1a"
         "abc",
         64, ""},
        {"line1\r\nline2\r\n", 3, "line1\nline2\n"},
    };
    for (const Case& c : cases) {
        // Every row rewrites the same file before opening it.
        std::string path = dir.file("text.txt");
        write_file(path, c.bytes);
        File f;
        ASSERT_TRUE(f.open(path.c_str(), in));
        EXPECT_EQ(read_all(f, c.chunk), c.text) << "chunk " << c.chunk;
        // A zero-byte read returns 0 and needs no buffer, even at the end of the data.
        EXPECT_EQ(f.read(nullptr, 0), 0);

        // A second File opened in binary on the same path must return exactly the bytes that were
        // written.
        File raw;
        ASSERT_TRUE(raw.open(path.c_str(), in | binary));
        EXPECT_EQ(read_all(raw, c.chunk), c.bytes);
    }
}

TEST_F(Files, CtrlZStopsEveryLaterRead)
{
    std::string path = dir.file("z.txt");
    write_file(path, std::string("a\r\nb\x1a"
                                 "c"));
    File f;
    ASSERT_TRUE(f.open(path.c_str(), in));
    char buffer[16];
    // 3, not 4, because the CR LF pair comes back as one "\n": "a", "\n", "b". The Ctrl-Z then
    // ends the data, and each later read returns 0 even though "c" is still in the file.
    EXPECT_EQ(f.read(buffer, 16), 3);
    EXPECT_EQ(std::string(buffer, 3), "a\nb");
    EXPECT_EQ(f.read(buffer, 16), 0);
    EXPECT_EQ(f.read(buffer, 16), 0);
}

TEST_F(Files, WritingNeverTranslatesLineEnds)
{
    std::string path = dir.file("w.txt");
    File f;
    ASSERT_TRUE(f.open(path.c_str(), out | trunc));
    EXPECT_EQ(f.write("a\n", 2), 2);
    EXPECT_EQ(f.size(), 2);
    // text_length counts each LF as two bytes for a file opened without binary, so "a\nb" counts
    // 4, yet write stored the LF alone, as size 2 and the slurp below show. For the binary file
    // the same text counts 3.
    EXPECT_EQ(f.text_length("a\nb", "a\nb" + 3), 4);
    f.close();
    ASSERT_TRUE(f.open(path.c_str(), in | binary));
    const char* text = "a\nb";
    EXPECT_EQ(f.text_length(text, text + 3), 3);
    EXPECT_EQ(slurp(path), "a\n");
}

TEST_F(Files, Seeking)
{
    std::string path = dir.file("s.bin");
    write_file(path, "0123456789");
    File f;
    ASSERT_TRUE(f.open(path.c_str(), in | binary));
    EXPECT_EQ(f.size(), 10);
    struct Case {
        std::int64_t offset;
        int origin;
        std::int64_t result;
    };
    // Seeks in a 10-byte file. A target before the start, or the unknown origin 3, returns -1 and
    // leaves the position alone. For example, after seeking to 4 the failed -1 keeps 4, so current
    // + 2 gives 6. The last good seek, end - 3, leaves the position at 7, which the read below
    // checks.
    const Case cases[] = {
        {4, AbstractFile::begin, 4},
        {-1, AbstractFile::begin, -1},
        {2, AbstractFile::current, 6},
        {-10, AbstractFile::end, 0},
        {-11, AbstractFile::end, -1},
        {-3, AbstractFile::end, 7},
        {0, 3, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.seek(c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
    char ch;
    EXPECT_EQ(f.read(&ch, 1), 1);
    EXPECT_EQ(ch, '7');
}

// A File that is open can neither be reopened nor attached, and closing one that never opened
// fails. reader attaches to f's handle and its close only forgets that handle. So f can still seek
// back to 0 and read the same bytes, and once f itself is closed, flush fails.
TEST_F(Files, OpenCloseAndAttachRules)
{
    std::string path = dir.file("a.txt");
    write_file(path, "shared");
    File f;
    EXPECT_FALSE(f.close());
    ASSERT_TRUE(f.open(path.c_str(), in | binary));
    EXPECT_FALSE(f.open(path.c_str(), in));
    EXPECT_FALSE(f.attach(f.handle(), in));

    File reader;
    EXPECT_FALSE(reader.attach(platform::invalid_file, in));
    ASSERT_TRUE(reader.attach(f.handle(), in | binary));
    EXPECT_EQ(read_all(reader), "shared");
    EXPECT_TRUE(reader.close());  // forgets the handle without closing it
    EXPECT_EQ(f.seek(0, AbstractFile::begin), 0);
    EXPECT_EQ(read_all(f), "shared");
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(f.flush());
}

// /dev/full opens, but a write to it fails with ENOSPC. write then returns 0 rather than a partial
// count, keeps the code in last_error and logs an error with the system text.
TEST_F(Files, WriteFailureIsLoggedWithTheSystemText)
{
    File f;
    ASSERT_TRUE(f.open("/dev/full", out));
    EXPECT_EQ(f.write("abc", 3), 0);
    EXPECT_EQ(f.last_error().code(), ENOSPC);
    EXPECT_NE(default_log().find("[velto.io] error: writing failed: " + platform::system_error_text(ENOSPC) + "\n"),
              std::string::npos);
}

// file_exists is true for folders as well as files, and file_write_time gives 0 for a missing
// path. move_file creates the destination's missing folders (deep/er) but refuses an existing
// destination, leaving it unchanged. A second delete_file fails because the file is already gone.
TEST_F(Files, WholeFileHelpers)
{
    std::string from = dir.file("from.txt");
    std::string to = dir.file("deep/er/to.txt");
    write_file(from, "moved");
    EXPECT_TRUE(velto::file_exists(from.c_str()));
    EXPECT_TRUE(velto::file_exists(dir.path().string().c_str()));
    EXPECT_NE(velto::file_write_time(from.c_str()), 0u);
    EXPECT_TRUE(velto::move_file(from.c_str(), to.c_str()));
    EXPECT_FALSE(velto::file_exists(from.c_str()));
    EXPECT_EQ(slurp(to), "moved");

    write_file(from, "second");
    EXPECT_FALSE(velto::move_file(from.c_str(), to.c_str()));  // the destination exists
    EXPECT_EQ(slurp(to), "moved");
    EXPECT_TRUE(velto::delete_file(to.c_str()));
    EXPECT_FALSE(velto::delete_file(to.c_str()));
    EXPECT_EQ(velto::file_write_time(to.c_str()), 0u);
    // Names written for a case-blind system find the file.
    EXPECT_TRUE(velto::file_exists((dir.path().string() + "\\FROM.TXT").c_str()));
}

TEST(TextConversion, WideAndUtf8)
{
    struct Case {
        std::wstring wide;
        std::string narrow;
    };
    // Rows pair a wide string with its UTF-8 bytes, from one to four bytes per character. Each
    // conversion returns the count of units it produced: bytes for the narrow text, wchar_t for
    // the wide.
    const Case cases[] = {
        {L"abc", "abc"},
        {L"\u00e9t\u00e9", "\xc3\xa9t\xc3\xa9"},
        {L"\u0416", "\xd0\x96"},
        {std::wstring(1, static_cast<wchar_t>(0x1F33C)), "\xf0\x9f\x8c\xbc"},
    };
    for (const Case& c : cases) {
        std::string narrow;
        EXPECT_EQ(velto::wide_to_multibyte(c.wide.c_str(), narrow), static_cast<std::int32_t>(c.narrow.size()));
        EXPECT_EQ(narrow, c.narrow);
        std::wstring wide;
        EXPECT_EQ(velto::multibyte_to_wide(c.narrow.data(), static_cast<std::int32_t>(c.narrow.size()), wide),
                  static_cast<std::int32_t>(c.wide.size()));
        EXPECT_EQ(wide, c.wide);
    }
    // UTF-16 surrogate units that arrive one per wchar_t are combined.
    const wchar_t pair[] = {0xD83C, 0xDF3C, 0};
    std::string narrow;
    velto::wide_to_multibyte(pair, narrow);
    EXPECT_EQ(narrow, "\xf0\x9f\x8c\xbc");
    // Nothing to convert is a failure, as the system call's size query reports it.
    EXPECT_EQ(velto::wide_to_multibyte(L"", narrow), -1);
    std::wstring wide;
    EXPECT_EQ(velto::multibyte_to_wide("", 0, wide), -1);
    // Broken sequences become replacement characters, never a read past the text.
    EXPECT_EQ(velto::multibyte_to_wide("a\xc3", 2, wide), 2);
    EXPECT_EQ(wide, std::wstring(L"a\uFFFD"));
}

}  // namespace
