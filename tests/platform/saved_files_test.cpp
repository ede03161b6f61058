#include "platform/saved_files.h"

#include "platform/files.h"
#include "support/pipes_and_sockets.h"
#include "support/planted_links.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::LinkKind;
using test_support::PlantedLinks;
using test_support::read_file;
using test_support::write_file;

bool entry_exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

// The n-th name a damaged file may be kept under: "<file>.bad", then "<file>.bad.1" ... ".bad.9".
std::string kept_name(const std::string& file, int n)
{
    return file + ".bad" + (n == 0 ? std::string() : "." + std::to_string(n));
}

// A player's record found damaged ("damaged bytes") with earlier copies ("copy <n>") at all ten
// names it may be kept under.
std::string damaged_with_every_name_taken(const test_support::TempDir& dir)
{
    const std::string name = dir.file("profiles/0/user.dat");
    fs::create_directories(dir.file("profiles/0"));
    write_file(name, "damaged bytes");
    for (int n = 0; n <= 9; ++n)
        write_file(kept_name(name, n), "copy " + std::to_string(n));
    return name;
}

std::vector<std::string> files_of(const std::vector<platform::SavedFileTrouble>& troubles)
{
    std::vector<std::string> files;
    for (const platform::SavedFileTrouble& trouble : troubles)
        files.push_back(trouble.file);
    return files;
}

TEST(SavedFiles, ReplaceFileWritesBesideAndLeavesNoTemporaryFile)
{
    test_support::TempDir dir;
    const std::string name = dir.file("a/b/user.dat");
    ASSERT_TRUE(platform::replace_file(name, std::string("one\0two", 7)));
    EXPECT_EQ(read_file(name), std::string("one\0two", 7));
    ASSERT_TRUE(platform::replace_file(name, "3"));
    EXPECT_EQ(read_file(name), "3");
    EXPECT_FALSE(fs::exists(name + ".tmp"));
}

TEST(SavedFiles, ReplaceFileThatFailsKeepsTheOldFile)
{
    test_support::TempDir dir;
    // A folder in the file's place: the rename over it fails after the bytes were written.
    const std::string taken = dir.file("taken");
    fs::create_directories(taken + "/inside");
    EXPECT_FALSE(platform::replace_file(taken, "new"));
    EXPECT_TRUE(fs::is_directory(taken + "/inside"));
    EXPECT_FALSE(fs::exists(taken + ".tmp"));

    // A folder that takes no new files: the old file stays as it was.
    if (geteuid() != 0) {
        const std::string locked = dir.file("locked");
        fs::create_directories(locked);
        write_file(locked + "/user.dat", "old");
        chmod(locked.c_str(), 0555);
        EXPECT_FALSE(platform::replace_file(locked + "/user.dat", "new"));
        chmod(locked.c_str(), 0755);
        EXPECT_EQ(read_file(locked + "/user.dat"), "old");
    }
    EXPECT_FALSE(platform::replace_file("", "new"));
}

// A killed save leaves "<file>.tmp" behind, and anything may stand there: the save makes the
// temporary file anew, never writing through a link there nor renaming the link over the file.
TEST(SavedFiles, ReplaceFileMakesItsTemporaryFileAnewWhateverStandsThere)
{
    for (const LinkKind kind : PlantedLinks::kinds()) {
        SCOPED_TRACE(test_support::link_kind_name(kind));
        test_support::TempDir dir;
        PlantedLinks links(dir.file("victims"));
        const std::string name = dir.file("profiles/0/user.dat");
        links.plant(name + ".tmp", kind);
        write_file(name, "old");

        ASSERT_TRUE(platform::replace_file(name, "new"));
        EXPECT_TRUE(links.untouched());
        EXPECT_FALSE(fs::is_symlink(name));
        EXPECT_EQ(read_file(name), "new");
        EXPECT_FALSE(entry_exists(name + ".tmp"));
    }

    // A stale file, and a second name of another file (a hard link), which truncating would cut.
    test_support::TempDir dir;
    const std::string name = dir.file("grm.dat");
    write_file(name + ".tmp", "half a save");
    ASSERT_TRUE(platform::replace_file(name, "whole"));
    EXPECT_EQ(read_file(name), "whole");
    const std::string other = dir.file("other.dat");
    write_file(other, "another file");
    fs::create_hard_link(other, name + ".tmp");
    ASSERT_TRUE(platform::replace_file(name, "again"));
    EXPECT_EQ(read_file(other), "another file");
    EXPECT_EQ(read_file(name), "again");
    EXPECT_FALSE(entry_exists(name + ".tmp"));
}

