/*
 * Checks how the application passes its music, effects and master volumes and its mute state to
 * the sound manager and music back end, and how it starts sounds. The fixture installs fakes that
 * record each volume they receive and each instance request and play call. It then sets music to
 * 0.6 and effects to 0.4, so every test starts with those values already applied. Mute and Unmute
 * take a flag and keep a separate count for each flag value. The outputs go to zero while either
 * count is above zero, and the stored volumes are kept.
 */
#include "kit/app/app_test_fixture.h"
#include "kit/sound/fake_sound_manager.h"
#include "kit/sound/music_interface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the volumes the application hands to the sound objects.
class FakeSounds : public app_test::NullSoundManager {
public:
    // One instance is shared by every id the fake hands out. It logs into its owner's `played`
    // list, so pan and play calls interleave with instance requests.
    class Instance : public app_test::NullSoundInstance {
    public:
        explicit Instance(FakeSounds& owner) : owner_(owner) {}
        void SetPan(int pan) override { owner_.played.push_back("pan " + std::to_string(pan)); }
        bool Play(bool looping, bool auto_release) override
        {
            owner_.played.push_back(std::string("play") + (looping ? " loop" : "") + (auto_release ? " auto" : ""));
            return true;
        }

    private:
        FakeSounds& owner_;
    };

    bool LoadSound(Kit::SoundId, const std::string&) override { return false; }
    Kit::SoundId GetFreeSoundId() override { return -1; }
    bool SetBaseVolume(Kit::SoundId, double) override { return false; }
    bool SetBasePan(Kit::SoundId, int) override { return false; }
    // Only id 3 has an instance; any other id gets null, which the application has to treat as
    // nothing to play.
    Kit::SoundInstance* GetSoundInstance(Kit::SoundId id) override
    {
        played.push_back("instance " + std::to_string(id));
        return id == 3 ? &instance : nullptr;
    }
    void SetVolume(double v) override { volumes.push_back(v); }
    void SetMasterVolume(double v) override { master = v; }
    double GetMasterVolume() override { return master; }

    Instance instance{*this};
    std::vector<double> volumes;
    std::vector<std::string> played;
    double master = 1.0;
};

class FakeMusic : public Kit::MusicInterface {
public:
    void SetVolume(double v) override { volumes.push_back(v); }
    std::vector<double> volumes;
};

class SoundControl : public ::testing::Test {
protected:
    SoundControl()
    {
        app_test::use_temporary_user_data();
        app.mSoundManager = sounds = new FakeSounds;
        app.mMusicInterface = music = new FakeMusic;
        app.SetMusicVolume(0.6);
        app.SetSfxVolume(0.4);
    }
    // The newest value sent to each fake is the one currently applied.
    double music_out() const { return music->volumes.back(); }
    double sfx_out() const { return sounds->volumes.back(); }

    app_test::TestApp app;
    FakeSounds* sounds;
    FakeMusic* music;
};

TEST_F(SoundControl, MuteCountsKeepTheStoredVolumes)
{
    EXPECT_EQ(music_out(), 0.6);
    // One mute of each kind; the application stays muted while either is outstanding.
    app.Mute(false);
    app.Mute(true);
    EXPECT_TRUE(app.IsMuted());
    EXPECT_EQ(music_out(), 0.0);
    EXPECT_EQ(sfx_out(), 0.0);

    // Undoes only the Mute(true); the Mute(false) still holds the outputs at zero.
    app.Unmute(true);
    EXPECT_TRUE(app.IsMuted());  // still muted once
    EXPECT_EQ(music_out(), 0.0);
    EXPECT_EQ(app.GetMusicVolume(), 0.6);
    EXPECT_EQ(app.GetSfxVolume(), 0.4);

    app.Unmute(false);
    EXPECT_FALSE(app.IsMuted());
    EXPECT_EQ(music_out(), 0.6);
    EXPECT_EQ(sfx_out(), 0.4);
}

TEST_F(SoundControl, UnmutingWithoutAMuteOnlyReappliesTheVolumes)
{
    const std::size_t before = music->volumes.size();
    // With both counts at zero, Unmute keeps them from going below zero and still sends the
    // volumes again, one music call each, hence before + 2.
    app.Unmute(true);
    app.Unmute(false);
    EXPECT_EQ(app.mMuteCount, 0);
    EXPECT_EQ(app.mAutoMuteCount, 0);
    EXPECT_EQ(music->volumes.size(), before + 2);
    EXPECT_EQ(music_out(), 0.6);
    // A later mute is still undone by one unmute.
    app.Mute(false);
    app.Unmute(false);
    EXPECT_FALSE(app.IsMuted());
}

TEST_F(SoundControl, AVolumeSetWhileMutedWaitsForTheLastUnmute)
{
    app.Mute(true);
    // Volumes set while muted are stored but not applied: the outputs stay at zero until the last
    // unmute sends 0.9 and 0.1.
    app.SetMusicVolume(0.9);
    app.SetSfxVolume(0.1);
    EXPECT_EQ(music_out(), 0.0);
    EXPECT_EQ(sfx_out(), 0.0);
    EXPECT_EQ(app.GetMusicVolume(), 0.9);
    app.Unmute(true);
    EXPECT_EQ(music_out(), 0.9);
    EXPECT_EQ(sfx_out(), 0.1);
}

TEST_F(SoundControl, MasterVolumeIsTheManagersAndSetsTheEffectsVolume)
{
    // The master volume is held by the sound manager (the fake's `master`), and setting it also
    // changes the effects volume the application reports.
    app.SetMasterVolume(0.3);
    EXPECT_EQ(app.GetMasterVolume(), 0.3);
    EXPECT_EQ(app.GetSfxVolume(), 0.3);
}

TEST_F(SoundControl, PlayingStartsAnAutoReleasedInstance)
{
    app.PlaySoundId(3);
    app.PlaySoundPanned(3, -200);
    app.PlaySoundId(4);  // no instance: nothing played
    // Each play asks for an instance first. The panned play sets the pan before playing, and every
    // play passes looping false and auto-release true.
    EXPECT_EQ(sounds->played, (std::vector<std::string>{"instance 3", "play auto", "instance 3", "pan -200",
                                                        "play auto", "instance 4"}));
}

TEST(SoundControlWithoutManager, PlayingBeforeInitDoesNothing)
{
    app_test::use_temporary_user_data();
    app_test::TestApp app;
    // With no sound manager, the play calls do nothing, the effects volume is still stored, and
    // the master volume reads 0.0.
    ASSERT_EQ(app.mSoundManager, nullptr);
    app.PlaySoundId(1);
    app.PlaySoundPanned(1, 10);
    app.SetSfxVolume(0.5);
    EXPECT_EQ(app.GetSfxVolume(), 0.5);
    EXPECT_EQ(app.GetMasterVolume(), 0.0);
}

TEST(MusicInterfaceCreation, TheApplicationMakesItsMusicBackEnd)
{
    app_test::use_temporary_user_data();
    app_test::TestApp app;
    // Created without a window, the back end takes volumes but plays and loads nothing.
    std::unique_ptr<Kit::MusicInterface> music(app.CreateMusicInterface(nullptr));
    ASSERT_TRUE(music);
    music->SetVolume(0.5);
    EXPECT_FALSE(music->IsPlaying(1));
    EXPECT_FALSE(music->LoadMusic(1, "song.ogg"));
}

}  // namespace
