// The shipped skin's places, read as the game reads them: the goal tubes stand on the screen
// beside the board with every tube inside its control, the lessons' balloons and the hint balloons
// at fixed points stay on the screen, and the hint balloons' tail points where their placements aim.
#include "kit/graphics/memory_image.h"
#include "petalines/cells/cell.h"
#include "petalines/controls/hud/covered_cells_progress_control.h"
#include "petalines/controls/level_kinds/gathered_petalines_control.h"
#include "petalines/desc/level_desc.h"
#include "petalines/desc/levels_desc.h"
#include "petalines/play/shipped_game.h"
#include "petalines/tutorial/hint_balloon.h"
#include "petalines/view/cell_skin.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/tooltips/tooltip.h"
#include "velto/kit/xml/document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using velto::math::Dimensions2;
using velto::math::Point2;
using namespace velto::petalines;

constexpr int screen_width = 800;
constexpr int screen_height = 600;

struct Box {
    Point2<int> at;
    Dimensions2<int> size;

    int right() const { return at.x + size.width; }
    int bottom() const { return at.y + size.height; }
    bool contains(const Box& other) const
    {
        return other.at.x >= at.x && other.at.y >= at.y && other.right() <= right() && other.bottom() <= bottom();
    }
    bool meets(const Box& other) const
    {
        return at.x < other.right() && other.at.x < right() && at.y < other.bottom() && other.at.y < bottom();
    }
};

std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << "(" << box.at.x << ", " << box.at.y << ") " << box.size.width << " x " << box.size.height;
}

const Box screen{{0, 0}, {screen_width, screen_height}};

Box box_of(const velto::kit::Control& control) { return {control.get_position(), control.get_dimensions()}; }

class ShippedLayoutTest : public shipped_game::ShippedAppTest {
protected:
    static LevelDesc first_level()
    {
        return LevelsDesc("root/adventure", shipped_game::shipped_levels_document()).level("grandma_home", 0);
    }
};

// A goal control placed nowhere sits at the top left with the property holders' 50 x 50 and clips
// its tubes; one placed over the board hides under the cells.
TEST_F(ShippedLayoutTest, TheGoalTubesStandOnTheScreenBesideTheBoardWithEveryTubeInside)
{
    const LevelDesc level = first_level();
    const Box board{{level.board.position.x, level.board.position.y},
                    {level.board.dimensions.x, level.board.dimensions.y}};
    const GatheredLooks looks = GatheredLooks::from_skin("root/gathered_petalines_control");
    ASSERT_TRUE(looks.back);
    const Dimensions2<int> tube{looks.back->GetWidth(), looks.back->GetHeight()};

    GatheredPetalinesControl gathered("root/gathered_petalines_control", nullptr);
    RemoveSpecCellsProgressControl removal("root/remove_spec_cell_progress");
    const struct {
        const char* name;
        const velto::kit::Control& control;
        int tubes;  // every flower kind may be a gather goal
        std::function<Point2<int>(int)> tube_at;
    } cases[] = {
        {"gathered", gathered, flower_kind_count, looks.place_position},
        {"removal", removal, 1,
         [](int) {
             return Point2<int>{0, 0};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Box control = box_of(c.control);
        EXPECT_TRUE(screen.contains(control)) << control;
        EXPECT_FALSE(control.meets(board)) << control << " over the board " << board;
        for (int i = 0; i < c.tubes; ++i)
            EXPECT_TRUE((Box{{0, 0}, control.size}).contains({c.tube_at(i), tube}))
                << "tube " << i << " at " << Box{c.tube_at(i), tube} << " in " << control.size.width << " x "
                << control.size.height;
    }
}

// In every language the game ships: the languages share the balloon's font and frame, so the
// texts of each are measured in the skin of the running one.
TEST_F(ShippedLayoutTest, TheFirstLessonsBalloonsStayOnTheScreen)
{
    const LevelDesc level = first_level();
    CellSkin cells;
    cells.load(level.petalines_set, level.skin_size_set, {level.board.position.x, level.board.position.y},
               {level.board.dimensions.x, level.board.dimensions.y});
    const auto cell_point = [&cells](int x, int y) { return cells.origin() + cells.cell_position(x, y); };
    // Where the lesson shows each of its texts.
    const struct {
        const char* text;
        Point2<int> point;
        bool flipped;
    } cases[] = {
        {"rotate_1", cell_point(5, 7), false},
        {"show_chain", cell_point(4, 8), false},
        {"rotate_2", cell_point(1, 6), true},
        {"show_gather_ctrl", {40, 150}, true},
    };
    for (const char* language : {"en", "ru"}) {
        const velto::kit::xml::Document texts(std::string(PETALINES_SOURCE_DIR) + "/xml/" + language + "/" + language +
                                              ".xml");
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.text);
            std::wstring text;
            ASSERT_TRUE(velto::kit::xml::get_attribute(texts, "root/tutorial", c.text, text));
            LessonBalloonContent made = make_lesson_balloon_content(balloon_portrait(), text);
            HintBalloon balloon(nullptr, made.content, c.point, c.flipped, false, false,
                                BalloonPlacement::first_lesson);
            EXPECT_TRUE(screen.contains(box_of(balloon.tooltip()))) << box_of(balloon.tooltip());
        }
    }
}

