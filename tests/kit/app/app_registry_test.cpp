/*
 * Tests how the application maps its settings to a registry store kept in a temporary file.
 * ReadFromRegistry reads DWORD values under SOFTWARE plus mRegKey, turns percentages into volumes,
 * records whether the last run ended in order, and then marks the new run InProgress.
 * WriteToRegistry writes the settings back in a fixed order with InProgress 0. The put and get
 * helpers call the Win32 registry directly to set up and inspect stored bytes. reload makes the
 * store re-read its file between runs, and death tests run whole lives in child processes.
 */
#include "kit/app/app_test_fixture.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

class RegistrySettings : public ::testing::Test {
protected:
    RegistrySettings() { app_test::use_temporary_user_data(); }

    // An ASSERT inside a void helper returns only from the helper, so a failed setup is reported
    // but the test goes on.
    static void put(const char* path, const char* name, DWORD type, const void* data, DWORD size)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, "Key", 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static void put_dword(const char* name, std::int32_t v) { put("SOFTWARE\\Maker\\Game", name, REG_DWORD, &v, 4); }
    // The value as stored: false when absent.
    static bool get(const char* path, const char* name, DWORD& type, std::string& bytes)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        BYTE buffer[256];
        // size goes in as the 256-byte buffer and comes back as the value's length, which is all
        // that bytes keeps.
        DWORD size = sizeof buffer;
        const bool ok = RegQueryValueExA(key, name, nullptr, &type, buffer, &size) == ERROR_SUCCESS;
        RegCloseKey(key);
        if (ok)
            bytes.assign(reinterpret_cast<char*>(buffer), size);
        return ok;
    }
    static std::int32_t get_dword(const char* name)
    {
        DWORD type = 0;
        std::string bytes;
        EXPECT_TRUE(get("SOFTWARE\\Maker\\Game", name, type, bytes)) << name;
        EXPECT_EQ(type, REG_DWORD) << name;
        // -12345 comes back when the value is not exactly 4 bytes; the expectations above already
        // fail when it is absent or of another type.
        std::int32_t v = -12345;
        if (bytes.size() == 4)
            std::memcpy(&v, bytes.data(), 4);
        return v;
    }

    test_support::TempDir dir_;
    std::string file_ = dir_.file("registry.dat");
    app_test::ScopedStoreFile store_{file_};
};

TEST_F(RegistrySettings, StoredDwordsAreAppliedAndOtherTypesIgnored)
{
    put_dword("MusicVolume", 85);
    put("SOFTWARE\\Maker\\Game", "SfxVolume", REG_SZ, "40", 2);  // not a DWORD: ignored
    put_dword("Muted", 2);
    put_dword("PreferredX", 120);
    put_dword("PreferredY", -1);
    put_dword("CustomCursors", 5);
    put_dword("WaitForVSync", 1);
    put_dword("InProgress", 1);  // the last run did not end in order

    app_test::TestApp app;
    app.mRegKey = "Maker\\Game";
    app.ReadFromRegistry();
    EXPECT_TRUE(app.mReadFromRegistry);
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.85);
    // The REG_SZ value is skipped, so the default 0.85 stays.
    EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.85);
    // Muted is read as a count, so 2 becomes mMuteCount 2. CustomCursors 5 counts as enabled.
    EXPECT_EQ(app.mMuteCount, 2);
    EXPECT_EQ(app.mPreferredX, 120);
    EXPECT_EQ(app.mPreferredY, -1);
    EXPECT_TRUE(app.mCustomCursorsEnabled);
    EXPECT_TRUE(app.mWaitForVSync);
    // An InProgress of 1 from the last run means it did not end in order; reading then writes 1
    // again for this run.
    EXPECT_FALSE(app.mLastShutdownWasGraceful);
    EXPECT_EQ(get_dword("InProgress"), 1);
}

TEST_F(RegistrySettings, MissingValuesKeepTheDefaultsAndMarkTheRunInProgress)
{
    app_test::TestApp app;
    app.mRegKey = "Maker\\Game\\";  // one trailing separator is dropped
    app.ReadFromRegistry();
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.85);
    EXPECT_EQ(app.mPreferredX, -1);
    EXPECT_FALSE(app.mCustomCursorsEnabled);
    // With no InProgress stored, the last run counts as graceful; the defaults 0.85 and -1 stay,
    // and reading writes InProgress 1.
    EXPECT_TRUE(app.mLastShutdownWasGraceful);
    EXPECT_EQ(get_dword("InProgress"), 1);
}

