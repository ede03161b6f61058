#include "velto/kit/config/config_value.h"

#include "kit/app/app_test_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace velto::kit;

TEST(ConfigValues, ReadOnlyValuesAddMissingDefaultsAndKeepWhatTheyRead)
{
    ConfigStore store;
    store.set_value("app/@sleep", ConfigAttribute("0"));
    ConfigValueReadOnly<bool> sleep("app/@sleep", true, &store);
    ConfigValueReadOnly<int> level("app/@level", 3, &store);
    ConfigValueReadOnly<float> speed("app/@speed", 0.25f, &store);
    EXPECT_EQ(level.value(), 3);  // the default until loaded
    ASSERT_EQ(store.values().size(), 3u);

    EXPECT_TRUE(store.values_added());
    EXPECT_FALSE(sleep.value());
    EXPECT_EQ(level.value(), 3);
    EXPECT_EQ(speed.value(), 0.25f);
    EXPECT_EQ(store.find("app/@level")->second.text(), "3");
    EXPECT_EQ(store.find("app/@speed")->second.text(), "0.25");

    // Everything present now: nothing is added, and a later change of the store does not reach
    // the values until they load again.
    EXPECT_FALSE(store.values_added());
    store.set_int("app/@level", 9);
    EXPECT_EQ(level.value(), 3);
    EXPECT_FALSE(store.values_added());
    EXPECT_EQ(level.value(), 9);
}

TEST(ConfigValues, ValuesAddedRunsEveryValueEvenAfterOneAdded)
{
    ConfigStore store;
    ConfigValueReadOnly<int> first("a/@first", 1, &store);
    store.set_int("a/@second", 5);
    ConfigValueReadOnly<int> second("a/@second", 2, &store);
    EXPECT_TRUE(store.values_added());
    EXPECT_EQ(first.value(), 1);
    EXPECT_EQ(second.value(), 5);
}

// A hand-edited file with a word where a number belongs does not stop the program: the value
// takes its default, which replaces the text, and the store is to be saved.
TEST(ConfigValues, ATextOfAnotherTypeGivesWayToTheDefault)
{
    ConfigStore store;
    store.set_value("app/@dt", ConfigAttribute("fast"));
    store.set_value("app/@hover", ConfigAttribute("12a"));
    store.set_value("app/@flag", ConfigAttribute("yes"));
    DemoConfigValueReadOnly<float> dt("app/@dt", 0.032f, &store);
    ConfigValueReadOnly<int> hover("app/@hover", -1, &store);
    ConfigValueReadOnly<bool> flag("app/@flag", true, &store);
    EXPECT_TRUE(store.values_added());
    EXPECT_EQ(dt.get(), 0.032f);
    EXPECT_EQ(hover.value(), -1);
    EXPECT_FALSE(flag.value());  // a truth value never fails: anything but "true" or "1" is false
    EXPECT_EQ(store.find("app/@dt")->second.text(), "0.0320000015");
    EXPECT_EQ(store.find("app/@hover")->second.text(), "-1");
    EXPECT_EQ(store.find("app/@flag")->second.text(), "yes");
    EXPECT_FALSE(store.values_added());
}

TEST(ConfigValues, UserValuesWorkThroughTheStore)
{
    ConfigStore store;
    store.set_int("options/@music_volume", 40);
    UserConfigValue<int> music("options/@music_volume", 70, &store);
    UserConfigValue<bool> fullscreen("options/@fullscreen", true, &store);
    // Always "save me": the user store is written after every load.
    EXPECT_TRUE(store.values_added());
    EXPECT_EQ(music.get(), 40);
    EXPECT_TRUE(fullscreen.get());
    EXPECT_EQ(store.find("options/@fullscreen")->second.text(), "true");

    fullscreen.set(false);
    music.set(55);
    EXPECT_FALSE(fullscreen.get());
    EXPECT_EQ(music.get(), 55);
    EXPECT_EQ(store.find("options/@fullscreen")->second.text(), "0");
    EXPECT_TRUE(store.values_added());
    EXPECT_EQ(music.get(), 55);
}

