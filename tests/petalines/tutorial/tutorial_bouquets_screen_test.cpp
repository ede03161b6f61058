// The bouquets lesson: it waits for the buyers with the game running, holds the game and opens
// the veil over the roll, and then either ends on a click on its balloon or, on a click on a
// buyer, opens the veil over the order and the gold with a second balloon; the keys it records,
// the clicks it ignores and its pop.
#include "petalines/tutorial/tutorial_bouquets_screen.h"

#include "kit/graphics/graphics.h"
#include "petalines/tutorial/hint_balloon.h"
#include "petalines/tutorial/hint_fixture.h"
#include "petalines/tutorial/lesson_session.h"
#include "velto/kit/gui/tooltips/tooltip.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace velto::petalines;
using hint_test::run_until_mode_changes;
using velto::math::Point2;

namespace {

// An order that paints only its left half.
class OrderControl : public velto::kit::Control {
public:
    // Fills only x from 0 to half the width, so with the fixture's 40 by 20 order at (500, 100)
    // the painted part is x 500 to 519; the veil checks find a hole there and veil at x 520, so
    // the hole follows what the order paints rather than its whole rectangle.
    void on_draw(Kit::Graphics* g) override
    {
        g->SetColor(Kit::Color(255, 0, 0, 255));
        g->FillRect(0, 0, get_dimensions().width / 2, get_dimensions().height);
    }
};

// Stands in for the buyers: readiness is a plain flag the tests flip, and take_comb logs every
// point it is asked about so tests can count the buyer lookups.
struct FakeBuyers : BouquetsBuyers {
    bool all_buyers_ready() override { return ready; }
    bool take_comb(const Point2<int>& point, velto::kit::Control*& order_out, boost::shared_ptr<Kit::Image>& gold_out,
                   Point2<int>& position) override
    {
        asked.push_back(point);
        // Only points inside the order's rectangle, x 500 to 539 and y 100 to 119 as set in the
        // fixture, count as a buyer; (510, 105) hits and (10, 10) misses.
        if (point.x < 500 || point.x >= 540 || point.y < 100 || point.y >= 120)
            return false;
        order_out = &order;
        gold_out = gold;
        // The gold goes at (600, 300); being 10 by 10, its hole is probed at (605, 305).
        position = {600, 300};
        return true;
    }

    bool ready = false;
    OrderControl order;
    boost::shared_ptr<Kit::Image> gold = gui_test::solid_image(10, 10, 0xFFFFD700);
    std::vector<Point2<int>> asked;
};

struct BouquetsLessonSession : LessonSession {
    User* current_user() override { return &user; }
    // Records each hold and release by name, so tests can check the order and number of these
    // calls.
    void set_tutorial_active(bool active) override { calls.push_back(active ? "suspend" : "resume"); }
    void clear_board_selection() override { calls.push_back("clear selection"); }
    void set_save_allowed(bool) override {}
    LessonBoard lesson_board() override { return {}; }
    BouquetsBuyers* bouquets() override { return &buyers; }

    User user;
    FakeBuyers buyers;
    std::vector<std::string> calls;
};

class TutorialBouquetsScreenTest : public ::testing::Test, protected hint_test::HintFixture {
protected:
    TutorialBouquetsScreenTest()
    {
        // The roll's image size sets its hole: the first test finds it 189 by 120, open from x 611
        // to 799 and y 0 to 119.
        skin.resources.add_image("root/bouquets/roll", gui_test::solid_image(189, 120, 0xFFFFFFFF));
        skin.create();
        session.buyers.order.set_position({500, 100});
        session.buyers.order.set_dimensions({40, 20});
    }
    boost::shared_ptr<TutorialBouquetsScreen> push_until_first_balloon()
    {
        auto lesson = boost::make_shared<TutorialBouquetsScreen>(session);
        system.push_overlay(lesson);
        system.process_commands();
        // Buyers become ready only after the push, so the two runs go through the one-step change
        // to mode 1 and then the 16-step fade-in.
        session.buyers.ready = true;
        run_until_mode_changes(*lesson);
        run_until_mode_changes(*lesson);
        EXPECT_EQ(lesson->mode(), TutorialBouquetsScreen::first_balloon);
        // Drops the selection clearing and the hold made so far, so each test sees only the calls
        // its own actions cause.
        session.calls.clear();
        return lesson;
    }
    Point2<int> inside_balloon(TutorialBouquetsScreen& lesson)
    {
        // Offset by 3 in each direction so the press lands within the balloon's content.
        return lesson.balloon()->content().get_absolute_position() + Point2<int>{3, 3};
    }
    std::uint32_t veil_alpha(TutorialBouquetsScreen& lesson, int x, int y)
    {
        // The top byte of the pixel is its alpha: 0 where the veil has a hole, 125 where it
        // covers.
        return gui_test::pixel(lesson.fader(), x, y) >> 24;
    }

