/*
 * Exercises the pak archive layer. It covers name normalisation, and the pak_f* functions behaving
 * alike on archive entries and on plain disk files. It also covers lookup rules, which archive
 * wins when names repeat, refusal of bad or damaged archives, file lengths past the int range,
 * existence and any-extension checks, and folder search. Most tests run in a PakTest fixture whose
 * PakFolder gives a fresh current folder and publishes its own PakInterface as the process's. The
 * last tests change the publication themselves, to show that the first interface stays published,
 * and what happens to handles and calls when no interface is published.
 */
#include "kit/pak/pak_interface.h"

#include "kit/pak/pak_file.h"
#include "kit/pak/pak_test_folder.h"
#include "support/temp_dir.h"
#include "velto/log/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using test_support::TempDir;
using test_support::write_file;

// Runs inside a fresh folder with its own interface published as the process's.
class PakTest : public ::testing::Test {
protected:
    // Writes the scrambled archive into the test folder and mounts it; false means the interface
    // refused it.
    bool Mount(const std::string& file, const std::vector<pak_test::Entry>& entries)
    {
        return mFolder.Mount(file, entries);
    }
    // Gives "<missing>" when the open fails, so a missing file is told apart from an empty one.
    std::string ReadAll(const char* name) { return pak_test::read_all(name); }

    pak_test::PakFolder mFolder;
    TempDir& mDir = mFolder.mDir;
    paklib::PakInterface& mPak = mFolder.mPak;
};

// Normalisation upper-cases ASCII, turns '/' into '\\', collapses doubled separators and resolves
// ".." where a parent exists. A leading "./", a leading ".." and a root separator are kept.
// Multi-byte UTF-8 is left as it is. For example "a/b/../../c" becomes "C".
TEST(PakName, Normalisation)
{
    // Used to show that an absolute path inside the current folder loses that prefix and becomes
    // relative.
    std::string cwd = std::filesystem::current_path().string();
    struct Case {
        std::string in, out;
    } cases[] = {
        {"data//sub/../x.png", "DATA\\X.PNG"},
        {"./data/x.png", ".\\DATA\\X.PNG"},
        {"ab\\..\\c.txt", "C.TXT"},
        {"\\ab\\..\\c.txt", "\\C.TXT"},
        {"..\\x", "..\\X"},
        {"a/b/../../c", "C"},
        {"Mixed\\Case/Name.Png", "MIXED\\CASE\\NAME.PNG"},
        {"caf\xC3\xA9.txt", "CAF\xC3\xA9.TXT"},
        {cwd + "/data/x.png", "DATA\\X.PNG"},
        {"/elsewhere/x", "\\ELSEWHERE\\X"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paklib::NormalizePakName(c.in), c.out) << c.in;
}

TEST_F(PakTest, ReadsEntriesThroughTheFileFunctionsAsFromDisk)
{
    std::string content;
    // Byte i is i*7+3, wrapped to a char, so the 300 bytes are not a repeating short pattern.
    for (int i = 0; i < 300; ++i)
        content += static_cast<char>(i * 7 + 3);
    ASSERT_TRUE(Mount("test.pak", {{"data\\x.png", content}, {"A.TXT", "hello"}}));
    std::filesystem::create_directories("disk");
    write_file("disk/x.png", content);

    PakFile* a = pak_fopen("Data/X.PNG", "rb");
    PakFile* d = pak_fopen("disk/x.png", "rb");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(a->mEntry, nullptr);
    // A null mEntry marks a handle backed by a disk stream rather than an archive entry.
    EXPECT_EQ(d->mEntry, nullptr);

    // The same calls give the same results on both.
    for (PakFile* f : {a, d}) {
        SCOPED_TRACE(f == a ? "archive" : "disk");
        char buf[64];
        // The return counts whole elements: 5 elements of 4 bytes, so 20 bytes.
        EXPECT_EQ(pak_fread(buf, 4, 5, f), 5);
        EXPECT_EQ(std::memcmp(buf, content.data(), 20), 0);
        EXPECT_EQ(pak_ftell(f), 20);
        // Origins 0, 1 and 2 are start, current and end. After the read at 100 the position is
        // 101, so -11 from there gives 90.
        EXPECT_EQ(pak_fseek(f, 100, 0), 0);
        EXPECT_EQ(pak_fgetc(f), static_cast<unsigned char>(content[100]));
        EXPECT_EQ(pak_fseek(f, -11, 1), 0);
        EXPECT_EQ(pak_ftell(f), 90);
        // A wide read is two bytes, little-endian: content[90] is the low byte and content[91] the
        // high byte.
        EXPECT_EQ(pak_fgetwc(f),
                  static_cast<unsigned char>(content[90]) | (static_cast<unsigned char>(content[91]) << 8));
        EXPECT_EQ(pak_fseek(f, 0, 2), 0);
        EXPECT_EQ(pak_ftell(f), 300);
        EXPECT_EQ(pak_fgetc(f), -1);
        EXPECT_NE(pak_feof(f), 0);
        // Past the end, the wide read reports 0xFFFF where the byte read reports -1.
        EXPECT_EQ(pak_fgetwc(f), 0xFFFF);
        EXPECT_EQ(pak_fseek(f, 298, 0), 0);
        // From 298, only 2 of the 64 requested bytes remain.
        EXPECT_EQ(pak_fread(buf, 1, 64, f), 2);
    }
    EXPECT_EQ(pak_fclose(a), 0);
    EXPECT_EQ(pak_fclose(d), 0);
    EXPECT_EQ(ReadAll("data\\x.png"), content);
    EXPECT_EQ(ReadAll("a.txt"), "hello");
}

TEST_F(PakTest, NamesMatchRegardlessOfCaseAndSeparatorAndMissingNamesComeFromDisk)
{
    ASSERT_TRUE(Mount("test.pak", {{"data\\x.png", "archived"}}));
    std::filesystem::create_directories("data");
    write_file("data/x.png", "on disk");
    write_file("data/y.png", "only on disk");

    EXPECT_EQ(ReadAll("data/x.png"), "archived");
    EXPECT_EQ(ReadAll("DATA\\X.PNG"), "archived");
    EXPECT_EQ(ReadAll("data//sub/../X.png"), "archived");
    // An absolute path under the current folder is trimmed to the same key as the relative one.
    EXPECT_EQ(ReadAll((mDir.path() / "data/x.png").string().c_str()), "archived");
    // "./" stays in the key, so the archive misses it and the disk answers.
    EXPECT_EQ(ReadAll("./data/x.png"), "on disk");
    EXPECT_EQ(ReadAll("data/y.png"), "only on disk");
    // Case-blind on the disk too.
    EXPECT_EQ(ReadAll("DATA/Y.PNG"), "only on disk");
    // Neither the archive nor the disk has it.
    EXPECT_EQ(ReadAll("data/none.png"), "<missing>");

    // Only reading modes look into the archive.
    PakFile* w = pak_fopen("Data/X.PNG", "wb");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->mEntry, nullptr);
    pak_fclose(w);
    // Upper-case "RT" still counts as a reading mode.
    PakFile* r = pak_fopen("Data/X.PNG", "RT");
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r->mEntry, nullptr);
    pak_fclose(r);
}

