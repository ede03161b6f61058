// The shell's own pieces over a whole life cycle: settings read before the command line and
// applied to the sound objects Init makes, the run marked in progress until an orderly end, and
// the texture images re-made once per screen-mode switch.
#include "imagelib/image_lib.h"
#include "kit/app/app_test_fixture.h"
#include "kit/graphics/memory_image.h"
#include "kit/sound/bass_music_interface.h"
#include "kit/sound/dsound_manager.h"
#include "platform/registry/registry.h"
#include "platform/win32/process/command_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

class AppLifecycle : public ::testing::Test {
protected:
    AppLifecycle()
    {
        // Fresh user data and an empty platform message queue, so messages left by earlier tests
        // don't reach this app's Init.
        app_test::use_temporary_user_data();
        platform::clear_message_queue();
    }
    // Resets any command line a test set, so later tests start without its switches.
    ~AppLifecycle() override { platform::reset_command_line(); }

    static void put_dword(const char* name, std::int32_t v)
    {
        HKEY key = nullptr;
        // Writes under HKEY_CURRENT_USER\SOFTWARE\Maker\Game, where an app whose mRegKey is
        // Maker\Game reads its settings; the value is a 4-byte DWORD.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Maker\\Game", 0, "Key", 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
        RegCloseKey(key);
    }
    static std::int32_t get_dword(const char* name)
    {
        HKEY key = nullptr;
        // -12345 comes back when the key can't be opened. The query's result goes unchecked, so a
        // missing value also leaves -12345.
        std::int32_t v = -12345;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Maker\\Game", 0, KEY_READ, &key) != ERROR_SUCCESS)
            return v;
        DWORD size = 4, type = 0;
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size);
        RegCloseKey(key);
        return v;
    }

    test_support::TempDir dir_;
    // Ties the registry's backing file to registry.dat in the temporary directory for the
    // fixture's lifetime.
    app_test::ScopedStoreFile store_{dir_.file("registry.dat")};
};

TEST_F(AppLifecycle, SettingsReachTheSoundObjectsAndInProgressSpansTheRun)
{
    // Stored as percentages: 40 becomes a sound-effect volume of 0.4, and 70 becomes a BASS global
    // music volume of 70.
    put_dword("SfxVolume", 40);
    put_dword("MusicVolume", 70);
    app_test::TestApp app;
    app.mRegKey = "Maker\\Game";
    platform::set_command_line({"petalines", "-screensaver"});
    app.Init();
    ASSERT_FALSE(app.mShutdown);
    // Read before the command line: the screen-saver switch came too late to spare "InProgress".
    EXPECT_TRUE(app.mIsScreenSaver);
    EXPECT_EQ(get_dword("InProgress"), 1);

    auto* sounds = dynamic_cast<Kit::DSoundManager*>(app.mSoundManager);
    auto* music = dynamic_cast<Kit::BassMusicInterface*>(app.mMusicInterface);
    ASSERT_NE(sounds, nullptr);
    ASSERT_NE(music, nullptr);
    EXPECT_DOUBLE_EQ(sounds->GetVolume(), 0.4);
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_GVOL_MUSIC), 70u);

    // Mute sets the sound manager's volume to 0. Shutdown then writes the settings back:
    // InProgress 0 for an orderly end, Muted 1, and the unchanged SfxVolume 40.
    app.Mute(false);
    EXPECT_EQ(sounds->GetVolume(), 0.0);
    app.Shutdown();
    EXPECT_EQ(get_dword("InProgress"), 0);
    EXPECT_EQ(get_dword("Muted"), 1);
    EXPECT_EQ(get_dword("SfxVolume"), 40);
}

TEST_F(AppLifecycle, AMutedStartKeepsTheOutputSilent)
{
    put_dword("Muted", 1);
    app_test::TestApp app;
    app.mRegKey = "Maker\\Game";
    app.Init();
    ASSERT_FALSE(app.mShutdown);
    EXPECT_TRUE(app.IsMuted());
    EXPECT_EQ(dynamic_cast<Kit::DSoundManager&>(*app.mSoundManager).GetVolume(), 0.0);
    // While muted, the output is 0 but the stored sound-effect volume stays at its default 0.85;
    // Unmute puts 0.85 back on the manager.
    EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.85);
    app.Unmute(false);
    EXPECT_DOUBLE_EQ(dynamic_cast<Kit::DSoundManager&>(*app.mSoundManager).GetVolume(), 0.85);
}

class CountingImage : public Kit::MemoryImage {
public:
    CountingImage(Kit::KitAppBase* app, std::vector<std::string>* log, std::string name)
        : MemoryImage(app), log_(log), name_(std::move(name))
    {}
    void ReInit() override { log_->push_back("reinit " + name_); }
    void DeleteNativeData() override { log_->push_back("native " + name_); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

TEST_F(AppLifecycle, AScreenModeSwitchRemakesEveryImageOnce)
{
    app_test::TestApp app;
    app.Init();
    ASSERT_FALSE(app.mShutdown);
    std::vector<std::string> log;
    CountingImage a(&app, &log, "a"), b(&app, &log, "b");
    // The switch calls DeleteNativeData on every image and then ReInit on every image, each once
    // and in set order.
    app.SwitchScreenMode(false, true, false);
    std::vector<std::string> expected;
    for (const char* step : {"native ", "reinit "})
        for (Kit::MemoryImage* image : app.mMemoryImageSet)
            expected.push_back(step + std::string(image == &a ? "a" : "b"));
    EXPECT_EQ(log, expected);
}

TEST_F(AppLifecycle, TheJpeg2000DecoderLivesFromConstructionToShutdown)
{
    // Closes any decoder left open by an earlier test, so the check after construction shows the
    // app's constructor loading it.
    ImageLib::CloseJPEG2000();
    app_test::TestApp app;
    // The build installs OpenJPEG's shared library, so the decoder is there for the program.
    EXPECT_TRUE(ImageLib::IsJPEG2000Loaded());
    app.Shutdown();
    EXPECT_FALSE(ImageLib::IsJPEG2000Loaded());
}

TEST_F(AppLifecycle, PicturesTheStartingThreadRestoresAreNotedFromInitOn)
{
    std::vector<std::uint32_t> pixels(64 * 64, 0xFF336699u);
    // On a thread of its own, whose log no earlier test began.
    std::thread([&] {
        app_test::TestApp app;
        Kit::MemoryImage picture(&app);
        picture.SetBits(pixels.data(), 64, 64, true);
        // The bits are set and purged before Init, so the GetBits after Init has to restore them,
        // and that restore is expected in the log.
        picture.PurgeBits();
        app.Init();
        ASSERT_FALSE(app.mShutdown);
        picture.GetBits();
        EXPECT_EQ(Kit::RestoredBitsLog::ThisThread().images(), std::vector<Kit::MemoryImage*>{&picture});
        Kit::RestoredBitsLog::ThisThread().clear();
    }).join();
}

}  // namespace