TEST_F(RegistrySettings, TheScreenSaverLeavesInProgressAlone)
{
    app_test::TestApp app;
    app.mRegKey = "Maker\\Game";
    app.mIsScreenSaver = true;
    app.ReadFromRegistry();
    DWORD type = 0;
    std::string bytes;
    // A screen-saver run never writes InProgress, so the value stays absent.
    EXPECT_FALSE(get("SOFTWARE\\Maker\\Game", "InProgress", type, bytes));
}

TEST_F(RegistrySettings, WrittenValuesInOrder)
{
    std::vector<std::string> order;
    // The observer sees each value as it is written, which gives the write order.
    platform::registry::set_change_observer(
        [&](const std::string&, const std::string& name) { order.push_back(name); });
    {
        app_test::TestApp app;
        app.mRegKey = "Maker\\Game";
        app.mMusicVolume = 0.859;
        app.mSfxVolume = 0.29;
        app.mMuteCount = 3;
        app.mAutoMuteCount = 1;
        app.mPreferredX = 10;
        app.mPreferredY = -1;
        app.mCustomCursorsEnabled = true;
        app.mWaitForVSync = false;
        app.WriteToRegistry();
    }
    platform::registry::set_change_observer({});
    EXPECT_EQ(order, (std::vector<std::string>{"MusicVolume", "SfxVolume", "Muted", "PreferredX", "PreferredY",
                                               "CustomCursors", "InProgress", "WaitForVSync"}));
    EXPECT_EQ(get_dword("MusicVolume"), 85);  // x100, truncated
    EXPECT_EQ(get_dword("SfxVolume"), 29);
    EXPECT_EQ(get_dword("Muted"), 1);  // two mutes were the user's own
    EXPECT_EQ(get_dword("PreferredX"), 10);
    EXPECT_EQ(get_dword("PreferredY"), -1);
    EXPECT_EQ(get_dword("CustomCursors"), 1);
    // WriteToRegistry itself writes InProgress as 0.
    EXPECT_EQ(get_dword("InProgress"), 0);
    EXPECT_EQ(get_dword("WaitForVSync"), 0);
}

TEST_F(RegistrySettings, OnlyAUserMuteIsSaved)
{
    const struct {
        int mutes, automatic, saved;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 0}, {2, 1, 1}, {2, 2, 0}};
    for (const auto& c : cases) {
        app_test::TestApp app;
        app.mRegKey = "Maker\\Game";
        app.mMuteCount = c.mutes;
        app.mAutoMuteCount = c.automatic;
        app.WriteToRegistry();
        EXPECT_EQ(get_dword("Muted"), c.saved) << c.mutes << " " << c.automatic;
    }
}

TEST_F(RegistrySettings, EveryPercentageSurvivesARoundTrip)
{
    // Each percentage goes through a read, as percent / 100, and a write, as volume x 100
    // truncated. The loop checks that no value comes back one lower: in double arithmetic 0.29 x
    // 100 falls just under 29.
    for (int percent = 0; percent <= 100; ++percent) {
        put_dword("MusicVolume", percent);
        app_test::TestApp app;
        app.mRegKey = "Maker\\Game";
        app.ReadFromRegistry();
        app.WriteToRegistry();
        ASSERT_EQ(get_dword("MusicVolume"), percent);
    }
}

