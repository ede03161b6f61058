/*
 * Pins down the byte layout of the manager's state file and how it is read, compared and replaced.
 * Each test starts managers without threads over one user path with a clock moved by hand, drives
 * loads and group contexts, saves, and compares the file with bytes built by StateBytes. The tests
 * also cover content keys and the fallback file, older and newer block versions, the #not_load#
 * group, an unchanged state that is not written again, and failed or blocked writes that leave the
 * file already there in place.
 */
#include "platform/saved_files.h"
#include "resources/fakes.h"
#include "resources/state_bytes.h"
#include "support/pipes_and_sockets.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

using namespace resources_test;
using velto::resources::Group;

// Managers without threads over one state folder.
class StateFile : public ::testing::Test {
protected:
    // Builds a freshly started manager on each call, so a test can end one and read its saved file
    // with the next; key is the content key the file must carry.
    std::unique_ptr<GroupResourceManager> manager(int key, const std::string& fallback = "")
    {
        auto grm = std::make_unique<GroupResourceManager>();
        grm->set_clock(&clock);
        grm->set_threads_enabled(false);
        grm->register_loader("t", loader);
        grm->start(path, fallback, key);
        return grm;
    }
    std::string file_bytes() const { return test_support::read_file(path); }

    test_support::TempDir dir;
    const std::string path = dir.file("user/grm.dat");
    FakeClock clock;
    boost::shared_ptr<FakeLoader> loader = boost::make_shared<FakeLoader>();
};

TEST_F(StateFile, TheLayoutIsExactAndReadsBackToTheSameBytes)
{
    // Each load moves the clock on by 30 ms, which becomes the measured load time of a.
    loader->on_load = [this](const std::string&) { clock.advance_ms(30); };
    {
        auto grm = manager(7);
        grm->get_or_create_group("menu")->restart_stopwatch();
        grm->push_group_context("menu");
        // The get comes 25 ms after the menu's stopwatch was restarted, so menu records a request
        // time of 25.
        clock.advance_ms(25);
        grm->get("t", "a", "");
        grm->log_load_report();
        grm->save_state();
    }
    const std::string id = id_of("a");
    StateBytes expected;
    expected.i32(1).i32(7);           // "grm_version" 1, content key
    expected.i32(1).str(id).u64(30);  // expected load times: the one measured
    expected.i32(3);                  // groups, by name
    // The groups follow in byte order of name: the unnamed group with no descriptors, #not_load#
    // with a's time of 0 but no descriptors, and menu holding a requested at 25.
    expected.str("").i32(1).str("").i32(0).i32(0);
    expected.str("#not_load#").i32(1).str("#not_load#").i32(0).i32(1).str(id).u64(0);
    expected.str("menu").i32(1).str("menu").i32(1).desc("t", "a").i32(1).str(id).u64(25);
    EXPECT_EQ(file_bytes(), expected.bytes());
    // The save goes through path + ".tmp", which must be gone once the file is in place.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    auto again = manager(7);
    ASSERT_TRUE(again->find_group("menu"));
    EXPECT_EQ(again->find_group("menu")->request_time(id), 25u);
    DefaultLogCapture log;
    again->log_load_report();
    // The report line joins menu's request delay for a with the expected load time read from the
    // file.
    EXPECT_NE(log.text().find("  t: a, delay:25, load_time: 30\n"), std::string::npos) << log.text();
    again->save_state();
    // Saving what was just read gives the same bytes, so a round trip loses nothing.
    EXPECT_EQ(file_bytes(), expected.bytes());
}

// An unchanged state leaves the file as it is, so a read-only shipped copy is not rewritten.
TEST_F(StateFile, AnUnchangedStateLeavesTheFileAlone)
{
    {
        auto grm = manager(7);
        grm->get_or_create_group("menu");
        grm->save_state();
    }
    // The file is dated a day back, so any rewrite, even of equal bytes, would show in its time.
    const auto old_time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(path, old_time);
    const std::string before = file_bytes();
    {
        auto grm = manager(7);
        grm->save_state();
    }
    EXPECT_EQ(file_bytes(), before);
    EXPECT_EQ(std::filesystem::last_write_time(path), old_time);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // A changed one replaces it.
    {
        auto grm = manager(7);
        grm->get_or_create_group("other");
        grm->save_state();
    }
    EXPECT_NE(file_bytes(), before);
}

