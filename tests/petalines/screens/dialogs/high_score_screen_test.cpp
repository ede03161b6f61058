// The high-score screen: where each row of both tables is drawn and in which colour, the out
// line of a result that missed its table, the in-game icons made once with their tooltip, and
// closing.
#include "petalines/screens/dialogs/high_score_screen.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/screens/menu_fixture.h"
#include "velto/kit/gui/tooltips/text_tooltip.h"

#include <tuple>

namespace {

using velto::petalines::HighScoresScreen;

// A drawn text: what, where (relative to the screen) and whether in the highlight colour.
using Drawn = std::tuple<std::wstring, int, int, bool>;

const Kit::Color line(200, 200, 200), selected(255, 0, 0);

class HighScoresTest : public menu_test::MenuTest {
protected:
    HighScoresTest()
    {
        app.tables["adventure"].insert({"ann", 500, false});
        app.tables["adventure"].insert({"bob", 20, true});
        app.tables["survival"].insert({"cy", 123456789, false});
    }

    boost::shared_ptr<HighScoresScreen> open(const std::string& mode, int place, int score)
    {
        auto screen = boost::make_shared<HighScoresScreen>(app, mode, place, score);
        system.push_overlay(screen);
        frame();
        return screen;
    }

    std::vector<Drawn> drawn(HighScoresScreen& screen)
    {
        Kit::MemoryImage canvas;
        canvas.Create(700, 400);
        Kit::Graphics g(&canvas);
        auto& calls = fonts["root/highscores/font"]->calls;
        calls.clear();
        screen.on_draw(&g);
        std::vector<Drawn> result;
        for (const auto& call : calls) {
            EXPECT_TRUE(call.color == line || call.color == selected);
            result.emplace_back(call.text, call.x, call.y, call.color == selected);
        }
        return result;
    }

    // The rows as drawn: first line at (50, 60), rows 25 apart, scores right-aligned to x + 150,
    // the survival table 300 to the right; the font's ascent is 15 and each character 10 wide.
    static std::vector<Drawn> rows(bool ann, bool bob, bool cy)
    {
        return {{L"ann", 50, 75, ann},  {L"500", 170, 75, ann}, {L"bob", 50, 100, bob},
                {L"20", 180, 100, bob}, {L"cy", 350, 75, cy},   {L"123456789", 410, 75, cy}};
    }
};

TEST_F(HighScoresTest, FromTheMenuNothingIsMarked)
{
    auto screen = open("", -1, -1);
    EXPECT_EQ(drawn(*screen), rows(false, false, false));
    EXPECT_EQ(app.fader_seconds, std::vector<float>{0.5f});
}

TEST_F(HighScoresTest, APlaceMarksItsRowInItsOwnTableOnly)
{
    auto adventure = open("adventure", 0, 500);
    EXPECT_EQ(drawn(*adventure), rows(true, false, false));
    auto survival = open("survival", 0, 123456789);
    EXPECT_EQ(drawn(*survival), rows(false, false, true));
    auto second = open("adventure", 1, 20);
    EXPECT_EQ(drawn(*second), rows(false, true, false));
}

TEST_F(HighScoresTest, AResultThatMissedTheTableShowsOnTheOutLineOfItsColumn)
{
    auto screen = open("survival", -1, 7);
    std::vector<Drawn> expected = rows(false, false, false);
    expected.insert(expected.end(), {{L"You", 350, 345, true}, {L"7", 490, 345, true}});
    EXPECT_EQ(drawn(*screen), expected);
}

TEST_F(HighScoresTest, APlaceBeyondTheTableMarksNothing)
{
    auto screen = open("adventure", 5, 10);
    EXPECT_EQ(drawn(*screen), rows(false, false, false));
}

TEST_F(HighScoresTest, InGameRowsGetAnIconOnceBeforeTheFirstDraw)
{
    auto screen = open("", -1, -1);
    ASSERT_EQ(screen->in_game_icon_count(), 1);
    // Left of bob's row (y 85) with a gap of 7, centred on the row's 20-pixel font height.
    EXPECT_EQ(screen->in_game_icon(0).get_position(), velto::math::Point2<int>(50 - 16 - 7, 85 + 4));
    EXPECT_EQ(screen->in_game_icon(0).get_dimensions(), velto::math::Dimensions2<int>(16, 12));

    app.tables["survival"].insert({"dee", 5, true});
    frame(3);
    driver.draw();
    EXPECT_EQ(screen->in_game_icon_count(), 1);
}

// Resting the pointer on the icon of a game still in progress says so.
TEST_F(HighScoresTest, TheInGameIconSaysTheGameIsStillPlayed)
{
    auto screen = open("", -1, -1);
    ASSERT_EQ(screen->in_game_icon_count(), 1);
    velto::kit::Control& icon = screen->in_game_icon(0);
    const auto at = icon.get_absolute_position();
    system.on_hover(at.x + 8, at.y + 6);
    const auto tooltip = boost::dynamic_pointer_cast<velto::kit::TextTooltip>(system.current_tooltip());
    ASSERT_TRUE(tooltip);
    EXPECT_TRUE(tooltip->is_shown());
    EXPECT_EQ(tooltip->get_text(), L"Still at it");
}

TEST_F(HighScoresTest, OkEscapeAndEnterCloseTheScreen)
{
    auto below = boost::make_shared<velto::kit::BasicScreen>(&system, std::string());
    system.push(below);
    for (int key : {int(test_support::KEY_ESCAPE), int(test_support::KEY_RETURN), 0}) {
        auto screen = open("", -1, -1);
        ASSERT_EQ(top(), screen.get());
        if (key)
            driver.key(key);
        else
            screen->close();
        frame();
        EXPECT_EQ(top(), below.get());
    }
}

}  // namespace