// The bouquets lesson's first balloon and the hint balloons that stand at fixed points, in every
// language: each hangs from its point as its screen places it and stays on the screen.
TEST_F(ShippedLayoutTest, TheBouquetsLessonsAndTheHintsBalloonsStayOnTheScreen)
{
    const struct {
        const char* text;
        Point2<int> point;
        bool flip_horizontal, flip_vertical;
        BalloonPlacement placement;
    } cases[] = {
        {"bouquets_buers_order", {710, 360}, false, true, BalloonPlacement::bouquets_lesson},
        {"dead_flower", {100, 200}, true, true, BalloonPlacement::simple_hint},
        {"clear_web", {30, 170}, true, true, BalloonPlacement::simple_hint},
        {"clear_weed", {30, 170}, true, true, BalloonPlacement::simple_hint},
        {"clear_weed_fairy", {30, 170}, true, true, BalloonPlacement::simple_hint},
        {"time_sutvival", {70, 100}, true, true, BalloonPlacement::simple_hint},
    };
    for (const char* language : {"en", "ru"}) {
        const velto::kit::xml::Document texts(std::string(PETALINES_SOURCE_DIR) + "/xml/" + language + "/" + language +
                                              ".xml");
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.text);
            std::wstring text;
            ASSERT_TRUE(velto::kit::xml::get_attribute(texts, "root/tutorial", c.text, text));
            auto content = make_balloon_content(balloon_portrait(), text);
            // The screens widen the content for the dagger of their click handler.
            content->set_dimensions({content->get_dimensions().width + 23, content->get_dimensions().height});
            HintBalloon balloon(nullptr, content, c.point, c.flip_horizontal, c.flip_vertical,
                                c.placement == BalloonPlacement::simple_hint, c.placement);
            EXPECT_TRUE(screen.contains(box_of(balloon.tooltip()))) << box_of(balloon.tooltip());
        }
    }
}

// The placements put the point in the middle of the border on the tail's side (the right one,
// unflipped): the tail's tip must be drawn there, not at the other side.
TEST_F(ShippedLayoutTest, TheHintBalloonsTailTipsInTheMiddleOfTheRightBorder)
{
    const Kit::ImagePtr frame = velto::kit::skin()->image("root/tooltips/baloon");
    ASSERT_TRUE(frame);
    Kit::MemoryImage* image = dynamic_cast<Kit::MemoryImage*>(frame.get());
    ASSERT_NE(image, nullptr);
    const std::uint32_t* bits = image->GetBits();
    const int width = image->mWidth, height = image->mHeight;
    // The tip: the lowest row with an opaque pixel, the middle of its opaque pixels.
    int tip_x = -1;
    for (int y = height - 1; y >= 0 && tip_x < 0; --y) {
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x)
            if ((bits[static_cast<std::size_t>(y) * width + x] >> 24) > 128) {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first >= 0)
            tip_x = (first + last) / 2;
    }
    ASSERT_GE(tip_x, 0);
    velto::kit::Tooltip balloon("root/tooltips/baloon", velto::kit::common_property_manager_id);
    const float aimed = static_cast<float>(width) - balloon.get_border_right() / 2.0f;
    EXPECT_LE(std::abs(static_cast<float>(tip_x) - aimed), 3.0f) << "tip at " << tip_x << " of " << width;
}

}  // namespace