// A player keeps a file on another disk through a link at its name: a save replaces the file the
// link names, through a temporary file beside that one, and the link stays.
TEST(SavedFiles, ReplaceFileThroughALinkAtItsNameReplacesWhatTheLinkNames)
{
    struct Case {
        const char* name;
        // Makes the link(s) at `name` for the file `target`.
        std::function<void(const fs::path& name, const fs::path& target)> link;
    };
    const Case cases[] = {
        {"absolute", [](const fs::path& name, const fs::path& target) { fs::create_symlink(target, name); }},
        {"relative",
         [](const fs::path& name, const fs::path& target) {
             fs::create_symlink(fs::relative(target, name.parent_path()), name);
         }},
        {"two links",
         [](const fs::path& name, const fs::path& target) {
             fs::create_symlink(target, name.string() + ".middle");
             fs::create_symlink(name.filename().string() + ".middle", name);
         }},
    };
    for (const Case& c : cases) {
        for (const bool target_there : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (target_there ? "" : ", its file not made yet"));
            test_support::TempDir dir;
            const fs::path name = dir.file("profiles/0/user.dat");
            const fs::path target = dir.file("other disk/0/user.dat");
            fs::create_directories(name.parent_path());
            fs::create_directories(target.parent_path());
            if (target_there)
                write_file(target, "old");
            c.link(name, target);
            // Beside the file too, a killed save may have left a link.
            PlantedLinks links(dir.file("victims"));
            links.plant(target.string() + ".tmp");

            ASSERT_TRUE(platform::replace_file(name, "new"));
            EXPECT_TRUE(fs::is_symlink(name));
            EXPECT_EQ(fs::canonical(name), fs::canonical(target));
            EXPECT_EQ(read_file(target), "new");
            EXPECT_TRUE(links.untouched());
            EXPECT_FALSE(entry_exists(target.string() + ".tmp"));
            EXPECT_FALSE(entry_exists(name.string() + ".tmp"));
        }
    }

    // Links that go round: nothing is written anywhere.
    test_support::TempDir dir;
    const std::string name = dir.file("user.dat");
    fs::create_symlink("loop.dat", name);
    fs::create_symlink("user.dat", dir.file("loop.dat"));
    EXPECT_FALSE(platform::replace_file(name, "new"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

// A damaged file reached through the player's link is set aside beside the file it names; the
// link stays for the next save to write through.
TEST(SavedFiles, ADamagedFileBehindALinkIsSetAsideBesideItAndTheLinkKept)
{
    test_support::TempDir dir;
    const std::string name = dir.file("profiles/0/user.dat");
    const std::string target = dir.file("other disk/user.dat");
    fs::create_directories(fs::path(name).parent_path());
    fs::create_directories(fs::path(target).parent_path());
    write_file(target, std::string(8, '\0'));
    fs::create_symlink(target, name);

    platform::start_saved_file_record();
    EXPECT_EQ(platform::set_aside_damaged_file(name), target + ".bad");
    EXPECT_TRUE(fs::is_symlink(name));
    EXPECT_FALSE(entry_exists(name + ".bad"));
    EXPECT_EQ(read_file(target + ".bad"), std::string(8, '\0'));
    // The player is told of the file by its name, and where its bytes really are.
    const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
    ASSERT_EQ(told.damaged.size(), 1u);
    EXPECT_EQ(told.damaged[0].file, name);
    EXPECT_EQ(told.damaged[0].kept_as, target + ".bad");
    EXPECT_FALSE(entry_exists(target));
    ASSERT_TRUE(platform::replace_file(name, "fresh"));
    EXPECT_EQ(read_file(target), "fresh");
    EXPECT_TRUE(fs::is_symlink(name));
    platform::start_saved_file_record();
}

// Something at a saved file's name that is no regular file, made in the test's own folder.
struct NoSavedFile {
    const char* name;
    // Makes it at the name; returns the path of the thing itself (the name, or what a link names).
    std::string (*make)(const std::string& at, const test_support::TempDir& dir);
};

std::string pipe_at(const std::string& at, const test_support::TempDir&)
{
    test_support::make_pipe(at);
    return at;
}

std::string socket_at(const std::string& at, const test_support::TempDir&)
{
    test_support::make_socket(at);
    return at;
}

std::string link_to_pipe_at(const std::string& at, const test_support::TempDir& dir)
{
    test_support::make_pipe(dir.file("elsewhere/zero"));
    fs::create_symlink(dir.file("elsewhere/zero"), at);
    return dir.file("elsewhere/zero");
}

std::string link_to_socket_at(const std::string& at, const test_support::TempDir& dir)
{
    test_support::make_socket(dir.file("elsewhere/socket"));
    fs::create_symlink(dir.file("elsewhere/socket"), at);
    return dir.file("elsewhere/socket");
}

std::string link_loop_at(const std::string& at, const test_support::TempDir& dir)
{
    fs::create_symlink(at, dir.file("elsewhere/loop"));
    fs::create_symlink(dir.file("elsewhere/loop"), at);
    return at;
}

std::string folder_at(const std::string& at, const test_support::TempDir&)
{
    fs::create_directories(at + "/inside");
    return at;
}

const NoSavedFile no_saved_files[] = {
    {"pipe", pipe_at},
    {"socket", socket_at},
    {"link to a pipe", link_to_pipe_at},
    {"link to a socket", link_to_socket_at},
    {"loop of links", link_loop_at},
    {"folder", folder_at},
};

// A record found damaged (unreadable) where the name reaches no regular file: nothing is moved,
// replaced or written through the name, and the player is told the file cannot be saved, naming
// what stands there to be cleared.
TEST(SavedFiles, WhatIsNoRegularFileIsNeitherSetAsideNorReplaced)
{
    for (const NoSavedFile& kind : no_saved_files) {
        SCOPED_TRACE(kind.name);
        test_support::TempDir dir;
        fs::create_directories(dir.file("elsewhere"));
        const std::string name = dir.file("profiles/user.dat");
        fs::create_directories(dir.file("profiles"));
        const std::string thing = kind.make(name, dir);
        const fs::file_type type = fs::symlink_status(thing).type();
        const bool link = fs::is_symlink(name);
        platform::start_saved_file_record();

        EXPECT_EQ(platform::set_aside_damaged_file(name), "");
        EXPECT_FALSE(platform::replace_file(name, "fresh"));
        platform::note_unwritten_file(name);

        EXPECT_EQ(fs::symlink_status(thing).type(), type);
        EXPECT_EQ(fs::is_symlink(name), link);
        for (const std::string& at : {name, thing})
            for (const char* beside : {".bad", ".bad.1", ".tmp"})
                EXPECT_FALSE(entry_exists(at + beside)) << at + beside;
        const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
        EXPECT_TRUE(told.damaged.empty());
        ASSERT_EQ(told.unwritten.size(), 1u);
        EXPECT_EQ(told.unwritten[0].file, name);
        EXPECT_EQ(told.unwritten[0].in_the_way, name);
    }
    platform::start_saved_file_record();
}

// The damaged bytes go under the first of "<file>.bad", "<file>.bad.1" ... "<file>.bad.9" that is
// free: what stands at the others (bytes set aside before, the player's folders) stays as it was.
TEST(SavedFiles, ADamagedFileIsKeptUnderTheFirstNameThatIsFree)
{
    const struct {
        const char* name;
        std::vector<std::string> folders;  // endings of the name where folders stand
        std::vector<std::string> kept;     // endings where older damaged bytes are kept
        std::string expected;
    } cases[] = {
        {"free", {}, {}, ".bad"},
        {"an older one", {}, {".bad"}, ".bad.1"},
        {"a folder", {".bad"}, {}, ".bad.1"},
        {"a folder and an older one", {".bad"}, {".bad.1"}, ".bad.2"},
        {"two folders and an older one", {".bad", ".bad.1"}, {".bad.2"}, ".bad.3"},
        {"a name freed between older ones", {}, {".bad", ".bad.2"}, ".bad.1"},
        {"the last name",
         {".bad.3"},
         {".bad", ".bad.1", ".bad.2", ".bad.4", ".bad.5", ".bad.6", ".bad.7", ".bad.8"},
         ".bad.9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::TempDir dir;
        const std::string name = dir.file("user.dat");
        write_file(name, std::string(16, '\0'));
        for (const std::string& ending : c.folders)
            fs::create_directories(name + ending + "/kept by the player");
        for (const std::string& ending : c.kept)
            write_file(name + ending, "older damage" + ending);
        platform::start_saved_file_record();

        EXPECT_EQ(platform::set_aside_damaged_file(name), name + c.expected);
        EXPECT_EQ(read_file(name + c.expected), std::string(16, '\0'));
        for (const std::string& ending : c.folders)
            EXPECT_TRUE(fs::is_directory(name + ending + "/kept by the player")) << ending;
        for (const std::string& ending : c.kept)
            EXPECT_EQ(read_file(name + ending), "older damage" + ending);
        const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
        ASSERT_EQ(told.damaged.size(), 1u);
        EXPECT_EQ(told.damaged[0].kept_as, name + c.expected);
        EXPECT_TRUE(told.unwritten.empty());
        // The next save writes a fresh file at the name.
        EXPECT_TRUE(platform::replace_file(name, "fresh"));
        EXPECT_EQ(read_file(name), "fresh");
    }
    // A link at "<file>.bad" is passed over, and what it names left alone.
    test_support::TempDir dir;
    PlantedLinks links(dir.file("victims"));
    const std::string name = dir.file("user.dat");
    write_file(name, "damaged");
    links.plant(name + ".bad");
    EXPECT_EQ(platform::set_aside_damaged_file(name), name + ".bad.1");
    EXPECT_TRUE(links.untouched());
    EXPECT_TRUE(fs::is_symlink(name + ".bad"));
    platform::start_saved_file_record();
}

// A file damaged again and again keeps every copy: each goes under a name of its own, and the
// player is told each name.
TEST(SavedFiles, EachDamageOfAFileIsKeptAndTold)
{
    test_support::TempDir dir;
    const std::string name = dir.file("profiles/0/user.dat");
    fs::create_directories(dir.file("profiles/0"));
    platform::start_saved_file_record();
    std::vector<std::string> told;
    for (int damage = 0; damage < 3; ++damage) {
        write_file(name, "damage " + std::to_string(damage));
        told.push_back(platform::set_aside_damaged_file(name));
        EXPECT_EQ(told.back(), kept_name(name, damage));
    }
    for (int damage = 0; damage < 3; ++damage)
        EXPECT_EQ(read_file(told[damage]), "damage " + std::to_string(damage));
    std::vector<std::string> kept;
    for (const platform::SavedFileTrouble& trouble : platform::take_saved_file_troubles().damaged) {
        EXPECT_EQ(trouble.file, name);
        kept.push_back(trouble.kept_as);
    }
    EXPECT_EQ(kept, told);
    platform::start_saved_file_record();
}

// With no name to keep it under (ten earlier copies, or the player's folders there), the damaged
// file stays as it is, every copy too, and nothing is written over it while none is free; the
// player is told it cannot be saved, and what to clear. A new run that finds a name sets it aside.
TEST(SavedFiles, ADamagedFileWithNoNameToKeepItUnderIsNeverWrittenOver)
{
    for (const bool folders : {true, false}) {
        SCOPED_TRACE(folders ? "folders at every name" : "earlier copies at every name");
        test_support::TempDir dir;
        const std::string name = dir.file("profiles/0/user.dat");
        fs::create_directories(dir.file("profiles/0"));
        write_file(name, "damaged bytes");
        for (int n = 0; n <= 9; ++n) {
            if (folders)
                fs::create_directories(kept_name(name, n) + "/inside");
            else
                write_file(kept_name(name, n), "copy " + std::to_string(n));
        }
        platform::start_saved_file_record();

        EXPECT_EQ(platform::set_aside_damaged_file(name), "");
        EXPECT_FALSE(platform::replace_file(name, "a fresh record"));
        platform::note_unwritten_file(name);
        EXPECT_EQ(read_file(name), "damaged bytes");
        if (!folders) {
            for (int n = 0; n <= 9; ++n)
                EXPECT_EQ(read_file(kept_name(name, n)), "copy " + std::to_string(n));
        }
        const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
        EXPECT_TRUE(told.damaged.empty());
        ASSERT_EQ(told.unwritten.size(), 1u);
        EXPECT_EQ(told.unwritten[0].file, name);
        EXPECT_EQ(told.unwritten[0].in_the_way, name + ".bad");

        fs::remove_all(name + ".bad.9");
        platform::start_saved_file_record();
        EXPECT_EQ(platform::set_aside_damaged_file(name), name + ".bad.9");
        EXPECT_EQ(read_file(name + ".bad.9"), "damaged bytes");
        EXPECT_TRUE(platform::replace_file(name, "a fresh record"));
    }
    platform::start_saved_file_record();
}

// The player does as the box asks, in the middle of the run: once what it named is removed, the
// next save writes the file, without a new start. The damaged bytes left in place go to the name
// the player freed first.
TEST(SavedFiles, AFileIsSavedAgainOnceWhatTheBoxNamedIsCleared)
{
    for (const NoSavedFile& kind : no_saved_files) {
        SCOPED_TRACE(kind.name);
        test_support::TempDir dir;
        fs::create_directories(dir.file("elsewhere"));
        fs::create_directories(dir.file("profiles"));
        const std::string name = dir.file("profiles/user.dat");
        kind.make(name, dir);
        platform::start_saved_file_record();
        EXPECT_EQ(platform::set_aside_damaged_file(name), "");
        EXPECT_FALSE(platform::replace_file(name, "fresh"));
        platform::note_unwritten_file(name);
        const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
        ASSERT_EQ(told.unwritten.size(), 1u);

        fs::remove_all(told.unwritten[0].in_the_way);
        EXPECT_TRUE(platform::replace_file(name, "fresh"));
        EXPECT_EQ(read_file(name), "fresh");
        const platform::SavedFileTroubles saved = platform::take_saved_file_troubles();
        EXPECT_TRUE(saved.damaged.empty() && saved.unwritten.empty());
        EXPECT_EQ(saved.saved_again, std::vector<std::string>{name});
    }

    SCOPED_TRACE("damaged, with earlier copies at every name");
    test_support::TempDir dir;
    const std::string name = damaged_with_every_name_taken(dir);
    platform::start_saved_file_record();
    EXPECT_EQ(platform::set_aside_damaged_file(name), "");
    EXPECT_FALSE(platform::replace_file(name, "a fresh record"));
    const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
    ASSERT_EQ(told.unwritten.size(), 1u);
    ASSERT_EQ(told.unwritten[0].in_the_way, name + ".bad");

    fs::remove(name + ".bad");
    EXPECT_TRUE(platform::replace_file(name, "a fresh record"));
    EXPECT_EQ(read_file(name), "a fresh record");
    EXPECT_EQ(read_file(name + ".bad"), "damaged bytes");
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(read_file(kept_name(name, n)), "copy " + std::to_string(n));
    const platform::SavedFileTroubles kept = platform::take_saved_file_troubles();
    ASSERT_EQ(kept.damaged.size(), 1u);
    EXPECT_EQ(kept.damaged[0].kept_as, name + ".bad");
    platform::start_saved_file_record();
}

// The box asked the player to remove what stood at the file's name. Removed, the next save writes
// the file. A copy of the file the player put there instead (in place of the thing, or behind
// their link) was never read by the game: it is not called damaged, set aside or written over for
// the rest of the run, and the next run reads it.
TEST(SavedFiles, AFilePutWhereSomethingElseStoodIsLeftForTheNextRun)
{
    enum class Cure { removed, copy_at_the_name, copy_behind_the_link };
    for (const NoSavedFile& kind : no_saved_files)
        for (const Cure cure : {Cure::removed, Cure::copy_at_the_name, Cure::copy_behind_the_link}) {
            test_support::TempDir dir;
            fs::create_directories(dir.file("elsewhere"));
            fs::create_directories(dir.file("profiles/0"));
            const std::string name = dir.file("profiles/0/user.dat");
            const std::string thing = kind.make(name, dir);
            if (cure == Cure::copy_behind_the_link && thing == name)
                continue;
            SCOPED_TRACE(std::string(kind.name) + (cure == Cure::removed            ? ", removed"
                                                   : cure == Cure::copy_at_the_name ? ", a copy put at the name"
                                                                                    : ", a copy put behind the link"));
            platform::start_saved_file_record();
            EXPECT_EQ(platform::set_aside_damaged_file(name), "");
            EXPECT_FALSE(platform::replace_file(name, "fresh"));
            platform::note_unwritten_file(name);
            ASSERT_EQ(platform::take_saved_file_troubles().unwritten.size(), 1u);

            const std::string copy_at = cure == Cure::copy_behind_the_link ? thing : name;
            fs::remove_all(copy_at);
            if (cure != Cure::removed)
                write_file(copy_at, "the player's copy");
            for (int save = 0; save < 2; ++save) {
                EXPECT_EQ(platform::replace_file(name, "fresh"), cure == Cure::removed) << "save " << save;
                if (cure != Cure::removed)
                    platform::note_unwritten_file(name);
            }
            EXPECT_EQ(read_file(copy_at), cure == Cure::removed ? "fresh" : "the player's copy");
            for (const std::string& at : {name, thing})
                for (const char* beside : {".bad", ".bad.1", ".tmp"})
                    EXPECT_FALSE(entry_exists(at + beside)) << at + beside;
            const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
            EXPECT_TRUE(told.damaged.empty());
            EXPECT_TRUE(told.unwritten.empty()) << "told already: " << told.unwritten[0].in_the_way;
            EXPECT_EQ(told.saved_again,
                      cure == Cure::removed ? std::vector<std::string>{name} : std::vector<std::string>{});

            // The next run reads the copy, and saves over it as over any file it read.
            platform::start_saved_file_record();
            EXPECT_TRUE(platform::replace_file(name, "next run"));
            EXPECT_EQ(read_file(copy_at), "next run");
        }
    platform::start_saved_file_record();
}

// The box's promise about a file put back, over every way the game meets the thing at the name. A
// pipe, a folder or the player's link to a pipe stands at the record's name, from the start or from
// after the game read the record; a read of the game or a save meets it, and the player is told.
// Then the player removes the thing (the next save writes the record), puts a copy of their own
// there (never written over, set aside or told as damaged in that run, even once a save has
// compared it with what it would write; once removed again, the next save writes the record), puts
// a copy there that the game then reads (the game's again: saved as usual), or points their link
// at a good copy (left as it is, the reason told is the thing at the name, and once the link is
// removed the next save writes the record).
TEST(SavedFiles, AFilePutBackIsLeftUntilTheGameReadsItAndANameLeftEmptyIsWritten)
{
    enum class Thing { pipe, folder, link };
    enum class Then { removed, copy, copy_compared, copy_read, relinked };
    const auto thing_name = [](Thing thing) {
        return thing == Thing::pipe ? "a pipe" : thing == Thing::folder ? "a folder" : "the player's link to a pipe";
    };
    const auto then_name = [](Then then) {
        return then == Then::removed         ? "removed"
               : then == Then::copy          ? "a copy put back"
               : then == Then::copy_compared ? "a copy put back and compared"
               : then == Then::copy_read     ? "a copy put back and read"
                                             : "the link pointed at a good copy";
    };
    for (const Thing thing : {Thing::pipe, Thing::folder, Thing::link})
        for (const bool after_a_read : {false, true})
            for (const bool met_by_a_save : {false, true})
                for (const Then then :
                     {Then::removed, Then::copy, Then::copy_compared, Then::copy_read, Then::relinked}) {
                    if (then == Then::relinked && thing != Thing::link)
                        continue;
                    SCOPED_TRACE(std::string(thing_name(thing)) +
                                 (after_a_read ? " after the first read" : " from the start") +
                                 (met_by_a_save ? ", met by a save, " : ", met by a read, ") + then_name(then));
                    test_support::TempDir dir;
                    fs::create_directories(dir.file("profiles/0"));
                    fs::create_directories(dir.file("elsewhere"));
                    const std::string name = dir.file("profiles/0/user.dat");
                    const std::string copy = "the player's copy";
                    const auto make_thing = [&] {
                        if (thing == Thing::pipe)
                            test_support::make_pipe(name);
                        else if (thing == Thing::folder)
                            fs::create_directories(name + "/inside");
                        else
                            link_to_pipe_at(name, dir);
                    };
                    platform::start_saved_file_record();
                    std::string bytes;
                    if (after_a_read) {
                        write_file(name, "the game's record");
                        ASSERT_TRUE(platform::read_regular_file(name.c_str(), bytes, 1024));
                        fs::remove(name);
                    }
                    make_thing();
                    if (met_by_a_save) {
                        EXPECT_FALSE(platform::replace_file(name, "saved"));
                        platform::note_unwritten_file(name);
                    } else {
                        EXPECT_FALSE(platform::read_regular_file(name.c_str(), bytes, 1024));
                        EXPECT_EQ(platform::set_aside_damaged_file(name), "");
                    }
                    const platform::SavedFileTroubles met = platform::take_saved_file_troubles();
                    EXPECT_TRUE(met.damaged.empty());
                    ASSERT_EQ(met.unwritten.size(), 1u);
                    EXPECT_EQ(met.unwritten[0].in_the_way, name);

                    // What the player then does, and where the copy is kept.
                    std::string copy_at = name;
                    if (then == Then::relinked) {
                        copy_at = dir.file("elsewhere/copy.dat");
                        write_file(copy_at, copy);
                        fs::remove(name);
                        fs::create_symlink(copy_at, name);
                    } else {
                        fs::remove_all(name);
                        if (then != Then::removed)
                            write_file(name, copy);
                        if (then == Then::copy_compared) {
                            EXPECT_TRUE(platform::holds_bytes(name.c_str(), copy));
                            EXPECT_FALSE(platform::holds_bytes(name.c_str(), "saved 0"));
                        }
                        if (then == Then::copy_read) {
                            ASSERT_TRUE(platform::read_regular_file(name.c_str(), bytes, 1024));
                            EXPECT_EQ(bytes, copy);
                        }
                    }
                    const bool game_s = then == Then::removed || then == Then::copy_read;
                    for (int save = 0; save < 2; ++save) {
                        EXPECT_EQ(platform::replace_file(name, "saved " + std::to_string(save)), game_s)
                            << "save " << save;
                        if (!game_s)
                            platform::note_unwritten_file(name);
                    }
                    EXPECT_EQ(read_file(copy_at), game_s ? "saved 1" : copy);
                    for (const char* beside : {".bad", ".bad.1", ".tmp"}) {
                        EXPECT_FALSE(entry_exists(name + beside)) << beside;
                        EXPECT_FALSE(entry_exists(copy_at + beside)) << beside;
                    }
                    const platform::SavedFileTroubles later = platform::take_saved_file_troubles();
                    EXPECT_TRUE(later.damaged.empty());
                    EXPECT_TRUE(later.unwritten.empty()) << "told: \"" << later.unwritten[0].in_the_way << "\"";
                    EXPECT_EQ(later.saved_again, game_s ? std::vector<std::string>{name} : std::vector<std::string>{});
                    if (game_s)
                        continue;

                    // The copy (or the link) removed again: nothing stands at the name, and the
                    // next save writes the record there.
                    fs::remove(name);
                    EXPECT_TRUE(platform::replace_file(name, "written"));
                    EXPECT_FALSE(fs::is_symlink(name));
                    EXPECT_EQ(read_file(name), "written");
                    if (then == Then::relinked) {
                        EXPECT_EQ(read_file(copy_at), copy);
                    }
                    EXPECT_EQ(platform::take_saved_file_troubles().saved_again, std::vector<std::string>{name});
                }
    platform::start_saved_file_record();
}

// A damaged file with no free name to keep it under: the player who puts a good copy in its place,
// rather than freeing a name, has the copy left alone for the run, even once a name is free.
TEST(SavedFiles, AGoodCopyInPlaceOfADamagedFileIsNeverSetAside)
{
    test_support::TempDir dir;
    const std::string name = damaged_with_every_name_taken(dir);
    platform::start_saved_file_record();
    EXPECT_EQ(platform::set_aside_damaged_file(name), "");
    EXPECT_FALSE(platform::replace_file(name, "fresh"));

    fs::remove(name);
    write_file(name, "the player's copy");
    EXPECT_FALSE(platform::replace_file(name, "fresh"));
    fs::remove(name + ".bad");
    EXPECT_FALSE(platform::replace_file(name, "fresh"));
    EXPECT_EQ(read_file(name), "the player's copy");
    EXPECT_FALSE(entry_exists(name + ".bad"));
    EXPECT_TRUE(platform::take_saved_file_troubles().damaged.empty());
    platform::start_saved_file_record();
}

// Once a file has been saved again, a later trouble with it is news: told again, once.
TEST(SavedFiles, ATroubleAfterTheFileWasSavedAgainIsToldAgain)
{
    test_support::TempDir dir;
    const std::string name = dir.file("profiles/1/user.dat");
    const std::string held = name + ".tmp";
    platform::start_saved_file_record();
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE("blocked " + std::to_string(time + 1) + " time(s)");
        fs::create_directories(held + "/kept");
        for (int save = 0; save < 3; ++save) {
            EXPECT_FALSE(platform::replace_file(name, "record"));
            platform::note_unwritten_file(name);
        }
        const platform::SavedFileTroubles blocked = platform::take_saved_file_troubles();
        ASSERT_EQ(blocked.unwritten.size(), 1u);
        EXPECT_EQ(blocked.unwritten[0].in_the_way, held);
        EXPECT_TRUE(blocked.saved_again.empty());

        fs::remove_all(held);
        EXPECT_TRUE(platform::replace_file(name, "record"));
        EXPECT_TRUE(platform::replace_file(name, "record"));
        const platform::SavedFileTroubles saved = platform::take_saved_file_troubles();
        EXPECT_TRUE(saved.unwritten.empty());
        EXPECT_EQ(saved.saved_again, std::vector<std::string>{name});
    }

    // A trouble that passes before anybody took it is dropped: it no longer holds.
    fs::create_directories(held + "/kept");
    EXPECT_FALSE(platform::replace_file(name, "record"));
    platform::note_unwritten_file(name);
    fs::remove_all(held);
    EXPECT_TRUE(platform::replace_file(name, "record"));
    const platform::SavedFileTroubles passed = platform::take_saved_file_troubles();
    EXPECT_TRUE(passed.unwritten.empty());
    EXPECT_EQ(passed.saved_again, std::vector<std::string>{name});
    platform::start_saved_file_record();
}

// A save that finds no room on the disk is told as a full disk, nothing in its way, the old file
// whole and no temporary file left; once there is room the file is saved, and a later shortage is
// told again.
TEST(SavedFiles, ASaveTheDiskHasNoRoomForIsToldAsAFullDisk)
{
    test_support::TempDir dir;
    test_support::SmallDisk disk;
    std::string why;
    if (!disk.mount(dir.file("disk"), 64, why))
        GTEST_SKIP() << why;
    const std::string name = dir.file("disk/profiles/0/user.dat");
    const std::string record(6000, 'r');
    platform::start_saved_file_record();
    ASSERT_TRUE(platform::replace_file(name, "the first record"));
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE("full " + std::to_string(time + 1) + " time(s)");
        disk.fill();
        errno = 0;
        EXPECT_FALSE(platform::replace_file(name, record));
        EXPECT_EQ(errno, ENOSPC);
        platform::note_unwritten_file(name);
        EXPECT_EQ(read_file(name), time == 0 ? "the first record" : record);
        EXPECT_FALSE(entry_exists(name + ".tmp"));
        const platform::SavedFileTroubles full = platform::take_saved_file_troubles();
        ASSERT_EQ(full.unwritten.size(), 1u);
        EXPECT_EQ(full.unwritten[0].file, name);
        EXPECT_TRUE(full.unwritten[0].out_of_room);
        EXPECT_EQ(full.unwritten[0].in_the_way, "");

        disk.make_room();
        EXPECT_TRUE(platform::replace_file(name, record));
        EXPECT_EQ(read_file(name), record);
        EXPECT_EQ(platform::take_saved_file_troubles().saved_again, std::vector<std::string>{name});
    }
    // A file whose folder is still to be made on the full disk is told so too.
    disk.fill();
    const std::string elsewhere = dir.file("disk/profiles/2/user.dat");
    EXPECT_FALSE(platform::replace_file(elsewhere, record));
    platform::note_unwritten_file(elsewhere);
    const platform::SavedFileTroubles full = platform::take_saved_file_troubles();
    ASSERT_EQ(full.unwritten.size(), 1u);
    EXPECT_TRUE(full.unwritten[0].out_of_room);
    platform::start_saved_file_record();
}

// Two files the full disk has no room for; the player makes room for the smaller alone. Its save
// shows the full disk past, as told: the larger, still refused for want of room, is told again.
// So is the second of two folders that refuse the game once the first is made writable.
TEST(SavedFiles, AFileStillRefusedWhenAnotherIsSavedIsToldAgain)
{
    test_support::TempDir dir;
    test_support::SmallDisk disk;
    std::string why;
    if (!disk.mount(dir.file("disk"), 64, why))
        GTEST_SKIP() << why;
    const std::string small = dir.file("disk/profiles/last_logged_user.dat");
    const std::string large = dir.file("disk/profiles/0/user.dat");
    platform::start_saved_file_record();
    ASSERT_TRUE(platform::replace_file(small, "small"));
    ASSERT_TRUE(platform::replace_file(large, "large"));
    disk.fill();
    for (const std::string& file : {small, large}) {
        EXPECT_FALSE(platform::replace_file(file, file == small ? "small 1" : std::string(12000, 'l')));
        platform::note_unwritten_file(file);
    }
    EXPECT_EQ(files_of(platform::take_saved_file_troubles().unwritten), (std::vector<std::string>{small, large}));

    disk.make_room(4096);
    ASSERT_TRUE(platform::replace_file(small, "small 1"));
    EXPECT_FALSE(platform::replace_file(large, std::string(12000, 'l')));
    platform::note_unwritten_file(large);
    const platform::SavedFileTroubles after = platform::take_saved_file_troubles();
    EXPECT_EQ(after.saved_again, std::vector<std::string>{small});
    ASSERT_EQ(files_of(after.unwritten), std::vector<std::string>{large});
    EXPECT_TRUE(after.unwritten[0].out_of_room);
    EXPECT_EQ(read_file(large), "large");

    // Two folders on disks of their own that refuse the game; the first one is made writable.
    test_support::SmallDisk refusing[2];
    std::vector<std::string> files;
    for (int n = 0; n < 2; ++n) {
        ASSERT_TRUE(refusing[n].mount(dir.file("folder " + std::to_string(n)), 64, why)) << why;
        files.push_back(dir.file("folder " + std::to_string(n) + "/user.dat"));
        ASSERT_TRUE(platform::replace_file(files[n], "saved"));
        refusing[n].set_read_only(true);
        EXPECT_FALSE(platform::replace_file(files[n], "again"));
        platform::note_unwritten_file(files[n]);
    }
    const platform::SavedFileTroubles refused = platform::take_saved_file_troubles();
    EXPECT_EQ(files_of(refused.unwritten), files);
    for (const platform::SavedFileTrouble& trouble : refused.unwritten)
        EXPECT_TRUE(trouble.in_the_way.empty() && !trouble.out_of_room);
    refusing[0].set_read_only(false);
    ASSERT_TRUE(platform::replace_file(files[0], "again"));
    EXPECT_FALSE(platform::replace_file(files[1], "again"));
    platform::note_unwritten_file(files[1]);
    EXPECT_EQ(files_of(platform::take_saved_file_troubles().unwritten), std::vector<std::string>{files[1]});
    platform::start_saved_file_record();
}

// A save that fails names what stands in its way, and every later save finds it there the same:
// the message tells the player what to remove or rename. An empty folder at the temporary name
// holds nothing of anybody's and is cleared.
TEST(SavedFiles, WhatStandsInTheWayOfASaveIsNamed)
{
    test_support::TempDir dir;
    platform::start_saved_file_record();
    const std::string emptied = dir.file("a/registry.dat");
    fs::create_directories(emptied + ".tmp");
    EXPECT_TRUE(platform::replace_file(emptied, "settings"));
    EXPECT_EQ(read_file(emptied), "settings");
    EXPECT_FALSE(entry_exists(emptied + ".tmp"));

    const std::string held = dir.file("b/user.dat");
    fs::create_directories(held + ".tmp");
    write_file(held + ".tmp/the player's", "mine");
    write_file(held, "old");
    const std::string looped = dir.file("c/user.dat");
    fs::create_directories(dir.file("c"));
    fs::create_symlink("user.dat", looped);
    const std::string under_file = dir.file("d/profiles/users.id");
    fs::create_directories(dir.file("d"));
    write_file(dir.file("d/profiles"), "a file where a folder goes");
    const struct {
        std::string file;
        std::string in_the_way;
    } cases[] = {
        {held, held + ".tmp"},
        {looped, looped},
        {under_file, dir.file("d/profiles")},
    };
    for (int run = 0; run < 2; ++run) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            EXPECT_FALSE(platform::replace_file(c.file, "new"));
            platform::note_unwritten_file(c.file);
        }
        const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
        ASSERT_EQ(told.unwritten.size(), std::size(cases));
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_EQ(told.unwritten[i].file, cases[i].file);
            EXPECT_EQ(told.unwritten[i].in_the_way, cases[i].in_the_way);
        }
        platform::start_saved_file_record();
    }
    EXPECT_EQ(read_file(held), "old");
    EXPECT_EQ(read_file(held + ".tmp/the player's"), "mine");
    EXPECT_EQ(read_file(dir.file("d/profiles")), "a file where a folder goes");

    // A folder that takes no new files: nothing stands in the way, the folder refuses.
    if (geteuid() != 0) {
        const std::string locked = dir.file("locked");
        fs::create_directories(locked);
        chmod(locked.c_str(), 0555);
        EXPECT_FALSE(platform::replace_file(locked + "/user.dat", "new"));
        platform::note_unwritten_file(locked + "/user.dat");
        chmod(locked.c_str(), 0755);
        const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
        ASSERT_EQ(told.unwritten.size(), 1u);
        EXPECT_EQ(told.unwritten[0].in_the_way, "");
    }
    platform::start_saved_file_record();
}