TEST_F(PakTest, ShortReadsClampedSeeksAndEnd)
{
    ASSERT_TRUE(Mount("test.pak", {{"ten.bin", "0123456789"}}));
    PakFile* f = pak_fopen("ten.bin", "rb");
    ASSERT_NE(f, nullptr);
    char buf[40] = {};

    pak_fseek(f, 4, 0);
    EXPECT_EQ(pak_fread(buf, 4, 10, f), 1);  // 6 bytes copied, one whole element
    EXPECT_EQ(std::string(buf, 6), "456789");
    EXPECT_EQ(pak_ftell(f), 10);
    // A zero element size reads nothing and returns 0.
    EXPECT_EQ(pak_fread(buf, 0, 10, f), 0);

    struct Seek {
        int start, offset, origin, expected;
    } seeks[] = {
        {0, 4, 2, 6},   {0, -4, 2, 10}, {0, 3, 0, 3},  {0, -3, 0, 0},
        {0, 99, 0, 10}, {5, 2, 1, 7},   {5, -9, 1, 0}, {5, 1, 7, 5},
    };
    for (const Seek& s : seeks) {
        pak_fseek(f, s.start, 0);
        EXPECT_EQ(pak_fseek(f, s.offset, s.origin), 0);
        EXPECT_EQ(pak_ftell(f), s.expected) << s.start << " " << s.offset << " " << s.origin;
    }

    pak_fseek(f, 9, 0);
    EXPECT_EQ(pak_feof(f), 0);
    EXPECT_EQ(pak_fgetc(f), '9');
    // End of file is reported at once, as soon as the last byte has been taken.
    EXPECT_EQ(pak_feof(f), 1);  // at once, not only after a failed read

    pak_fseek(f, 0, 0);
    // At position 0, ungetc reports success yet the position does not move before the start.
    EXPECT_EQ(pak_ungetc('x', f), 'x');
    EXPECT_EQ(pak_ftell(f), 0);
    pak_fgetc(f);
    pak_fgetc(f);
    pak_ungetc('1', f);
    // After two reads the position is 2; ungetc steps back one, so the next byte read is '1'.
    EXPECT_EQ(pak_fgetc(f), '1');
    pak_fclose(f);
}