TEST_F(StateFile, AMeasuredTimeReplacesTheExpectedOneAndOthersStay)
{
    StateBytes file;
    // An expected-time table with a and b, both at 50 ms, and no groups.
    file.i32(1).i32(7).i32(2).str(id_of("a")).u64(50).str(id_of("b")).u64(50).i32(0);
    std::filesystem::create_directories(dir.file("user"));
    test_support::write_file(path, file.bytes());
    loader->on_load = [this](const std::string&) { clock.advance_ms(30); };
    {
        auto grm = manager(7);
        grm->get("t", "a", "");
        grm->save_state();
    }
    const std::string a = id_of("a");
    StateBytes expected;
    // a's measured 30 ms replaces its 50, while b keeps 50 although it was never loaded in this
    // run.
    expected.i32(1).i32(7).i32(2).str(a).u64(30).str(id_of("b")).u64(50).i32(2);
    // With no context pushed, the unnamed group holds a's descriptor with request time 0, since no
    // stopwatch was restarted there.
    expected.str("").i32(1).str("").i32(1).desc("t", "a").i32(1).str(a).u64(0);
    expected.str("#not_load#").i32(1).str("#not_load#").i32(0).i32(1).str(a).u64(0);
    EXPECT_EQ(file_bytes(), expected.bytes());
}

TEST_F(StateFile, AnotherContentKeyIsIgnoredAndTheNextSaveStartsOver)
{
    {
        auto grm = manager(7);
        grm->push_group_context("menu");
        grm->get("t", "a", "");
        grm->save_state();
    }
    {
        DefaultLogCapture log;
        // Key 8 does not match the file's 7, so its groups are dropped and the log says why.
        auto grm = manager(8);
        EXPECT_FALSE(grm->find_group("menu"));
        EXPECT_NE(log.text().find("made for the content key 7, not 8"), std::string::npos) << log.text();
        // This save writes key 8 over the old file, so the next start with key 7 finds nothing.
        grm->save_state();
    }
    auto grm = manager(7);  // the file now has key 8
    EXPECT_FALSE(grm->find_group("menu"));
}

TEST_F(StateFile, TheFallbackIsReadWhenTheUserFileNamesNoGroup)
{
    const std::string fallback = dir.file("data/grm.dat");
    std::filesystem::create_directories(dir.file("data"));
    StateBytes shipped;
    // Shipped file: key 7, no load times, and one group logo holding a.
    shipped.i32(1).i32(7).i32(0).i32(1).str("logo").i32(1).str("logo").i32(1).desc("t", "a").i32(0);
    test_support::write_file(fallback, shipped.bytes());

    EXPECT_TRUE(manager(7, fallback)->find_group("logo"));   // no user file yet
    // With key 8 the fallback's key 7 is refused as well, so logo is absent.
    EXPECT_FALSE(manager(8, fallback)->find_group("logo"));  // the fallback's key differs

    std::filesystem::create_directories(dir.file("user"));
    StateBytes other_key;
    // A user file with key 9 that names menu; being refused, it counts as naming no group, so the
    // fallback is read instead.
    other_key.i32(1).i32(9).i32(0).i32(1).str("menu").i32(1).str("menu").i32(0).i32(0);
    test_support::write_file(path, other_key.bytes());
    auto grm = manager(7, fallback);  // the user file is ignored, the fallback read
    EXPECT_TRUE(grm->find_group("logo"));
    EXPECT_FALSE(grm->find_group("menu"));
}

TEST_F(StateFile, OlderBlocksReadAndDuplicateDescriptorsMerge)
{
    std::filesystem::create_directories(dir.file("user"));
    StateBytes file;
    file.i32(1).i32(7).i32(0).i32(1);
    // Block version 0 carries no request times, so a's time reads as unknown; the repeated a is
    // kept once.
    file.str("g").i32(0).str("g").i32(2).desc("t", "a").desc("t", "a");  // version 0: no request times
    test_support::write_file(path, file.bytes());
    auto grm = manager(7);
    const boost::shared_ptr<Group> g = grm->find_group("g");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->resource_count(), 1u);
    EXPECT_EQ(g->request_time(id_of("a")), Group::unknown_request_time);

    // A file of "grm_version" 0 has no key: it is the key 0's.
    StateBytes old;
    // Version 0, then an expected-time count of 0 and one group h, with no key field in between.
    old.i32(0).i32(0).i32(1).str("h").i32(1).str("h").i32(0).i32(0);
    test_support::write_file(path, old.bytes());
    EXPECT_TRUE(manager(0)->find_group("h"));
}