// The player's link, at the file's name or at a folder on its way, leads into a folder that is not
// there (a disk not connected): a save makes nothing there and fails, and the player is told where
// the link leads, one trouble for all the files behind it. Once the place is back, an empty one is
// written through the link; but when the game looked for the file while it could not be reached,
// the file the disk brings back was never read, and is left until the game reads it.
TEST(SavedFiles, ALinkToAPlaceThatCannotBeReachedIsToldAsSuchAndNothingIsMadeThere)
{
    struct Case {
        const char* name;
        // Links the player's files into `disk` (the path of a disk not connected); returns where the
        // link of the record leads, the place told.
        std::function<std::string(const test_support::TempDir&, const std::string& disk)> link;
    };
    const Case cases[] = {
        {"a link at the file's name",
         [](const test_support::TempDir& dir, const std::string& disk) {
             fs::create_directories(dir.file("profiles/0"));
             fs::create_symlink(disk + "/saves/user.dat", dir.file("profiles/0/user.dat"));
             fs::create_symlink(disk + "/saves/adventure.game", dir.file("profiles/0/adventure.game"));
             return disk + "/saves/user.dat";
         }},
        {"a relative link at the file's name",
         [](const test_support::TempDir& dir, const std::string&) {
             fs::create_directories(dir.file("profiles/0"));
             fs::create_symlink("../../disk/saves/user.dat", dir.file("profiles/0/user.dat"));
             fs::create_symlink("../../disk/saves/adventure.game", dir.file("profiles/0/adventure.game"));
             return dir.file("disk/saves/user.dat");
         }},
        {"a link at the player's folder, into an empty mount point",
         [](const test_support::TempDir& dir, const std::string& disk) {
             fs::create_directories(dir.file("profiles"));
             fs::create_directories(disk);
             fs::create_directory_symlink(disk + "/0", dir.file("profiles/0"));
             return disk + "/0";
         }},
        {"a relative link at a folder through another link",
         [](const test_support::TempDir& dir, const std::string&) {
             fs::create_directories(dir.file("profiles"));
             fs::create_directory_symlink("mounted", dir.file("profiles/0"));
             fs::create_directory_symlink("../disk/0", dir.file("profiles/mounted"));
             return dir.file("disk/0");
         }},
    };
    for (const Case& c : cases)
        for (const bool looked_for : {false, true})
            for (const bool file_there : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (looked_for ? ", looked for first" : "") +
                             (file_there ? ", the disk back with the player's file" : ", the disk back empty"));
                test_support::TempDir dir;
                const std::string disk = dir.file("disk");
                const std::string place = c.link(dir, disk);
                const std::string record = dir.file("profiles/0/user.dat");
                const std::string game = dir.file("profiles/0/adventure.game");
                platform::start_saved_file_record();
                std::string bytes;
                if (looked_for) {
                    EXPECT_FALSE(platform::read_regular_file(record.c_str(), bytes, 1024));
                    EXPECT_EQ(platform::last_error(), ENOENT);
                }
                for (const std::string& file : {record, game}) {
                    errno = 0;
                    EXPECT_FALSE(platform::replace_file(file, "saved"));
                    EXPECT_EQ(errno, ENOENT);
                    platform::note_unwritten_file(file);
                }
                EXPECT_TRUE(!entry_exists(disk) || fs::is_empty(disk)) << "nothing is made where the link leads";
                const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
                EXPECT_TRUE(told.damaged.empty());
                ASSERT_EQ(told.unwritten.size(), 2u);
                for (const platform::SavedFileTrouble& trouble : told.unwritten) {
                    // A link at each file's name leads that file alone; a folder's leads both.
                    const std::string leads_to = fs::is_symlink(trouble.file) ? fs::path(place).replace_filename(
                                                                                    fs::path(trouble.file).filename())
                                                                              : fs::path(place);
                    EXPECT_EQ(trouble.unreachable, leads_to) << trouble.file;
                    EXPECT_EQ(trouble.in_the_way, "") << trouble.file;
                    EXPECT_FALSE(trouble.out_of_room) << trouble.file;
                }

                // The disk is connected again.
                const std::string on_disk = disk + (fs::is_symlink(record) ? "/saves" : "/0");
                fs::create_directories(on_disk);
                if (file_there)
                    write_file(on_disk + "/user.dat", "the player's own");
                const bool left = looked_for && file_there;
                EXPECT_EQ(platform::left_until_read(record), left);
                EXPECT_EQ(platform::replace_file(record, "saved again"), !left);
                EXPECT_EQ(read_file(on_disk + "/user.dat"), left ? "the player's own" : "saved again");
                EXPECT_TRUE(fs::is_symlink(fs::is_symlink(record) ? record : dir.file("profiles/0")));
                if (left) {
                    ASSERT_TRUE(platform::read_regular_file(record.c_str(), bytes, 1024));
                    EXPECT_FALSE(platform::left_until_read(record));
                    EXPECT_TRUE(platform::replace_file(record, "saved once read"));
                    EXPECT_EQ(read_file(on_disk + "/user.dat"), "saved once read");
                }
                EXPECT_TRUE(platform::replace_file(game, "game"));
                EXPECT_EQ(read_file(on_disk + "/adventure.game"), "game");
                EXPECT_EQ(platform::take_saved_file_troubles().saved_again, (std::vector<std::string>{record, game}));
            }

    // Links that break where the game makes its own folders, or only at the file itself: the
    // folders are made, the file is written through the link.
    test_support::TempDir dir;
    platform::start_saved_file_record();
    fs::create_directories(dir.file("real home"));
    fs::create_directory_symlink(dir.file("real home"), dir.file("home"));
    EXPECT_TRUE(platform::replace_file(dir.file("home/.petalines/profiles/0/user.dat"), "first save"));
    EXPECT_EQ(read_file(dir.file("real home/.petalines/profiles/0/user.dat")), "first save");
    fs::create_directories(dir.file("other disk"));
    fs::create_symlink(dir.file("other disk/user.dat"), dir.file("home/.petalines/profiles/0/linked.dat"));
    EXPECT_TRUE(platform::replace_file(dir.file("home/.petalines/profiles/0/linked.dat"), "through"));
    EXPECT_EQ(read_file(dir.file("other disk/user.dat")), "through");
    EXPECT_TRUE(platform::take_saved_file_troubles().empty());

    // A broken link where a folder on the way should be is told as a link to a place that cannot
    // be reached, never as a folder that refuses the game.
    fs::create_directories(dir.file("e"));
    fs::create_directory_symlink("gone", dir.file("e/profiles"));
    EXPECT_FALSE(platform::replace_file(dir.file("e/profiles/users.id"), "list"));
    platform::note_unwritten_file(dir.file("e/profiles/users.id"));
    const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
    ASSERT_EQ(told.unwritten.size(), 1u);
    EXPECT_EQ(told.unwritten[0].unreachable, dir.file("e/gone"));
    EXPECT_FALSE(entry_exists(dir.file("e/gone")));
    platform::start_saved_file_record();
}