TEST_F(PakTest, CarriageReturnsAreDroppedByCharacterAndLineReads)
{
    ASSERT_TRUE(Mount("test.pak", {{"crlf.txt", "ab\r\ncd"}, {"w.bin", std::string("A\0\r\0B\0C", 7)}}));
    PakFile* f = pak_fopen("crlf.txt", "r");
    ASSERT_NE(f, nullptr);
    char line[10];
    // The line read drops the '\r' and keeps the '\n', so the first line is "ab\n".
    ASSERT_NE(pak_fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "ab\n");
    ASSERT_NE(pak_fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "cd");
    // The second call gets "cd" without a newline; a third call at the end returns null.
    EXPECT_EQ(pak_fgets(line, sizeof line, f), nullptr);

    pak_fseek(f, 2, 0);
    // Position 2 holds the '\r', which the byte read skips to give '\n'.
    EXPECT_EQ(pak_fgetc(f), '\n');
    // A short buffer stops after size - 1 bytes.
    pak_fseek(f, 0, 0);
    ASSERT_NE(pak_fgets(line, 2, f), nullptr);
    EXPECT_STREQ(line, "a");
    pak_fclose(f);

    f = pak_fopen("w.bin", "rb");
    ASSERT_NE(f, nullptr);
    // w.bin holds the little-endian units 'A', 13 and 'B', then one lone byte 'C'.
    EXPECT_EQ(pak_fgetwc(f), 'A');
    EXPECT_EQ(pak_fgetwc(f), 'B');     // the unit 13 is dropped
    EXPECT_EQ(pak_fgetwc(f), 0xFFFF);  // one byte left is no unit
    EXPECT_EQ(pak_feof(f), 1);
    pak_fclose(f);
}

TEST_F(PakTest, ArchiveMountedLaterServesRepeatedNames)
{
    ASSERT_TRUE(Mount("one.pak", {{"same.txt", "first"}, {"only1.txt", "1"}}));
    ASSERT_TRUE(Mount("two.pak", {{"SAME.TXT", "second"}}));
    // two.pak, mounted later, answers for the name both archives hold; its differing case does not
    // matter.
    EXPECT_EQ(ReadAll("same.txt"), "second");
    // Entries only the earlier archive holds stay reachable.
    EXPECT_EQ(ReadAll("only1.txt"), "1");
    // Each archive is also an entry under its own name.
    EXPECT_TRUE(mPak.HasEntry("ONE.PAK"));
    EXPECT_TRUE(mPak.HasEntry("two.pak"));
}

TEST_F(PakTest, EmptyTableAndWrongHeaders)
{
    ASSERT_TRUE(Mount("empty.pak", {}));
    // An archive with no entries still adds one entry: the archive file under its own name.
    EXPECT_EQ(mPak.mEntries.size(), 1u);
    EXPECT_TRUE(mPak.HasEntry("empty.pak"));

    write_file("magic.pak", pak_test::archive({{"a.txt", "x"}}, 0x12345678));
    // A wrong magic is refused, and none of its entries are added.
    EXPECT_FALSE(mPak.AddPakFile("magic.pak"));
    EXPECT_FALSE(mPak.HasEntry("a.txt"));
    // The archive itself stays readable as a whole, descrambled.
    EXPECT_EQ(ReadAll("magic.pak"), pak_test::plain_archive({{"a.txt", "x"}}, 0x12345678));

    // Version 1 is refused like a wrong magic.
    write_file("version.pak", pak_test::archive({{"a.txt", "x"}}, paklib::PAK_MAGIC, 1));
    EXPECT_FALSE(mPak.AddPakFile("version.pak"));
    EXPECT_FALSE(mPak.HasEntry("a.txt"));
    // A file that does not exist is refused too.
    EXPECT_FALSE(mPak.AddPakFile("missing.pak"));
}

