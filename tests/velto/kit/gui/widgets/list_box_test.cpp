// The skinned list box: the required font, the skin's colours, cut lines, the scroll bar that
// comes and goes with the lines, the selection when lines go, and clicks by their count.
#include "velto/kit/gui/widgets/list_box.h"

#include "support/gui_driver.h"
#include "velto/kit/gui/widgets/scroll_bar.h"
#include "velto/kit/gui/widgets/widgets_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using velto::kit::ListBox;

namespace {

// A box of 100 x 60 at (10, 10): lines of 16 pixels, three fit ((60 - 8) / 16), 70 pixels of
// text width.
const char* const kListBoxSkin = "<r>"
                                 "<list position=\"10; 10\" dimensions=\"100; 60\">"
                                 "<background color=\"1; 2; 3\"/><border color=\"4; 5; 6\"/><text color=\"7; 8; 9\"/>"
                                 "<hilite color=\"10; 11; 12\"/><select color=\"13; 14; 15\"/>"
                                 "<select_text color=\"16; 17; 18\"/>"
                                 "<scrollbar dimensions=\"12; 50\"/>"
                                 "</list>"
                                 "<fontless dimensions=\"100; 60\"/>"
                                 "</r>";

class ListBoxTest : public widgets_test::SkinnedWidgetTest {
protected:
    ListBoxTest() : SkinnedWidgetTest(kListBoxSkin) { resources.put_font("r/list/font", font); }

    void add_lines(ListBox& box, int count)
    {
        for (int i = 0; i < count; ++i)
            box.add_line(std::wstring(1, static_cast<wchar_t>(L'a' + i)));
    }
};

TEST_F(ListBoxTest, ASkinWithoutTheFontFailsAndLeavesNothingBehind)
{
    Kit::Widget parent;
    try {
        ListBox box(&parent, "r/fontless");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Font resource not found: r/fontless/font");
    }
    EXPECT_TRUE(parent.mWidgets.empty());
    // The failed box's id was handed out and is forgotten again: calls for it reach nobody.
    ListBox next(&parent, "r/list");
    next.add_line(L"a");
    next.mListListener->ListItemClicked(next.mId - 1, 0, 1);
    EXPECT_EQ(next.get_selected_index(), -1);
    next.mListListener->ListItemClicked(next.mId, 0, 1);
    EXPECT_EQ(next.get_selected_index(), 0);
}

TEST_F(ListBoxTest, TheSkinPlacesTheBoxAndGivesItsFontAndColours)
{
    ListBox box(manager, "r/list");
    EXPECT_EQ(box.GetRect(), Kit::Rect(10, 10, 100, 60));
    EXPECT_EQ(box.mFont, font);
    EXPECT_EQ(box.mItemHeight, -1);
    EXPECT_TRUE(manager->HasWidget(&box));
    const std::vector<Kit::Color> expected{Kit::Color(1, 2, 3),    Kit::Color(4, 5, 6),    Kit::Color(7, 8, 9),
                                           Kit::Color(10, 11, 12), Kit::Color(13, 14, 15), Kit::Color(16, 17, 18)};
    EXPECT_EQ(box.mColors, expected);

    // A background image keeps the fill and the outline transparent, and shows through.
    resources.put_image("r/list/background", widgets_test::solid_image(100, 60, 0x446688));
    ListBox pictured(manager, "r/list");
    EXPECT_EQ(pictured.GetColor(0), Kit::Color(0, 0, 0, 0));
    EXPECT_EQ(pictured.GetColor(1), Kit::Color(0, 0, 0, 0));
    EXPECT_EQ(pictured.GetColor(2), Kit::Color(7, 8, 9));
    EXPECT_PRED2(widgets_test::nearly, widgets_test::drawn_at(pictured, 0, 0), 0x446688u);
    EXPECT_PRED2(widgets_test::nearly, widgets_test::drawn_at(pictured, 50, 30), 0x446688u);
}

TEST_F(ListBoxTest, LinesTooWideAreShownCutButKeptWhole)
{
    ListBox box(manager, "r/list");
    const struct {
        std::wstring line;
        std::wstring shown;
    } cases[] = {
        {L"", L""},
        {L"abcdefg", L"abcdefg"},   // 70 pixels fit
        {L"abcdefgh", L"abcd..."},  // 80 do not: four letters and the dots make 70
        {L"abcdefghijklmnop", L"abcd..."},
    };
    for (const auto& c : cases)
        box.add_line(c.line);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        EXPECT_EQ(box.GetStringAt(i), cases[i].shown) << i;
        EXPECT_EQ(box.get_line(i), cases[i].line) << i;
    }

