/*
 * Checks that PakWriter's output is a valid archive the pak layer mounts and serves in full.
 * AddFile collects named entries, with an optional FILETIME, and refuses names a record cannot
 * hold. Bytes gives the scrambled archive in memory; Write puts it on disk through a temporary
 * file beside the target name. Tests mount the result in a PakFolder, or descramble Bytes and
 * compare them with the expected layout.
 */
#include "kit/pak/pak_writer.h"

#include "kit/pak/pak_file.h"
#include "kit/pak/pak_interface.h"
#include "kit/pak/pak_test_folder.h"
#include "support/planted_links.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// What the writer writes is what the archive layer serves: names in any case and with either
// separator, every byte of every entry, the times, and entries of no bytes.
TEST(PakWriter, WrittenArchiveMountsAndServesEveryEntry)
{
    // The folder makes "main.pak" land in a fresh current folder, and publishes the interface that
    // read_all uses.
    pak_test::PakFolder folder;
    paklib::PakWriter writer;
    std::string binary;
    for (int i = 0; i < 256; ++i)
        binary += static_cast<char>(i);
    ASSERT_TRUE(writer.AddFile("data/fonts/body.txt", "SetDefaultPointSize 16;\r\n"));
    // Only this entry gets a time; the check below reads it back unchanged.
    ASSERT_TRUE(writer.AddFile("data\\img\\all_bytes.bin", binary, FILETIME{0x11223344u, 0x01D9AABBu}));
    ASSERT_TRUE(writer.AddFile("xml/empty.xml", ""));
    ASSERT_TRUE(writer.Write("main.pak"));
    ASSERT_TRUE(folder.mPak.AddPakFile("main.pak"));

    EXPECT_EQ(pak_test::read_all("DATA/Fonts/Body.TXT"), "SetDefaultPointSize 16;\r\n");
    EXPECT_EQ(pak_test::read_all("data/img/all_bytes.bin"), binary);
    EXPECT_EQ(pak_test::read_all("xml\\empty.xml"), "");
    EXPECT_TRUE(folder.mPak.HasEntry("xml/empty.xml"));

    // The map key is the normalised name, while mName keeps the case the name was added in.
    const paklib::PakEntry& e = folder.mPak.mEntries.at("DATA\\IMG\\ALL_BYTES.BIN");
    EXPECT_EQ(e.mName, "data\\img\\all_bytes.bin");
    EXPECT_EQ(e.mTime.dwLowDateTime, 0x11223344u);
    EXPECT_EQ(e.mTime.dwHighDateTime, 0x01D9AABBu);
    EXPECT_EQ(e.mSize, 256);
}

// The same entries give the same bytes, and the layout is the documented one.
TEST(PakWriter, BytesFollowTheArchiveLayout)
{
    paklib::PakWriter writer;
    ASSERT_TRUE(writer.AddFile("a/b", "xyz"));
    std::string bytes = writer.Bytes();
    // XOR with the key undoes the scrambling, leaving the plain layout.
    for (char& c : bytes)
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ paklib::PAK_SCRAMBLE_KEY);
    // The layout is the magic, then a zero version, then the record: flag 0, name length 3, "a\\b"
    // with the '/' turned into '\\', size 3 little-endian and 8 zero time bytes. A 0x80 byte ends
    // the table, and the data follows.
    const std::string expected = std::string("\xC0\x4A\xC0\xBA", 4) + std::string(4, '\0') + '\0' + '\3' + "a\\b" +
                                 std::string("\3\0\0\0", 4) + std::string(8, '\0') + '\x80' + "xyz";
    EXPECT_EQ(bytes, expected);

    paklib::PakWriter again;
    ASSERT_TRUE(again.AddFile("a/b", "xyz"));
    // Equal entries give equal bytes.
    EXPECT_EQ(again.Bytes(), writer.Bytes());
}

TEST(PakWriter, RefusesNamesARecordCannotHold)
{
    paklib::PakWriter writer;
    EXPECT_FALSE(writer.AddFile("", "x"));
    // The one-byte length field holds at most 255, so 256 characters are refused and 255 are
    // accepted; an empty name is refused as well.
    EXPECT_FALSE(writer.AddFile(std::string(256, 'n'), "x"));
    EXPECT_TRUE(writer.AddFile(std::string(255, 'n'), "x"));
    // Refused names add nothing, so only the 255-character entry is kept.
    EXPECT_EQ(writer.Entries().size(), 1u);
}

// The archive is written beside its name first; whatever a stopped run left there is replaced,
// never written through.
TEST(PakWriter, TheTemporaryFileIsMadeAnew)
{
    // Each kind of link is planted at main.pak.tmp, in turn. Write must replace it rather than
    // write through it: the link's targets stay untouched, main.pak is a plain file and the
    // temporary is gone afterwards.
    for (const test_support::LinkKind kind : test_support::PlantedLinks::kinds()) {
        SCOPED_TRACE(test_support::link_kind_name(kind));
        pak_test::PakFolder folder;
        test_support::PlantedLinks links("victims");
        links.plant("main.pak.tmp", kind);
        paklib::PakWriter writer;
        ASSERT_TRUE(writer.AddFile("x", "y"));
        ASSERT_TRUE(writer.Write("main.pak"));
        EXPECT_TRUE(links.untouched());
        EXPECT_FALSE(std::filesystem::is_symlink("main.pak"));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("main.pak.tmp")));
        ASSERT_TRUE(folder.mPak.AddPakFile("main.pak"));
        EXPECT_EQ(pak_test::read_all("x"), "y");
    }
}

TEST(PakWriter, WriteToAMissingFolderFailsAndLeavesNothing)
{
    pak_test::PakFolder folder;
    paklib::PakWriter writer;
    ASSERT_TRUE(writer.AddFile("x", "y"));
    EXPECT_FALSE(writer.Write("no/such/folder/main.pak"));
    // The failed write leaves no folders behind.
    EXPECT_FALSE(std::filesystem::exists("no"));
}

}  // namespace