    BouquetsLessonSession session;
};

TEST_F(TutorialBouquetsScreenTest, WaitsForTheBuyersWithTheGameRunningThenFadesInOverTheRoll)
{
    auto lesson = boost::make_shared<TutorialBouquetsScreen>(session);
    system.push_overlay(lesson);
    system.process_commands();
    // Pushing clears the board selection but does not yet hold the game.
    EXPECT_EQ(session.calls, (std::vector<std::string>{"clear selection"}));
    EXPECT_EQ(veil_alpha(*lesson, 611, 0), 0u);
    EXPECT_EQ(veil_alpha(*lesson, 799, 119), 0u);
    EXPECT_EQ(veil_alpha(*lesson, 610, 0), 125u);
    EXPECT_EQ(veil_alpha(*lesson, 611, 120), 125u);

    // A -1 from 30 steps means the mode never moved while the buyers were not ready, and the veil
    // stayed invisible.
    EXPECT_EQ(run_until_mode_changes(*lesson, 30), -1);
    EXPECT_EQ(lesson->fader_alpha(), 0.0f);
    session.buyers.ready = true;
    EXPECT_EQ(run_until_mode_changes(*lesson), 1);
    EXPECT_EQ(session.calls.back(), "suspend");
    EXPECT_EQ(run_until_mode_changes(*lesson), 16);
    ASSERT_NE(lesson->balloon(), nullptr);
    const velto::kit::Tooltip& balloon = lesson->balloon()->tooltip();
    EXPECT_TRUE(balloon.is_flipped_vertical());
    EXPECT_FALSE(balloon.is_flipped_horizontal());
    // Flipped vertically, with its right edge at x 710 and its top at y 360.
    EXPECT_EQ(balloon.get_position(), (Point2<int>{710 - balloon.get_dimensions().width, 360}));
}

TEST_F(TutorialBouquetsScreenTest, AClickOnTheFirstBalloonEndsTheLessonWithTheOrderKeyOnly)
{
    auto lesson = push_until_first_balloon();
    press(inside_balloon(*lesson));
    lesson->on_calculate();
    EXPECT_EQ(lesson->mode(), TutorialBouquetsScreen::fading_out);
    EXPECT_EQ(session.calls, (std::vector<std::string>{"resume"}));
    // Only the order key is recorded here; after the flags are cleared, the fade-out records it
    // again, so the key is written both on the click and on finishing.
    EXPECT_EQ(session.user.flags, (std::set<std::string>{"bouquets_buers_order"}));
    EXPECT_TRUE(session.buyers.asked.empty()) << "no buyer is asked";
    session.user.flags.clear();
    EXPECT_EQ(run_until_mode_changes(*lesson), 16);
    EXPECT_EQ(session.user.flags, (std::set<std::string>{"bouquets_buers_order"})) << "recorded again";
    system.process_commands();
    EXPECT_NE(system.top(), lesson);
}

TEST_F(TutorialBouquetsScreenTest, AClickOnABuyerOpensTheVeilOverItsOrderAndGoldWithASecondBalloon)
{
    auto lesson = push_until_first_balloon();
    press({10, 10});  // neither balloon nor buyer: dropped
    lesson->on_calculate();
    EXPECT_EQ(lesson->mode(), TutorialBouquetsScreen::first_balloon);
    EXPECT_TRUE(session.user.flags.empty());

    // This point lies inside the order, so the buyers report a hit and the lesson moves to the
    // order balloon, recording the comb key as well.
    press({510, 105});
    lesson->on_calculate();
    EXPECT_EQ(lesson->mode(), TutorialBouquetsScreen::order_balloon);
    EXPECT_EQ(session.buyers.asked.back(), (Point2<int>{510, 105}));
    EXPECT_EQ(session.user.flags, (std::set<std::string>{"bouquets_buers_order", "bouquets_buers_comb"}));
    // No resume: the hold set for the first balloon carries on under the second.
    EXPECT_TRUE(session.calls.empty()) << "the game stays held";
    // Holes over the painted half of the order and over the gold; the roll's hole is gone.
    EXPECT_EQ(veil_alpha(*lesson, 500, 100), 0u);
    EXPECT_EQ(veil_alpha(*lesson, 519, 119), 0u);
    EXPECT_EQ(veil_alpha(*lesson, 520, 100), 125u);
    EXPECT_EQ(veil_alpha(*lesson, 605, 305), 0u);
    EXPECT_EQ(veil_alpha(*lesson, 700, 10), 125u);
    // Hanging below the middle of the order.
    const velto::kit::Tooltip& balloon = lesson->balloon()->tooltip();
    EXPECT_TRUE(balloon.is_flipped_vertical());
    // The balloon's right edge at 520 is the order's middle, 500 plus half of 40, and its top at
    // 120 is the order's bottom, 100 plus 20.
    EXPECT_EQ(balloon.get_position(), (Point2<int>{520 - balloon.get_dimensions().width, 120}));

    press({10, 10});
    press({510, 105});
    EXPECT_EQ(run_until_mode_changes(*lesson, 20), -1);
    // The two asks are the missed (10, 10) and the hit (510, 105) made before this balloon opened;
    // the presses made while it is up add none.
    EXPECT_EQ(session.buyers.asked.size(), 2u) << "mode 3 asks no buyer";
    press(inside_balloon(*lesson));
    lesson->on_calculate();
    EXPECT_EQ(lesson->mode(), TutorialBouquetsScreen::fading_out);
    EXPECT_EQ(session.calls, (std::vector<std::string>{"resume"}));
    EXPECT_EQ(run_until_mode_changes(*lesson), 16);
    EXPECT_EQ(lesson->mode(), TutorialBouquetsScreen::finished);
}

// The level ended under the lesson, before the buyers came or while its balloon held the game: the
// lesson lifts the hold it set, and asks no buyer and records nothing afterwards.
TEST_F(TutorialBouquetsScreenTest, EndedWithItsLevelTheLessonLiftsItsHoldAndAsksNoBuyer)
{
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "waiting for the buyers");
        // The session is shared across both rounds, so readiness is reset before each push.
        session.buyers.ready = false;
        boost::shared_ptr<TutorialBouquetsScreen> lesson;
        if (held) {
            lesson = push_until_first_balloon();
        } else {
            lesson = boost::make_shared<TutorialBouquetsScreen>(session);
            system.push_overlay(lesson);
            system.process_commands();
            // One step with the buyers not ready leaves the game unheld, so ending the level
            // releases nothing in this round.
            lesson->on_calculate();
            session.calls.clear();
        }
        const Point2<int> balloon = held ? inside_balloon(*lesson) : Point2<int>{700, 350};