    // Too narrow for even the dots: the dots alone.
    box.Resize(0, 0, 50, 60);
    box.add_line(L"abc");
    EXPECT_EQ(box.GetStringAt(4), L"...");
    EXPECT_EQ(box.get_line(4), L"abc");
    EXPECT_EQ(box.get_line_count(), 5);
}

TEST_F(ListBoxTest, TheScrollBarExistsOnlyWhileTheLinesDoNotFit)
{
    ListBox box(manager, "r/list");
    add_lines(box, 3);  // 3 * 16 + 8 = 56 fits in 60
    EXPECT_EQ(box.scroll_bar(), nullptr);
    EXPECT_TRUE(box.mWidgets.empty());

    box.add_line(L"d");  // 72 does not
    velto::kit::ScrollBar* bar = box.scroll_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(box.mScrollbar, bar);
    EXPECT_EQ(bar->attached_list(), &box);
    EXPECT_TRUE(box.HasWidget(bar));
    EXPECT_EQ(bar->GetRect(), Kit::Rect(88, 0, 12, 50));
    EXPECT_EQ(bar->mMaxValue, 4);
    EXPECT_DOUBLE_EQ(bar->mPageSize, 3.25);
    EXPECT_FALSE(bar->mDisabled);

    // More lines keep the same bar and raise its maximum.
    box.add_line(L"e");
    EXPECT_EQ(box.scroll_bar(), bar);
    EXPECT_EQ(bar->mMaxValue, 5);

    box.remove_line(0);
    EXPECT_EQ(box.scroll_bar(), bar);
    box.remove_line(0);
    EXPECT_EQ(box.scroll_bar(), nullptr);
    EXPECT_EQ(box.mScrollbar, nullptr);
    EXPECT_TRUE(box.mWidgets.empty());

    add_lines(box, 2);
    ASSERT_NE(box.scroll_bar(), nullptr);
    box.clear();
    EXPECT_EQ(box.scroll_bar(), nullptr);
    EXPECT_EQ(box.get_line_count(), 0);
}

// Showing a line scrolls the least that brings it whole into the box: three lines and a quarter
// fit, so a line below comes in as the last whole one; the bar keeps the value in its range.
TEST_F(ListBoxTest, ShowingALineScrollsTheLeastThatShowsItWhole)
{
    const struct {
        double from;
        int line;
        double to;
    } cases[] = {
        {0, 0, 0}, {0, 2, 0}, {0, 3, 1},   {0, 9, 6.75}, {5, 2, 2},  {5, 5, 5},
        {5, 7, 5}, {5, 8, 6}, {2.5, 2, 2}, {2.5, 5, 3},  {5, -1, 5}, {5, 10, 5},
    };
    for (const auto& c : cases) {
        ListBox box(manager, "r/list");
        add_lines(box, 10);
        velto::kit::ScrollBar* bar = box.scroll_bar();
        ASSERT_NE(bar, nullptr);
        bar->SetValue(c.from);
        box.show_line(c.line);
        EXPECT_DOUBLE_EQ(bar->mValue, c.to) << "line " << c.line << " from " << c.from;
        EXPECT_DOUBLE_EQ(box.mPosition, c.to) << "line " << c.line << " from " << c.from;
    }

    // Lines that all fit never scroll.
    ListBox fitting(manager, "r/list");
    add_lines(fitting, 3);
    fitting.show_line(2);
    EXPECT_EQ(fitting.scroll_bar(), nullptr);
    EXPECT_DOUBLE_EQ(fitting.mPosition, 0);
}