TEST_F(PakTest, DamagedArchivesAreRefusedWhole)
{
    std::string good = pak_test::plain_archive({{"a.txt", "aaaa"}, {"b.txt", "bbbb"}});
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"data cut", good.substr(0, good.size() - 1)},
        {"table cut inside a record", good.substr(0, 8 + 5)},
        {"table without end", good.substr(0, 8 + 2 + 5 + 12)},
        {"size beyond file",
         [&] {
             std::string s = good;
             // The size's low byte becomes 0x50, so the entry claims 80 bytes against the 8 bytes
             // of data present.
             s[8 + 2 + 5] = '\x50';
             return s;
         }()},
        {"negative size",
         [&] {
             std::string s = good;
             // The size's top byte becomes 0x80, which makes the 32-bit size negative.
             s[8 + 2 + 5 + 3] = '\x80';
             return s;
         }()},
    };
    for (const Case& c : cases) {
        // A fresh interface for each case, so no entry can survive from an earlier case.
        paklib::PakInterface pak;
        write_file("bad.pak", pak_test::scramble(c.bytes));
        EXPECT_FALSE(pak.AddPakFile("bad.pak")) << c.what;
        EXPECT_FALSE(pak.HasEntry("a.txt")) << c.what;
        EXPECT_FALSE(pak.HasEntry("bad.pak")) << c.what;
        // A refused archive leaves no record of itself behind.
        EXPECT_TRUE(pak.mPakArchives.empty()) << c.what;
    }
    // Each refusal is written to the log.
    const char* logFile = velto::io_error_channel().file_name();
    ASSERT_NE(logFile, nullptr);
    std::string log = test_support::read_file(logFile);
    // Four reasons for five cases: a cut in the data and an oversized entry both overrun the file.
    for (const char* why : {"the entries' data run past the end of the file", "an entry record is cut short",
                            "the entry table has no end", "an entry has a negative size"})
        EXPECT_NE(log.find(std::string("pak archive bad.pak refused: ") + why), std::string::npos) << why;
}

TEST_F(PakTest, ArchiveBeyondThe32BitOffsetsIsRefused)
{
    // Two entries whose data together end past 2^31 bytes: the second one's start would not fit
    // an entry's 32-bit offset. The file is sparse, so nothing of it is written but the table.
    const std::uint32_t big = 0x7FFFFFF0u;
    std::string table = pak_test::plain_archive({{"big.bin", ""}, {"after.bin", ""}});
    // The first entry's size becomes 0x7FFFFFF0, written little-endian.
    table.replace(8 + 2 + 7, 4, std::string{char(big), char(big >> 8), char(big >> 16), char(big >> 24)});
    // "big.bin" makes the first record 2+7+12 bytes. This offset is the low size byte of the
    // second record, "after.bin", so that entry claims 32 bytes starting past 0x7FFFFFF0.
    table[8 + 2 + 7 + 12 + 2 + 9] = 0x20;
    write_file("huge.pak", pak_test::scramble(table));
    // The file is grown to hold both entries' data, so only the offset limit can cause the
    // refusal.
    std::filesystem::resize_file("huge.pak", table.size() + big + 0x20);

    EXPECT_FALSE(mPak.AddPakFile("huge.pak"));
    EXPECT_FALSE(mPak.HasEntry("after.bin"));
    EXPECT_FALSE(mPak.HasEntry("huge.pak"));
    EXPECT_TRUE(mPak.mPakArchives.empty());
}

// Lengths and positions of files past what an int holds: the 64-bit length tells them whole, and
// the 32-bit position is a failure (-1), never a wrapped number a reader would take for a size.
// Archive entries tell their size. With and without a published interface alike.
TEST_F(PakTest, LengthsPastTheIntRangeAreWholeAndPositionsFail)
{
    ASSERT_TRUE(Mount("test.pak", {{"a.txt", "abcde"}}));
    const struct {
        std::uint64_t size;
        int end_position;  // pak_ftell at the end
    } cases[] = {{10, 10},
                 {0x7FFFFFFF, 0x7FFFFFFF},
                 {std::uint64_t(1) << 31, -1},
                 {std::uint64_t(3) << 30, -1},
                 {(std::uint64_t(1) << 32) + 100, -1}};
    // Kept so that the disk-alone pass can publish null, and the interface can be put back
    // afterwards.
    paklib::PakInterfaceBase* published = paklib::get_pak_interface();
    for (const bool with_interface : {true, false}) {
        paklib::publish_pak_interface(with_interface ? published : nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.size) + (with_interface ? " published" : " disk alone"));
            test_support::write_sparse_file("big.bin", c.size);
            PakFile* f = pak_fopen("big.bin", "rb");
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(pak_flength(f), static_cast<std::int64_t>(c.size));
            EXPECT_EQ(pak_fseek(f, 0, SEEK_END), 0);
            // At 2^31 bytes and beyond, the end position no longer fits an int, and ftell gives
            // -1.
            EXPECT_EQ(pak_ftell(f), c.end_position);
            pak_fclose(f);
        }
    }
    paklib::publish_pak_interface(published);
    PakFile* entry = pak_fopen("a.txt", "rb");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(pak_flength(entry), 5);
    pak_fclose(entry);
    // A null handle has no length, and gives -1.
    EXPECT_EQ(pak_flength(nullptr), -1);
}