TEST_F(StateFile, NewerVersionsAreIgnoredEntirely)
{
    std::filesystem::create_directories(dir.file("user"));
    // Each case sets one version past what is read: the file's at 2, group g's at 2, and a
    // descriptor block's at 1; the log must name the block that is too new.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {StateBytes().i32(2).i32(7).i32(0).i32(1).str("g").i32(1).str("g").i32(0).i32(0).bytes(), "grm_version"},
        {StateBytes()
             .i32(1)
             .i32(7)
             .i32(1)
             .str(id_of("x"))
             .u64(5)
             .i32(2)
             .str("a")
             .i32(1)
             .str("a")
             .i32(0)
             .i32(0)
             .str("g")
             .i32(2)
             .str("g")
             .i32(0)
             .i32(0)
             .bytes(),
         "grm_group"},
        {StateBytes()
             .i32(1)
             .i32(7)
             .i32(0)
             .i32(1)
             .str("g")
             .i32(1)
             .str("g")
             .i32(1)
             .i32(1)
             .str("t")
             .str("a")
             .str("")
             .i32(0)
             .bytes(),
         "grm_group_resource_desc"},
    };
    for (const auto& [bytes, block] : cases) {
        test_support::write_file(path, bytes);
        DefaultLogCapture log;
        auto grm = manager(7);
        EXPECT_FALSE(grm->find_group("a")) << block;  // nothing before the newer block stays
        EXPECT_FALSE(grm->find_group("g")) << block;
        EXPECT_NE(log.text().find("of io-block " + block + ". The maximum supported loadable version"),
                  std::string::npos)
            << log.text();
    }
}

TEST_F(StateFile, NotLoadIsSavedWithoutDescriptors)
{
    {
        auto grm = manager(7);
        grm->get("t", "a", "");
        // The get with no context records a in #not_load#.
        EXPECT_EQ(grm->not_load_group()->resource_count(), 1u);
        grm->save_state();
    }
    auto grm = manager(7);
    ASSERT_TRUE(grm->find_group("#not_load#"));
    // Read back, #not_load# has no descriptors but still knows a's request time of 0.
    EXPECT_EQ(grm->find_group("#not_load#")->resource_count(), 0u);
    EXPECT_EQ(grm->find_group("#not_load#")->request_time(id_of("a")), 0u);
}

TEST_F(StateFile, AFailedWriteKeepsTheOldFile)
{
    {
        auto grm = manager(7);
        grm->push_group_context("menu");
        grm->get("t", "a", "");
        grm->save_state();
    }
    const std::string before = file_bytes();
    // The temporary file cannot be made: a folder with something in it holds its name.
    std::filesystem::create_directories(path + ".tmp/kept");
    {
        DefaultLogCapture log;
        auto grm = manager(7);
        grm->push_group_context("other");
        grm->get("t", "b", "");
        grm->save_state();
        // The save logs the path it could not write.
        EXPECT_NE(log.text().find("not saved " + path), std::string::npos) << log.text();
    }
    // The old file is untouched although the state changed.
    EXPECT_EQ(file_bytes(), before);
}

// A pipe stood at the state's name, and the player put a copy of their own there instead: the save,
// which compares the file with the state before writing, leaves the copy as it is; the next start
// reads it, and from then on it is saved as usual.
TEST_F(StateFile, ACopyPutWhereSomethingElseStoodIsLeftUntilAStartReadsIt)
{
    platform::start_saved_file_record();
    std::filesystem::create_directories(dir.file("user"));
    // The manager starts with a pipe standing at the state path, so no state is read from it.
    test_support::make_pipe(path);
    StateBytes copy;
    copy.i32(1).i32(7).i32(1).str(id_of("a")).u64(40).i32(0);
    {
        DefaultLogCapture log;
        auto grm = manager(7);
        grm->get_or_create_group("menu");
        // The pipe is replaced by the copy after the start and before the save.
        std::filesystem::remove(path);
        test_support::write_file(path, copy.bytes());
        // The save finds a file that differs from what it read at the start, leaves it, and logs
        // that it did not save.
        grm->save_state();
        EXPECT_NE(log.text().find("not saved " + path), std::string::npos) << log.text();
    }
    EXPECT_EQ(file_bytes(), copy.bytes());
    {
        auto grm = manager(7);
        grm->get_or_create_group("menu");
        // A manager that started over the copy saves as usual, replacing it with a state that
        // holds menu.
        grm->save_state();
    }
    EXPECT_NE(file_bytes(), copy.bytes());
    EXPECT_NE(file_bytes().find("menu"), std::string::npos);
    platform::start_saved_file_record();
}

}  // namespace