// The game looked for a saved game behind a link to a disk not connected (asking whether it is
// there counts), and the disk comes back holding it: what keeps the save from it is the player's
// file found there, and that is what is told, not a place that cannot be reached, also of a
// trouble met while the disk was away and told once it is back. A file with nothing found in its
// place has nothing left to tell: the next save writes it.
TEST(SavedFiles, AFileADiskBringsBackIsToldAsFoundThereUntilItIsRead)
{
    for (const bool saved_while_away : {false, true}) {
        SCOPED_TRACE(saved_while_away ? "a save met the link while the disk was away" : "no save while away");
        test_support::TempDir dir;
        platform::start_saved_file_record();
        fs::create_directories(dir.file("profiles"));
        fs::create_directory_symlink(dir.file("disk/0"), dir.file("profiles/0"));
        const std::string game = dir.file("profiles/0/adventure.game");
        const std::string record = dir.file("profiles/0/user.dat");
        platform::note_missing_file(game.c_str());
        EXPECT_FALSE(platform::left_until_read(game)) << "nothing stands there";
        if (saved_while_away)
            for (const std::string& file : {game, record}) {
                EXPECT_FALSE(platform::replace_file(file, "saved while away"));
                platform::note_unwritten_file(file);
            }

        fs::create_directories(dir.file("disk/0"));
        write_file(dir.file("disk/0/adventure.game"), "the player's own");
        EXPECT_TRUE(platform::left_until_read(game));
        EXPECT_FALSE(platform::replace_file(game, "a new game"));
        platform::note_unwritten_file(game);
        const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
        ASSERT_EQ(told.unwritten.size(), 1u);
        EXPECT_EQ(told.unwritten[0].file, game);
        EXPECT_TRUE(told.unwritten[0].found);
        EXPECT_EQ(told.unwritten[0].unreachable, dir.file("disk/0"));
        EXPECT_EQ(told.unwritten[0].in_the_way, "");
        EXPECT_EQ(read_file(dir.file("disk/0/adventure.game")), "the player's own");
        EXPECT_FALSE(platform::replace_file(game, "a new game"));
        platform::note_unwritten_file(game);
        EXPECT_TRUE(platform::take_saved_file_troubles().unwritten.empty()) << "told once";

        EXPECT_TRUE(platform::replace_file(record, "saved"));
        std::string bytes;
        ASSERT_TRUE(platform::read_regular_file(game.c_str(), bytes, 1024));
        EXPECT_FALSE(platform::left_until_read(game));
        EXPECT_TRUE(platform::replace_file(game, "saved once read"));
        EXPECT_EQ(read_file(dir.file("disk/0/adventure.game")), "saved once read");
    }
    platform::start_saved_file_record();
}