TEST_F(PakTest, ExistenceAndAnyExtension)
{
    ASSERT_TRUE(Mount("test.pak", {{"FOO-1.PNG", ""}, {"FOO.PNG", ""}, {"img\\bar.jpg", "j"}}));
    write_file("disk.txt", "d");
    std::filesystem::create_directories("folder");

    EXPECT_TRUE(pak_file_exists("img/BAR.jpg"));
    EXPECT_TRUE(pak_file_exists("disk.txt"));
    // A folder on disk counts as existing.
    EXPECT_TRUE(pak_file_exists("folder"));
    EXPECT_FALSE(pak_file_exists("nothing.txt"));
    // Disk files are found, but never become archive entries.
    EXPECT_FALSE(mPak.HasEntry("disk.txt"));

    // The extension is ignored on both sides: "img/bar.png" finds the entry "img\\bar.jpg".
    EXPECT_TRUE(mPak.HasEntryAnyExtension("img/bar.png"));
    EXPECT_TRUE(mPak.HasEntryAnyExtension("img\\bar"));
    EXPECT_FALSE(mPak.HasEntryAnyExtension("img/baz.png"));
    // Only the first key at or after "FOO" is examined: FOO-1.PNG hides FOO.PNG.
    EXPECT_FALSE(mPak.HasEntryAnyExtension("foo.txt"));
    // The stem FOO-1 is the first key found at or after "FOO-1", so the entry FOO-1.PNG answers.
    EXPECT_TRUE(mPak.HasEntryAnyExtension("foo-1.bmp"));
}

