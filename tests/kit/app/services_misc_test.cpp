// Small framework services: the precision timer, the critical section and the application folders.
#include "kit/app/app_folders.h"
#include "kit/util/kit_critical_section.h"
#include "kit/util/precision_timer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// A Stop before any Start leaves mDuration at 0, and ElapsedMs reports that 0.
TEST(PrecisionTimer, StopWithoutStartKeepsTheLastDuration)
{
    Kit::PrecisionTimer t;
    t.Stop();
    EXPECT_EQ(t.mDuration, 0.0);
    EXPECT_EQ(t.ElapsedMs(), 0.0);

    // While running, ElapsedMs reads the live time and never decreases; after Stop it reads the
    // frozen duration, and a second Stop leaves it alone.
    t.Start();
    EXPECT_TRUE(t.mRunning);
    double a = t.ElapsedMs();
    double b = t.ElapsedMs();
    EXPECT_TRUE(t.mRunning);
    EXPECT_GE(a, 0.0);
    EXPECT_GE(b, a);
    t.Stop();
    EXPECT_FALSE(t.mRunning);
    double stopped = t.ElapsedMs();
    EXPECT_GE(stopped, b);
    t.Stop();
    EXPECT_EQ(t.ElapsedMs(), stopped);  // frozen until the next Start
}

// Two AutoCrit guards on one section from the same thread must not deadlock, while a second thread
// cannot enter as long as they hold it.
TEST(KitCriticalSection, RecursiveForItsOwnerAndExclusiveForOthers)
{
    Kit::KitCriticalSection section;
    Kit::AutoCrit outer(section);
    {
        Kit::AutoCrit inner(section);  // the owner may enter again
        // It starts true, so the check passes only if the thread really ran and found the section
        // taken.
        bool otherGotIt = true;
        std::thread other([&] {
            otherGotIt = TryEnterCriticalSection(&section.mCriticalSection) != 0;
            if (otherGotIt)
                LeaveCriticalSection(&section.mCriticalSection);
        });
        other.join();
        EXPECT_FALSE(otherGotIt);
    }
}

TEST(AppFolders, AppDataFolderGetsItsSeparator)
{
    EXPECT_TRUE(Kit::IsVistaOrLater());
    EXPECT_FALSE(Kit::IsWin9x());
    // A separator is added only when the path lacks one; a trailing backslash counts as a
    // separator and is kept as it is.
    Kit::SetAppDataFolder("/data/x");
    EXPECT_EQ(Kit::GetAppDataFolder(), "/data/x/");
    Kit::SetAppDataFolder("/data/y\\");
    EXPECT_EQ(Kit::GetAppDataFolder(), "/data/y\\");
}

TEST(AppFolders, CommonFolderIsTheDataHomeWithTheSubfolder)
{
    test_support::TempDir dir;
    std::string home = (dir.path() / "share").string();
    // The old value is saved so it can be put back at the end, or the variable removed if it was
    // unset.
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);

    EXPECT_EQ(Kit::GetCommonAppDataFolder(), "");  // no sub-folder yet: nothing cached
    // The backslash-separated subfolder ends up under the data home with forward slashes, and the
    // home folder is created on the way.
    Kit::SetCommonAppDataSubfolder("\\Veltomark\\Petalines");
    EXPECT_EQ(Kit::GetCommonAppDataFolder(), home + "/Veltomark/Petalines");
    EXPECT_TRUE(std::filesystem::is_directory(home));
    // Computed once.
    ::setenv("XDG_DATA_HOME", "/elsewhere", 1);
    EXPECT_EQ(Kit::GetCommonAppDataFolder(), home + "/Veltomark/Petalines");

    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
