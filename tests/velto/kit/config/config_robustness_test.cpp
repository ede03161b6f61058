// Damaged configuration and data files: a clear log line and the defaults, never a crash, and the
// damaged configuration kept aside for the player.
#include "platform/saved_files.h"
#include "support/temp_dir.h"
#include "velto/kit/config/config_value.h"
#include "velto/kit/config/xml_value_map.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace velto::kit;
using test_support::read_file;
using test_support::write_file;

using Told = std::vector<std::pair<std::string, std::string>>;

// The files told as damaged since the last look, each with the name that keeps its bytes.
Told damaged_told()
{
    Told told;
    for (const platform::SavedFileTrouble& file : platform::take_saved_file_troubles().damaged)
        told.emplace_back(file.file, file.kept_as);
    return told;
}

const char* const damaged_files[] = {
    "<root><app dt=\"0.05\"></root>",                   // mismatched end
    "<root><app dt=\"0.05\"/>",                         // cut off
    "<root><app dt=\"0.05\" <x/></root>",               // "<" inside a tag
    "<root></app></root>",                              // end without start
    "\xEF\xBB\xBF<root><app dt=\"\xFF\xFE\"/></root>",  // bytes that are no UTF-8
};

TEST(ConfigRobustness, ADamagedFileIsSetAsideAndTheDefaultsAreUsed)
{
    for (const char* bytes : damaged_files) {
        test_support::TempDir dir;
        const std::string path = dir.file("petalines.cfg.xml");
        write_file(path, bytes);
        ConfigStore store;
        ConfigValueReadOnly<float> dt("app/@dt", 0.032f, &store);
        DefaultLogCapture log;
        EXPECT_FALSE(store.load(path)) << bytes;
        EXPECT_NE(log.text().find(path + "("), std::string::npos) << log.text();
        EXPECT_NE(log.text().find("set aside as " + path + ".bad"), std::string::npos) << log.text();
        EXPECT_TRUE(store.elements().empty()) << bytes;
        EXPECT_TRUE(store.values_added());
        EXPECT_EQ(dt.value(), 0.032f) << bytes;
        EXPECT_FALSE(std::filesystem::exists(path)) << bytes;
        ASSERT_TRUE(std::filesystem::exists(path + ".bad")) << bytes;
        EXPECT_EQ(read_file(path + ".bad"), bytes);

        // The next save writes a complete file; the damaged one stays aside.
        ASSERT_TRUE(store.save(path));
        ConfigStore reloaded;
        EXPECT_TRUE(reloaded.load(path));
        EXPECT_EQ(reloaded.get_float("app/@dt", 0.0f), 0.032f);
        EXPECT_EQ(read_file(path + ".bad"), bytes);
    }
}

// What a crash leaves of a file being written on a file system that allocates late: no element to
// read. The store is no empty one: it is set aside like any damaged file, and the player told.
TEST(ConfigRobustness, AFileWithoutAnyElementIsSetAside)
{
    const std::string whole = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<root>\r\n  <options\r\n"
                              "    music_volume=\"30\"/>\r\n</root>\r\n";
    for (const std::string& bytes :
         {std::string(), std::string(whole.size(), '\0'), std::string("  \r\n"), whole.substr(0, 40)}) {
        test_support::TempDir dir;
        const std::string path = dir.file("petalines_user.cfg.xml");
        write_file(path, bytes);
        platform::take_saved_file_troubles();
        ConfigStore store;
        EXPECT_FALSE(store.load(path));
        EXPECT_EQ(read_file(path + ".bad"), bytes);
        EXPECT_EQ(damaged_told(), (Told{{path, path + ".bad"}}));
    }
}

