// The pause screen: only an unconsumed Space closes it, its text is centred on its skin position,
// and it logs its construction.
#include "petalines/screens/menus/pause_screen.h"

#include "petalines/screens/game_screens_fixture.h"
#include "platform/win32/input/virtual_keys.h"
#include "velto/kit/gui/input/keyboard_events.h"

namespace {

using velto::petalines::PauseScreen;

class PauseScreenTest : public play_test::PlayScreensTest {
protected:
    boost::shared_ptr<PauseScreen> open()
    {
        // push_below supplies a screen under the pause. The pause goes on as an overlay and one
        // frame runs.
        below = push_below();
        auto pause = boost::make_shared<PauseScreen>(system);
        system.push_overlay(pause);
        frame();
        return pause;
    }

    boost::shared_ptr<velto::kit::BasicScreen> below;
};

TEST_F(PauseScreenTest, OnlySpaceLeavesThePause)
{
    auto pause = open();
    // Escape, Return, 'P' and F11, each followed by a frame, all leave the pause on top. Only
    // Space then uncovers the screen below.
    for (int key : {int(test_support::KEY_ESCAPE), int(test_support::KEY_RETURN), int('P'), VK_F11}) {
        driver.key(key);
        frame();
        EXPECT_EQ(top(), pause.get()) << key;
    }
    driver.key(VK_SPACE);
    frame();
    EXPECT_EQ(top(), below.get());
}

TEST_F(PauseScreenTest, ASpaceAnEarlierControlConsumedIsLeftAlone)
{
    auto pause = open();
    velto::kit::KeyPressEvent space(system.input(), VK_SPACE);
    velto::kit::TestResult wanted;
    // test_event reports that the pause wants a Space press at all, before processing is tried.
    pause->input_handler().test_event(wanted, space);
    EXPECT_TRUE(wanted);

    int consumer = 0;
    // Any non-null pointer marks the event consumed. The pause then declines it and stays on top
    // after a frame.
    space.set_consumed(&consumer);
    velto::kit::ProcessResult handled;
    pause->input_handler().process_event(handled, space);
    EXPECT_FALSE(handled);
    frame();
    EXPECT_EQ(top(), pause.get());

    // A new, unconsumed Space is handled, and the following frame removes the pause.
    velto::kit::KeyPressEvent fresh(system.input(), VK_SPACE);
    pause->input_handler().process_event(handled, fresh);
    EXPECT_TRUE(handled);
    frame();
    EXPECT_EQ(top(), below.get());
}

TEST_F(PauseScreenTest, TheTextIsCentredOnItsSkinPositionByItsTruncatedHalfWidth)
{
    DefaultLogCapture log;
    auto pause = open();
    EXPECT_EQ(pause->text().get_text(), L"Paused");
    // Worked: width 201 halves to 100 in integer division, so the left edge is 400 - 100 = 300 at
    // y 100.
    EXPECT_EQ(pause->text().get_position(), (velto::math::Point2<int>{400 - 100, 100}));
    EXPECT_EQ(pause->text().get_dimensions(), (velto::math::Dimensions2<int>{201, 60}));
    EXPECT_EQ(pause->text().get_color(), Kit::Color(1, 2, 3));
    EXPECT_NE(log.text().find("PauseScreen Constructed\n"), std::string::npos) << log.text();
    // No push effect: the text is up at once.
    EXPECT_TRUE(pause->control()->is_visible());
}

}  // namespace
