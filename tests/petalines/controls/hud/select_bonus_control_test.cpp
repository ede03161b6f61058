// The bonus bar over a real board: one button per owned kind in id order with its count, arming a
// cell bonus, using an instant bonus at the next update only while the board rests, the target
// rectangle as the only click area, the sound of the empty bar and the slide-out by whole pixels.
#include "petalines/controls/hud/select_bonus_control.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/bonuses/bonus_inventory.h"
#include "petalines/controls/hud/image_with_text_control.h"
#include "petalines/fixture/hud_fixture.h"
#include "petalines/fixture/real_board.h"
#include "velto/kit/gui/spots/text_spot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace real_board;
using hud_fixture::send;
using velto::math::Point2;

// The bar sits at its parent's origin, so its absolute position is the screen's position, bar_at.
const Point2<int> bar_at{500, 400};
// Button i at (10 + 30 i, 5) in the bar, its target 4 pixels inside it.
Point2<int> target_centre(int i) { return {bar_at.x + 10 + 30 * i + 4 + 6, bar_at.y + 5 + 4 + 6}; }

petalines_fixture::SkinExtras bar_skin()
{
    petalines_fixture::SkinExtras extras;
    extras.images = {{"root/select_bonus_control/back", 100, 30, 0xFF808080},
                     {"root/bonuses/select/cut", 20, 20, 0xFF00FF00},
                     {"root/bonuses/select/heal_all", 20, 20, 0xFF0000FF},
                     {"root/bonuses/select/heal_all_ill", 20, 20, 0xFFFF0000}};
    extras.fonts = {"root/bonuses/select/font", "root/tooltips/tooltip/font"};
    extras.skin_xml = "<select_bonus_control>";
    // Slot i puts the button at (10 + 30i, 5), sized 25 x 25, and its 12 x 12 target at (14 + 30i,
    // 9); for i = 1 the target centre on screen is (500 + 44 + 6, 400 + 9 + 6) = (550, 415).
    for (int i = 0; i < 3; ++i)
        extras.skin_xml += "<b" + std::to_string(i) + " position=\"" + std::to_string(10 + 30 * i) +
                           ",5\" dimensions=\"25,25\"><target position=\"" + std::to_string(14 + 30 * i) +
                           ",9\" dimensions=\"12,12\"/></b" + std::to_string(i) + ">";
    extras.skin_xml += "</select_bonus_control>";
    // Only the cut has a description, the "Cut" the tooltip test reads.
    extras.texts_xml = "<tooltips bonus_desc_cut=\"Cut\"/>";
    return extras;
}

// The board is declared first, so it is built before the bar and destroyed after it; the bar,
// declared last, goes first, and the disarm test resets it early on purpose.
struct Bar {
    RealBoard board{{"012", "345", "120"}, {6}, {}, bar_skin()};
    hud_fixture::Caught caught;
    BonusInventory inventory;
    // The bar lies at its parent's origin; the parent puts it at bar_at.
    velto::kit::Control screen;
    std::unique_ptr<SelectBonusControl> bar;

    // The inventory is filled before the bar is built because the bar takes its buttons and counts
    // from it then; a count of 0 adds nothing, so Bar(0, 0) gives an empty inventory and an empty
    // bar from the start.
    explicit Bar(int cuts, int heals)
    {
        if (cuts > 0)
            inventory.add(CutBonus(), cuts);
        if (heals > 0)
            inventory.add(HealAllBonus(), heals);
        screen.set_position(bar_at);
        bar = std::make_unique<SelectBonusControl>(&screen, "root/select_bonus_control", inventory,
                                                   board.control.get());
    }
    // This gives each button's count label in button order, for comparing against whole lists.
    std::vector<std::string> counts() const
    {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < bar->button_count(); ++i)
            texts.push_back(bar->button_count_text(i));
        return texts;
    }
};

TEST(SelectBonusControl, OneButtonPerKindInIdOrderWithItsCountAndSkinPlace)
{
    Bar bar(2, 1);
    ASSERT_EQ(bar.bar->get_absolute_position(), bar_at);
    // The cut's button comes before the heal's, with two cuts and one heal.
    EXPECT_EQ(bar.counts(), (std::vector<std::string>{"2", "1"}));
    // Button 1 takes the place and size of skin slot b1.
    EXPECT_EQ(bar.bar->button(1).get_position(), (Point2<int>{40, 5}));
    EXPECT_EQ(bar.bar->button(1).get_dimensions(), (velto::math::Dimensions2<int>{25, 25}));
    EXPECT_TRUE(bar.caught.sounds.empty());
    EXPECT_FALSE(bar.bar->is_sliding_out());
}