// Collects each found name with its directory flag until the next-file call fails. It gives an
// empty list when nothing matches, and expects the close call to succeed.
std::vector<std::pair<std::string, bool>> Search(const char* pattern)
{
    std::vector<std::pair<std::string, bool>> found;
    WIN32_FIND_DATAA fd;
    HANDLE h = pak_find_first_file(pattern, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return found;
    do
        found.emplace_back(fd.cFileName, (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    while (pak_find_next_file(h, &fd));
    EXPECT_TRUE(pak_find_close(h));
    return found;
}

TEST_F(PakTest, FolderSearchListsArchiveLevelThenDisk)
{
    // A.TXT gets a 64-bit time, to check below how it is split.
    ASSERT_TRUE(Mount("t.pak", {{"A.TXT", "a", 0x0123456789ULL},
                                {"data\\b.png", "bb"},
                                {"data\\c.png", "c"},
                                {"data\\deep\\d.png", "d"},
                                {"slash/e.txt", "e"}}));
    write_file("disk.txt", "x");
    using V = std::vector<std::pair<std::string, bool>>;

    // Archive names come first, as stored. DATA appears once as a folder, however many entries lie
    // under it. "SLASH/E.TXT" keeps its '/' and is listed as one file, and T.PAK is the archive's
    // own entry. The disk's listing follows.
    EXPECT_EQ(Search("*"), (V{{"A.TXT", false},
                              {"DATA", true},
                              {"SLASH/E.TXT", false},
                              {"T.PAK", false},
                              {".", true},
                              {"..", true},
                              {"disk.txt", false},
                              {"t.pak", false}}));
    // Only the folder's own level is listed; "deep\\d.png" is not.
    EXPECT_EQ(Search("data/*.png"), (V{{"B.PNG", false}, {"C.PNG", false}}));
    // The deeper folder shows as a directory entry, DEEP.
    EXPECT_EQ(Search("Data\\*"), (V{{"B.PNG", false}, {"C.PNG", false}, {"DEEP", true}}));
    // Without "*" only the disk is searched.
    EXPECT_EQ(Search("disk.txt"), (V{{"disk.txt", false}}));
    EXPECT_TRUE(Search("A.TXT").empty());
    // A folder that neither the archive nor the disk has gives nothing.
    EXPECT_TRUE(Search("none\\*").empty());

    WIN32_FIND_DATAA fd;
    std::memset(&fd, 0, sizeof fd);
    // Set beforehand, to show that an archive match leaves this field alone.
    fd.nFileSizeHigh = 77;
    HANDLE h = pak_find_first_file("a.*", &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(fd.cFileName, "A.TXT");
    EXPECT_EQ(fd.nFileSizeLow, 1u);
    EXPECT_EQ(fd.nFileSizeHigh, 77u);  // left as the caller had it
    // The time 0x0123456789 splits into low 0x23456789 and high 0x01.
    EXPECT_EQ(fd.ftLastWriteTime.dwLowDateTime, 0x23456789u);
    EXPECT_EQ(fd.ftLastWriteTime.dwHighDateTime, 0x01u);
    pak_find_close(h);
}

TEST(PakPublication, FirstInterfaceStaysPublishedAndWithdrawsOnDestruction)
{
    paklib::PakInterfaceBase* old = paklib::get_pak_interface();
    EXPECT_EQ(old, gPakInterface);  // created before main
    // With nothing published, the next interface constructed publishes itself.
    paklib::publish_pak_interface(nullptr);
    {
        paklib::PakInterface first;
        EXPECT_EQ(paklib::get_pak_interface(), &first);
        paklib::PakInterface second;
        // A second interface does not replace the first.
        EXPECT_EQ(paklib::get_pak_interface(), &first);
    }
    // Destroying the published interface withdraws it, and leaves nothing published.
    EXPECT_EQ(paklib::get_pak_interface(), nullptr);
    paklib::publish_pak_interface(old);
}

TEST_F(PakTest, ArchiveHandleOutlivingItsInterfaceIsRefusedNotFollowed)
{
    ASSERT_TRUE(Mount("test.pak", {{"a.txt", "abc"}}));
    PakFile* f = pak_fopen("a.txt", "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->mEntry, nullptr);
    paklib::publish_pak_interface(nullptr);

    // Without the interface the functions take the disk path, where this handle has no stream.
    char buf[4];
    EXPECT_EQ(pak_fread(buf, 1, 3, f), 0);
    EXPECT_EQ(pak_fgetc(f), -1);
    EXPECT_EQ(pak_fgetwc(f), 0xFFFF);
    EXPECT_EQ(pak_fgets(buf, sizeof buf, f), nullptr);
    EXPECT_EQ(pak_fseek(f, 0, 0), -1);
    EXPECT_EQ(pak_ftell(f), -1);
    EXPECT_EQ(pak_flength(f), -1);
    EXPECT_NE(pak_feof(f), 0);
    EXPECT_EQ(pak_ungetc('x', f), -1);
    // Even the close reports failure, since the disk path has no stream to close.
    EXPECT_EQ(pak_fclose(f), -1);
}

TEST(PakWithoutInterface, DiskOnly)
{
    TempDir dir;
    paklib::PakInterfaceBase* old = paklib::get_pak_interface();
    paklib::publish_pak_interface(nullptr);

    EXPECT_EQ(pak_fopen(dir.file("missing.bin").c_str(), "rb"), nullptr);
    write_file(dir.file("Here.bin"), "a\r\nb");
    // Opening on disk is case-blind: "HERE.BIN" opens "Here.bin".
    PakFile* f = pak_fopen(dir.file("HERE.BIN").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(pak_fgetc(f), 'a');
    EXPECT_EQ(pak_fgetc(f), '\r');  // the disk keeps what it holds
    // The two remaining bytes form one little-endian unit: '\n' low, 'b' high.
    EXPECT_EQ(pak_fgetwc(f), '\n' | ('b' << 8));
    EXPECT_EQ(pak_fgetwc(f), 0xFFFF);
    EXPECT_NE(pak_feof(f), 0);
    EXPECT_EQ(pak_fclose(f), 0);
    EXPECT_TRUE(pak_file_exists(dir.file("here.bin").c_str()));
    EXPECT_FALSE(pak_file_exists(dir.file("gone.bin").c_str()));

    WIN32_FIND_DATAA fd;
    HANDLE h = pak_find_first_file((dir.path().string() + "/*.bin").c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The disk search gives the name in the case it has on disk.
    EXPECT_STREQ(fd.cFileName, "Here.bin");
    EXPECT_FALSE(pak_find_next_file(h, &fd));
    EXPECT_TRUE(pak_find_close(h));

    paklib::publish_pak_interface(old);
}

}  // namespace