TEST(SavedFiles, TroublesAreToldOncePerFileAndTakenOnce)
{
    test_support::TempDir dir;
    platform::take_saved_file_troubles();
    const std::string damaged = dir.file("users.id");
    write_file(damaged, std::string(64, '\0'));
    EXPECT_EQ(platform::set_aside_damaged_file(damaged), damaged + ".bad");
    EXPECT_FALSE(fs::exists(damaged));
    EXPECT_EQ(read_file(damaged + ".bad"), std::string(64, '\0'));
    // A file that is not there to move (nothing is told of it), and a save that fails twice.
    EXPECT_EQ(platform::set_aside_damaged_file(dir.file("gone.dat")), "");
    platform::note_unwritten_file(dir.file("0/adventure.game"));
    platform::note_unwritten_file(dir.file("0/adventure.game"));

    const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
    EXPECT_EQ(files_of(told.damaged), std::vector<std::string>{damaged});
    EXPECT_EQ(files_of(told.unwritten), std::vector<std::string>{dir.file("0/adventure.game")});
    EXPECT_TRUE(platform::take_saved_file_troubles().empty());
    platform::note_unwritten_file(dir.file("0/adventure.game"));
    EXPECT_TRUE(platform::take_saved_file_troubles().empty());
}

// A new run hears nothing of the files of the one before, and is told again of a file that run was
// told of.
TEST(SavedFiles, ANewRecordForgetsTheFilesAlreadyTold)
{
    test_support::TempDir dir;
    platform::start_saved_file_record();
    platform::note_unwritten_file(dir.file("0/user.dat"));
    write_file(dir.file("users.id"), "damaged");
    platform::set_aside_damaged_file(dir.file("users.id"));
    EXPECT_FALSE(platform::take_saved_file_troubles().empty());
    platform::note_unwritten_file(dir.file("adventure.hs"));

    platform::start_saved_file_record();
    EXPECT_TRUE(platform::take_saved_file_troubles().empty());
    platform::note_unwritten_file(dir.file("0/user.dat"));
    write_file(dir.file("users.id"), "damaged again");
    platform::set_aside_damaged_file(dir.file("users.id"));
    const platform::SavedFileTroubles told = platform::take_saved_file_troubles();
    EXPECT_EQ(files_of(told.unwritten), std::vector<std::string>{dir.file("0/user.dat")});
    EXPECT_EQ(files_of(told.damaged), std::vector<std::string>{dir.file("users.id")});
}

}  // namespace