TEST(ConfigValues, DemoTexts)
{
    EXPECT_EQ(demo_value_text(0.032f), "0.0320000015");
    EXPECT_EQ(demo_value_text(-1), "-1");
    EXPECT_EQ(demo_value_text(true), "true");
    EXPECT_EQ(demo_value_text(false), "false");
    bool b = true;
    EXPECT_TRUE(parse_demo_value("false", b));
    EXPECT_FALSE(b);
    EXPECT_FALSE(parse_demo_value("1", b));
    EXPECT_FALSE(parse_demo_value("TRUE", b));
    float f = 0.0f;
    EXPECT_TRUE(parse_demo_value("0.03", f));
    EXPECT_EQ(f, 0.03f);
    EXPECT_FALSE(parse_demo_value("0.03s", f));
    EXPECT_EQ(f, 0.03f);
    int i = 0;
    EXPECT_FALSE(parse_demo_value("2.5", i));
    EXPECT_EQ(i, 0);
}

class DemoConfigValues : public ::testing::Test {
protected:
    DemoConfigValues() { app_test::use_temporary_user_data(); }
    test_support::TempDir dir_;
};

// The tunables travel in the demo: a replay runs with what the recording ran with, whatever the
// player's own configuration says.
TEST_F(DemoConfigValues, RecordedIntoTheDemoAndReadBackInItsReplay)
{
    const std::string demo = dir_.file("run.dmo");
    {
        ConfigStore store;
        store.set_float("app/@dt", 0.032f);
        store.set_int("app/@mouse_hover_time", 250);
        DemoConfigValueReadOnly<float> dt("app/@dt", 0.05f, &store);
        DemoConfigValueReadOnly<bool> fixed("app/@dt_fixed", true, &store);
        DemoConfigValueReadOnly<int> hover("app/@mouse_hover_time", -1, &store);
        store.values_added();

        app_test::TestApp recorder;
        recorder.mRecordingDemo = true;
        recorder.mDemoFileName = demo;
        EXPECT_EQ(dt.get(), 0.032f);
        EXPECT_TRUE(dt.synced());
        EXPECT_EQ(hover.get(), 250);
        EXPECT_EQ(recorder.mDemoValues.at("app/@dt"), "0.0320000015");
        EXPECT_EQ(recorder.mDemoValues.at("app/@mouse_hover_time"), "250");
        EXPECT_EQ(recorder.mDemoValues.count("app/@dt_fixed"), 0u);  // never read in this run
        recorder.SaveDemoFile();
    }

    ConfigStore store;
    store.set_float("app/@dt", 0.1f);
    store.set_int("app/@mouse_hover_time", 10);
    store.set_bool("app/@dt_fixed", true);
    DemoConfigValueReadOnly<float> dt("app/@dt", 0.05f, &store);
    DemoConfigValueReadOnly<bool> fixed("app/@dt_fixed", false, &store);
    DemoConfigValueReadOnly<int> hover("app/@mouse_hover_time", -1, &store);
    store.values_added();

    app_test::TestApp player;
    player.mDemoFileName = demo;
    std::string message;
    ASSERT_TRUE(player.LoadDemoFile(message)) << message;
    player.mPlayingDemo = true;
    EXPECT_EQ(dt.get(), 0.032f);
    EXPECT_EQ(hover.get(), 250);
    // The demo lacks it: the value from the store stays.
    EXPECT_TRUE(fixed.get());

    // The first read fixed them for the run.
    player.mDemoValues["app/@dt"] = "0.5";
    EXPECT_EQ(dt.get(), 0.032f);
}

TEST_F(DemoConfigValues, ADemoTextThatDoesNotReadLeavesTheValueAsLoaded)
{
    ConfigStore store;
    store.set_float("app/@dt", 0.04f);
    store.set_bool("app/@dt_fixed", true);
    DemoConfigValueReadOnly<float> dt("app/@dt", 0.05f, &store);
    DemoConfigValueReadOnly<bool> fixed("app/@dt_fixed", false, &store);
    DemoConfigValueReadOnly<int> hover("app/@hover", -1, &store);
    store.values_added();

    app_test::TestApp player;
    player.mPlayingDemo = true;
    player.mDemoValues["app/@dt"] = "quick";
    player.mDemoValues["app/@dt_fixed"] = "1";
    player.mDemoValues["app/@hover"] = "0.03";
    EXPECT_EQ(dt.get(), 0.04f);
    EXPECT_TRUE(fixed.get());
    EXPECT_EQ(hover.get(), -1);
}

}  // namespace