TEST(SelectBonusControl, CellBonusIsArmedAndItsUsesEmptyTheBarWithTheSound)
{
    Bar bar(2, 0);
    // A press on the target arms the cut on the board without touching the inventory.
    EXPECT_TRUE(send<velto::kit::SelectPressEvent>(bar.bar->button(0), target_centre(0)));
    ASSERT_TRUE(bar.board.control->armed_bonus());
    EXPECT_EQ(bar.board.control->armed_bonus()->id(), "cut");
    EXPECT_EQ(bar.inventory.count("cut"), 2) << "arming uses nothing";

    // Each use lowers the count of button 0; when it reaches zero the button goes, the remove
    // sound plays once, and the empty bar starts sliding out.
    bar.bar->on_bonus_used(0);
    EXPECT_EQ(bar.counts(), std::vector<std::string>{"1"});
    EXPECT_TRUE(bar.caught.sounds.empty());
    bar.bar->on_bonus_used(0);
    EXPECT_EQ(bar.bar->button_count(), 0u);
    EXPECT_EQ(bar.inventory.count("cut"), 0);
    EXPECT_EQ(bar.caught.sounds, std::vector<std::string>{"/bonuses/remove_board"});
    EXPECT_TRUE(bar.bar->is_sliding_out());
    // Once the bar is empty, index 0 no longer exists and the call throws.
    EXPECT_THROW(bar.bar->on_bonus_used(0), std::out_of_range);
}

TEST(SelectBonusControl, InstantBonusIsUsedAtTheNextUpdateAndKeepsTheArmedCutFirst)
{
    Bar bar(2, 1);
    ASSERT_TRUE(send<velto::kit::SelectPressEvent>(bar.bar->button(0), target_centre(0)));
    const std::size_t before = bar.board.level->controllers().size();
    // The heal's press adds level controllers at once, but the inventory changes only in the next
    // update, during run().
    EXPECT_TRUE(send<velto::kit::SelectPressEvent>(bar.bar->button(1), target_centre(1)));
    EXPECT_EQ(bar.inventory.count("heal_all"), 1) << "the inventory changes only at the next update";
    EXPECT_GT(bar.board.level->controllers().size(), before);
    bar.board.run();
    EXPECT_EQ(bar.inventory.count("heal_all"), 0);
    // With the heal's button gone the cut remains at index 0, so the armed cut's later completion
    // still lowers the cut.
    EXPECT_EQ(bar.counts(), std::vector<std::string>{"2"});

    // The armed cut's completion still takes a cut: the cut kept index 0.
    ASSERT_TRUE(bar.board.control->armed_bonus());
    // Pointing at cell (0, 0) and selecting completes the armed cut.
    bar.board.control->track_pointer(bar.board.centre_of(0, 0));
    bar.board.control->on_select();
    bar.board.run();
    EXPECT_EQ(bar.inventory.count("cut"), 1);
    EXPECT_EQ(bar.counts(), std::vector<std::string>{"1"});
}

TEST(SelectBonusControl, InstantBonusWaitsForARestingBoard)
{
    Bar bar(0, 1);
    // The rotation leaves the board busy, so the press on the heal adds no controller.
    bar.board.manager->rotate_cells({{0, 0}, {1, 0}, {0, 1}});
    ASSERT_FALSE(is_board_idle(*bar.board.manager));
    const std::size_t before = bar.board.level->controllers().size();
    EXPECT_TRUE(send<velto::kit::SelectPressEvent>(bar.bar->button(0), target_centre(0)));
    EXPECT_EQ(bar.board.level->controllers().size(), before);
    bar.board.run();
    EXPECT_TRUE(is_board_idle(*bar.board.manager));
    // Even after the board comes to rest, the heal is still owned: the press made while it was
    // busy did not use it.
    EXPECT_EQ(bar.inventory.count("heal_all"), 1);
}

TEST(SelectBonusControl, OnlyTheTargetRectangleTakesPressesAndShowsTheHand)
{
    Bar bar(1, 0);
    // Inside the button (10..35, 5..30 in the bar) but left of its target (14..26, 9..21).
    const Point2<int> beside{bar_at.x + 11, bar_at.y + 10};
    EXPECT_FALSE(send<velto::kit::SelectPressEvent>(bar.bar->button(0), beside));
    EXPECT_FALSE(bar.board.control->armed_bonus());

    EXPECT_FALSE(send<velto::kit::PositionEvent>(bar.bar->button(0), target_centre(0)));
    // Hovering the target sets cursor kind 1.
    EXPECT_EQ(velto::petalines::hud::cursor_kind(), 1);
    bar.bar->button(0).get_tooltip();
    bar.bar->button(0).get_tooltip();
    EXPECT_EQ(bar.caught.content_tooltips, 2) << "a new tooltip each time it is asked while hovered";
    const auto* content = dynamic_cast<const ImageWithTextControl*>(bar.caught.contents.back().get());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->image_spot().get_scale(), 1.0f);
    // The scale of 1 keeps the 20-pixel picture, and the gap of 5 puts the text at x 25.
    EXPECT_EQ(content->text_spot().get_position().x, 20 + 5) << "the bonus picture, then a gap of 5";
    EXPECT_EQ(dynamic_cast<const velto::kit::TextSpot&>(content->text_spot()).get_text(), L"Cut");
    send<velto::kit::PositionEvent>(bar.bar->button(0), beside);
    // Leaving the target resets the cursor to 0, and no further tooltip is made.
    EXPECT_EQ(velto::petalines::hud::cursor_kind(), 0);
    bar.bar->button(0).get_tooltip();
    EXPECT_EQ(bar.caught.content_tooltips, 2) << "none while not hovered";
}