// A configuration of gigabytes (a sparse file here) is no configuration: it is set aside unread,
// the defaults are used and the player is told; a data document of that size gives no values.
TEST(ConfigRobustness, AFileOfGigabytesIsSetAsideUnread)
{
    test_support::TempDir dir;
    const std::string path = dir.file("petalines_user.cfg.xml");
    const std::uint64_t size = std::uint64_t(3) << 30;
    test_support::write_sparse_file(path, size, "<root><options music_volume=\"30\"/>");
    platform::take_saved_file_troubles();
    ConfigStore store;
    ConfigValueReadOnly<int> volume("options/@music_volume", 50, &store);
    DefaultLogCapture log;
    const std::int64_t before = test_support::bytes_read_by_process();
    EXPECT_FALSE(store.load(path));
    if (before >= 0) {
        EXPECT_LT(test_support::bytes_read_by_process() - before, 1 << 20);
    }
    EXPECT_NE(log.text().find(path + "(1): The document holds " + std::to_string(size) + " bytes"), std::string::npos)
        << log.text();
    EXPECT_NE(log.text().find("set aside as " + path + ".bad"), std::string::npos) << log.text();
    EXPECT_TRUE(store.elements().empty());
    EXPECT_TRUE(store.values_added());
    EXPECT_EQ(volume.value(), 50);
    EXPECT_EQ(std::filesystem::file_size(path + ".bad"), size);
    EXPECT_EQ(damaged_told(), (Told{{path, path + ".bad"}}));

    const std::string data = dir.file("lives.xml");
    test_support::write_sparse_file(data, size, "<root><lives count=\"3\"/>");
    XmlValueMap map;
    EXPECT_FALSE(map.load(data));
    EXPECT_TRUE(map.values().empty());
    EXPECT_EQ(std::filesystem::file_size(data), size);  // data files are not moved
}

TEST(ConfigRobustness, AnEarlierBadCopyIsKeptBesideTheNewOne)
{
    test_support::TempDir dir;
    const std::string path = dir.file("petalines_user.cfg.xml");
    write_file(path + ".bad", "older");
    write_file(path, "<root><options");
    ConfigStore store;
    EXPECT_FALSE(store.load(path));
    EXPECT_EQ(read_file(path + ".bad"), "older");
    EXPECT_EQ(read_file(path + ".bad.1"), "<root><options");
}

TEST(ConfigRobustness, ADamagedUserFileFallsBackToTheCopy)
{
    test_support::TempDir dir;
    const std::string own = dir.file("petalines_user.cfg.xml");
    const std::string copy = dir.file("copy.cfg.xml");
    write_file(own, "<root><options music_volume=\"30\"></root>");
    write_file(copy, "<root><options music_volume=\"45\"/></root>");
    EXPECT_TRUE(load_user_config(own, copy));
    EXPECT_EQ(user_config()->get_int("options/@music_volume", 0), 45);
    EXPECT_TRUE(std::filesystem::exists(own + ".bad"));
    EXPECT_NE(read_file(own).find("music_volume=\"45\""), std::string::npos);
}

TEST(ConfigRobustness, ADamagedDataDocumentGivesNoValues)
{
    test_support::TempDir dir;
    for (const char* bytes : damaged_files) {
        const std::string path = dir.file("lives.xml");
        write_file(path, bytes);
        XmlValueMap map;
        DefaultLogCapture log;
        EXPECT_FALSE(map.load(path)) << bytes;
        EXPECT_NE(log.text().find(path + "("), std::string::npos) << log.text();
        EXPECT_FALSE(map.loaded());
        EXPECT_TRUE(map.values().empty()) << bytes;
        EXPECT_TRUE(std::filesystem::exists(path)) << bytes;  // data files are not moved
    }
}

TEST(ConfigRobustness, RandomBytesNeverCrashTheReaders)
{
    test_support::TempDir dir;
    std::mt19937 random(22);
    const std::string seed = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><root a=\"1\"><item. b=\"&amp;2\"><sub. "
                             "c=\"3\"/></item.></root>";
    for (int round = 0; round < 300; ++round) {
        std::string bytes = seed;
        const int changes = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < changes; ++i)
            bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
        const std::string path = dir.file("fuzz.xml");
        write_file(path, bytes);
        XmlValueMap map(path);
        ConfigStore store;
        store.load(path);
        store.to_bytes();
    }
}

}  // namespace