TEST_F(ListBoxTest, TheSelectionStaysOnItsLineAndEndsWithIt)
{
    const struct {
        int lines, selected, removed, expected;
    } cases[] = {
        {5, 2, 0, 1},   // a line before it goes: it moves up with its line
        {5, 2, 4, 2},   // a line after it goes: unchanged
        {5, 2, 2, -1},  // its own line goes: no selection
        {5, 4, 4, -1},  // the last line selected and removed: no selection either
        {1, 0, 0, -1}, {3, -1, 1, -1},
        {3, 7, 0, 1},  // a selection written beyond the lines comes back to the last line
    };
    for (const auto& c : cases) {
        ListBox box(manager, "r/list");
        add_lines(box, c.lines);
        box.set_selected_index(c.selected);
        box.remove_line(c.removed);
        EXPECT_EQ(box.get_selected_index(), c.expected)
            << c.lines << " lines, " << c.selected << " selected, " << c.removed << " removed";
        EXPECT_EQ(box.get_line_count(), c.lines - 1);
    }

    ListBox box(manager, "r/list");
    box.add_line(L"Anna");
    box.add_line(L"Boris");
    box.add_line(L"Clara");
    box.set_selected_index(2);
    box.remove_line(0);
    EXPECT_EQ(box.get_line(box.get_selected_index()), L"Clara");
}

TEST_F(ListBoxTest, ASingleClickSelectsThenReportsADoubleClickOpens)
{
    ListBox box(manager, "r/list");
    add_lines(box, 3);
    std::vector<std::string> calls;
    box.set_on_select([&](int i) {
        calls.push_back("select " + std::to_string(i) + " at " + std::to_string(box.get_selected_index()));
    });
    box.set_on_open([&](int i) { calls.push_back("open " + std::to_string(i)); });

    // Line 1 lies from y = 10 + 4 + 16 in the window.
    drive.click(20, 35);
    EXPECT_EQ(calls, std::vector<std::string>{"select 1 at 1"});
    calls.clear();
    drive.double_click(20, 50);  // line 2: the first press selects, the second opens
    EXPECT_EQ(calls, (std::vector<std::string>{"select 2 at 2", "open 2"}));

    // A count of 2 alone opens without touching the selection; other counts do nothing.
    calls.clear();
    box.mListListener->ListItemClicked(box.mId, 0, 2);
    box.mListListener->ListItemClicked(box.mId, 0, 3);
    EXPECT_EQ(calls, std::vector<std::string>{"open 0"});
    EXPECT_EQ(box.get_selected_index(), 2);

    // Clicks below the lines and for a destroyed box reach nobody.
    drive.click(20, 66);
    auto gone = std::make_unique<ListBox>(manager, "r/list");
    const int gone_id = gone->mId;
    gone.reset();
    box.mListListener->ListItemClicked(gone_id, 0, 1);
    EXPECT_EQ(calls, std::vector<std::string>{"open 0"});
}

TEST_F(ListBoxTest, DestructionTakesTheBoxOutOfItsParent)
{
    Kit::Widget parent;
    manager->AddWidget(&parent);
    {
        ListBox box(&parent, "r/list");
        add_lines(box, 6);
        EXPECT_TRUE(parent.HasWidget(&box));
        EXPECT_NE(box.scroll_bar(), nullptr);
    }
    EXPECT_TRUE(parent.mWidgets.empty());
    manager->RemoveWidget(&parent);
}

}  // namespace