TEST(SelectBonusControl, EmptyBarSlidesOutByWholePixelsAndIsRemovedAfterPassingTheWindow)
{
    struct Case {
        float dt;
        int step;
    };
    // Each step is a whole number of pixels: 0.010 s moves 1, 0.032 s moves 3, and 0.035 s moves
    // 4.
    for (const Case& c : {Case{0.010f, 1}, Case{0.032f, 3}, Case{0.035f, 4}}) {
        Bar bar(0, 0);
        EXPECT_EQ(bar.caught.sounds, std::vector<std::string>{"/bonuses/remove_board"});
        const int width = velto::petalines::hud::window_size().width;
        bar.bar->calculate(c.dt);
        EXPECT_EQ(bar.bar->get_position().x, c.step) << c.dt;
        // At width - 1 the first calculate still sees the bar inside the window, so removal comes
        // only on the second; after that the bar neither slides nor moves.
        bar.bar->set_position({width - 1, 0});
        bar.bar->calculate(c.dt);
        EXPECT_FALSE(bar.bar->is_removed()) << "the test reads the position before the move";
        bar.bar->calculate(c.dt);
        EXPECT_TRUE(bar.bar->is_removed());
        EXPECT_FALSE(bar.bar->is_sliding_out());
        const int stopped = bar.bar->get_position().x;
        bar.bar->calculate(c.dt);
        EXPECT_EQ(bar.bar->get_position().x, stopped);
    }
}

}  // namespace

namespace {

TEST(SelectBonusControl, TheCountIsCentredInTheTargetWhateverTheButtonsPlace)
{
    Bar bar(2, 0);
    Kit::MemoryImage target;
    target.Create(40, 40);
    target.Clear();
    {
        Kit::Graphics g(&target);
        bar.bar->button(0).on_draw(&g);
    }
    // The button lies at (10, 5) in the bar, its 12 x 12 target at (14, 9): the "2", 4 pixels
    // wide and 5 high, goes to x = (12 - 4) / 2 + 4 = 8, top = (12 - 5) / 2 + 4 = 7 in the button.
    const auto pixel = [&](int x, int y) { return target.GetBits()[y * 40 + x]; };
    // The target image is 40 pixels wide, so (x, y) is index y x 40 + x.
    EXPECT_EQ(pixel(8, 7), 0xFF000000u) << "the top row of the 2, in opaque black";
    EXPECT_EQ(pixel(10, 7), 0xFF000000u);
    // Bits 8 to 15 are the green channel of the cut's picture, one row above the digit.
    EXPECT_GT(pixel(8, 6) >> 8 & 0xFF, 0xF0u) << "the green picture above the digit";
    EXPECT_EQ(pixel(25, 7), 0u) << "beside the 20 x 20 picture";
}

TEST(SelectBonusControl, LeavingTheBarBringsThePointerBack)
{
    Bar bar(1, 0);
    // The bar is 100 x 30 at bar_at, inside a 300 x 200 screen.
    bar.screen.set_dimensions({300, 200});
    bar.bar->set_dimensions({100, 30});
    velto::petalines::hud::set_cursor_kind(1);
    send<velto::kit::PositionEvent>(*bar.bar, {bar_at.x + 50, bar_at.y + 10});
    EXPECT_EQ(velto::petalines::hud::cursor_kind(), 1) << "entering the bar leaves the cursor alone";
    // A point 5 pixels left of the bar is outside it: the event is not taken, and the cursor
    // returns to 0.
    EXPECT_FALSE(send<velto::kit::PositionEvent>(*bar.bar, {bar_at.x - 5, bar_at.y + 10}));
    EXPECT_EQ(velto::petalines::hud::cursor_kind(), 0);
}

}  // namespace

namespace {

TEST(SelectBonusControl, ABarThatGoesDisarmsItsBonus)
{
    Bar bar(1, 0);
    ASSERT_TRUE(send<velto::kit::SelectPressEvent>(bar.bar->button(0), target_centre(0)));
    ASSERT_TRUE(bar.board.control->armed_bonus());
    // Destroying the bar while its cut is armed disarms the cut on the board.
    bar.bar.reset();
    EXPECT_FALSE(bar.board.control->armed_bonus()) << "no completion may call into the freed bar";
}

}  // namespace