TEST_F(RegistrySettings, AnEmptyKeyReadsAndWritesNothing)
{
    app_test::TestApp app;
    app.mMusicVolume = 0.5;
    // With mRegKey empty, ReadFromRegistry still sets mReadFromRegistry but reads nothing. Writes
    // fail, and no store file is created.
    app.ReadFromRegistry();
    EXPECT_TRUE(app.mReadFromRegistry);
    app.WriteToRegistry();
    EXPECT_FALSE(app.RegistryWriteString("Test3D\\RuntimeError", "x"));
    int type = 0, length = 4;
    BYTE buffer[4];
    EXPECT_FALSE(app.ReadRegistryValue("MusicVolume", &type, buffer, &length, HKEY_CURRENT_USER));
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.5);
    EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(RegistrySettings, ValueNamesCarrySubKeysAndStringsHaveNoTerminator)
{
    app_test::TestApp app;
    app.mRegKey = "Maker\\Game";
    // The part of the value name before its last separator becomes a subkey: Test3D under the app
    // key, holding the value RuntimeError.
    ASSERT_TRUE(app.RegistryWriteString("Test3D\\RuntimeError", "device lost"));
    DWORD type = 0;
    std::string bytes;
    ASSERT_TRUE(get("SOFTWARE\\Maker\\Game\\Test3D", "RuntimeError", type, bytes));
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(bytes, "device lost");
    EXPECT_FALSE(get("SOFTWARE\\Maker\\Game", "Test3D\\RuntimeError", type, bytes));

    char buffer[64] = {};
    int read_type = 0, length = sizeof buffer;
    ASSERT_TRUE(app.ReadRegistryValue("Test3D\\RuntimeError", &read_type, reinterpret_cast<BYTE*>(buffer), &length,
                                      HKEY_CURRENT_USER));
    EXPECT_EQ(read_type, static_cast<int>(REG_SZ));
    // 11 is the length of device lost, with no terminator stored.
    EXPECT_EQ(length, 11);
    // A buffer too small for the value reads nothing.
    length = 4;
    EXPECT_FALSE(app.ReadRegistryValue("Test3D\\RuntimeError", &read_type, reinterpret_cast<BYTE*>(buffer), &length,
                                       HKEY_CURRENT_USER));
}

TEST_F(RegistrySettings, SettingsSurviveARestartAndInProgressTellsAnOrderlyEnd)
{
    {
        app_test::TestApp app;
        app.mRegKey = "Maker\\Game";
        // Reading sets InProgress to 1 straight away, before the run ends.
        app.ReadFromRegistry();
        EXPECT_EQ(get_dword("InProgress"), 1);
        app.mMusicVolume = 0.25;
        app.mPreferredX = 300;
        app.Shutdown();  // writes the settings: the registry was read
    }
    // Makes the store re-read its file, as a new process would.
    platform::registry::reload();
    {
        app_test::TestApp app;
        app.mRegKey = "Maker\\Game";
        app.ReadFromRegistry();
        EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.25);
        EXPECT_EQ(app.mPreferredX, 300);
        EXPECT_TRUE(app.mLastShutdownWasGraceful);
        app.mRegKey.clear();  // this run ends without writing: as a crash would
    }
    platform::registry::reload();
    app_test::TestApp app;
    app.mRegKey = "Maker\\Game";
    app.ReadFromRegistry();
    // The second run left InProgress at 1, so the third one sees a run that did not end in order.
    EXPECT_FALSE(app.mLastShutdownWasGraceful);
}

// Each run below is a process of its own: only the registry file carries the settings over.
TEST_F(RegistrySettings, TheFileCarriesTheSettingsToTheNextProcess)
{
    // The child reads the settings, sets the music volume, a position and one user mute, and shuts
    // down in order before exiting with 0.
    EXPECT_EXIT(
        {
            app_test::TestApp app;
            app.mRegKey = "Maker\\Game";
            app.ReadFromRegistry();
            app.SetMusicVolume(0.42);
            app.mPreferredY = 77;
            app.Mute(false);
            app.Shutdown();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    platform::registry::reload();
    {
        app_test::TestApp app;
        app.mRegKey = "Maker\\Game";
        app.ReadFromRegistry();
        EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.42);
        EXPECT_EQ(app.mPreferredY, 77);
        // The one user mute was saved as Muted 1 and is read back as a count of 1.
        EXPECT_EQ(app.mMuteCount, 1);
        EXPECT_TRUE(app.mLastShutdownWasGraceful);
    }  // ends in order: "InProgress" back to 0
    // A run that dies on the way leaves "InProgress" at 1 for the next one to find.
    EXPECT_EXIT(
        {
            app_test::TestApp app;
            app.mRegKey = "Maker\\Game";
            app.ReadFromRegistry();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    // std::_Exit skips destructors and exit handlers, so the child wrote nothing after marking its
    // run, and the file still holds InProgress 1.
    platform::registry::reload();
    app_test::TestApp app;
    app.mRegKey = "Maker\\Game";
    app.ReadFromRegistry();
    EXPECT_FALSE(app.mLastShutdownWasGraceful);
    // The music volume is still the one saved by the last orderly run.
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.42);
}

}  // namespace