        lesson->end_with_level();
        // Resume is called only when the lesson had held the game.
        EXPECT_EQ(session.calls, held ? std::vector<std::string>{"resume"} : std::vector<std::string>{});
        EXPECT_EQ(lesson->balloon(), nullptr);
        EXPECT_EQ(lesson->fader_alpha(), 0.0f);
        session.buyers.ready = true;
        press(balloon);
        press({510, 105});
        EXPECT_EQ(run_until_mode_changes(*lesson, 30), -1);
        EXPECT_TRUE(session.buyers.asked.empty());
        EXPECT_TRUE(session.user.flags.empty());
        system.process_commands();
        // The lesson does not pop itself after ending with its level.
        EXPECT_EQ(system.top(), lesson) << "its game screen pops it";
        lesson->end_with_level();
        // A second end_with_level adds no release.
        EXPECT_EQ(session.calls.size(), held ? 1u : 0u) << "lifted once";
        // Clears the overlay stack so the next round starts with none.
        system.discard_all();
    }
}

TEST_F(TutorialBouquetsScreenTest, ABrokenModeThrowsItsText)
{
    auto lesson = push_until_first_balloon();
    // The test expects on_calculate to have no branch for mode 6, so it throws the C string caught
    // below.
    lesson->set_mode_for_test(6);
    try {
        lesson->on_calculate();
        FAIL() << "no failure";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Unknown mode in tutorial bouquets screen");
    }
}

}  // namespace
