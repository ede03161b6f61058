// The framework list: insertion order, linked columns, removal and the selection, sorting,
// the highlight under the pointer, clicks and the wheel.
#include "kit/widgets/list_widget.h"

#include "kit/widgets/drawn_pixel.h"
#include "kit/widgets/scrollbar_widget.h"
#include "kit/widgets/widget_test_app.h"
#include "support/gui_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_support::GuiDriver;
using Texts = std::vector<std::wstring>;
using Lines = std::vector<std::string>;

class Recorder : public Kit::ListListener {
public:
    void ListItemClicked(int id, int index, int count) override
    {
        calls.push_back("click " + std::to_string(id) + " " + std::to_string(index) + " " + std::to_string(count));
    }
    void ListRemoved(int id) override { calls.push_back("removed " + std::to_string(id)); }
    void ListHiliteChanged(int id, int oldIndex, int newIndex) override
    {
        calls.push_back("hilite " + std::to_string(id) + " " + std::to_string(oldIndex) + ">" +
                        std::to_string(newIndex));
    }
    Lines take()
    {
        Lines out;
        out.swap(calls);
        return out;
    }
    Lines calls;
};

class ListTest : public ::testing::Test {
protected:
    ListTest()
    {
        // Two columns side by side; rows are 16 pixels high from y = 4 inside the lists.
        names.mChildList = &scores;
        scores.mParentList = &names;
        names.mScrollbar = &bar;
        names.Resize(0, 0, 100, 88);  // five lines fit
        scores.Resize(100, 0, 50, 88);
        bar.ResizeScrollbar(150, 0, 20, 88);
        for (Kit::Widget* w : std::initializer_list<Kit::Widget*>{&names, &scores, &bar})
            manager.AddWidget(w);
    }
    ~ListTest() override
    {
        for (Kit::Widget* w : std::initializer_list<Kit::Widget*>{&names, &scores, &bar})
            manager.RemoveWidget(w);
    }

    widget_test::WidgetTestApp app;
    Kit::WidgetManager& manager = *app.mWidgetManager;
    GuiDriver drive{manager};
    Recorder recorder;
    Kit::ListWidget names{1, widget_test::fixed_font(), &recorder};
    Kit::ListWidget scores{2, widget_test::fixed_font(), &recorder};
    Kit::ScrollbarWidget bar{9, &names};
};

TEST_F(ListTest, AlphabeticalLinesGoBeforeTheFirstGreaterAndColumnsGetAPlaceholder)
{
    EXPECT_EQ(names.AddLine(L"b", true), 0);
    EXPECT_EQ(names.AddLine(L"d", true), 1);
    EXPECT_EQ(names.AddLine(L"c", true), 1);
    EXPECT_EQ(names.AddLine(L"a", true), 0);
    EXPECT_EQ(names.AddLine(L"a", false), 4);
    EXPECT_EQ(names.mLines, (Texts{L"a", L"b", L"c", L"d", L"a"}));
    EXPECT_EQ(scores.mLines, (Texts{L"-", L"-", L"-", L"-", L"-"}));
    EXPECT_EQ(names.GetLineIndex(L"a"), 0);
    EXPECT_EQ(names.GetLineIndex(L"e"), -1);
    EXPECT_EQ(bar.mMaxValue, 5);
    EXPECT_EQ(names.mPageSize, 5);
    EXPECT_TRUE(bar.mDisabled);
    names.AddLine(L"e", false);
    EXPECT_FALSE(bar.mDisabled);

    // Line colours start from colour 2 and change in every column.
    names.SetLineColor(L"c", Kit::Color(1, 2, 3));
    EXPECT_EQ(scores.mLineColors[2], Kit::Color(1, 2, 3));
    EXPECT_EQ(names.mLineColors[0], Kit::Color(0, 0, 0));
    names.SetLineColor(17, Kit::Color(9, 9, 9));  // outside the lines: ignored
}

TEST_F(ListTest, RemovingALineKeepsTheSelectionOnItsLine)
{
    for (const wchar_t* line : {L"a", L"b", L"c", L"d"})
        names.AddLine(line, false);
    scores.SetSelect(2);
    EXPECT_EQ(names.mSelectIdx, 2);

    names.RemoveLine(0);  // a line before the selection: it moves up with its line
    EXPECT_EQ(names.mSelectIdx, 1);
    EXPECT_EQ(scores.mSelectIdx, 1);
    EXPECT_EQ(names.GetStringAt(names.mSelectIdx), L"c");
    names.RemoveLine(2);  // a line after it: no change
    EXPECT_EQ(names.mSelectIdx, 1);
    names.RemoveLine(1);  // the selected line: no selection
    EXPECT_EQ(names.mSelectIdx, -1);
    EXPECT_EQ(scores.mSelectIdx, -1);
    names.RemoveLine(-1);
    EXPECT_EQ(names.mLines, (Texts{L"b"}));
    EXPECT_EQ(scores.mLines, (Texts{L"-"}));
    EXPECT_EQ(bar.mMaxValue, 1);

    names.RemoveAll();
    EXPECT_TRUE(scores.mLines.empty());
    EXPECT_EQ(bar.mMaxValue, 0);
}

TEST_F(ListTest, NumericSortPadsKeysAndReordersEveryColumn)
{
    names.AddLine(L"10", false);
    names.AddLine(L"9", false);
    names.AddLine(L"100", false);
    scores.SetLine(0, L"ten");
    scores.SetLine(1, L"nine");
    scores.SetLine(2, L"hundred");
    names.mMaxNumericPlaces = 3;
    names.Sort(true);
    EXPECT_EQ(names.mLines, (Texts{L"9", L"10", L"100"}));
    EXPECT_EQ(scores.mLines, (Texts{L"nine", L"ten", L"hundred"}));
    names.Sort(false);
    EXPECT_EQ(names.mLines, (Texts{L"100", L"10", L"9"}));

    // Without padding the text order of the keys holds, the column's key appended (or in front).
    names.mMaxNumericPlaces = 0;
    names.Sort(true);
    EXPECT_EQ(names.GetSortKey(0), L"100hundred");
    EXPECT_EQ(names.mLines, (Texts{L"100", L"10", L"9"}));
    names.mSortFromChild = true;
    names.Sort(true);
    EXPECT_EQ(names.mLines, (Texts{L"100", L"9", L"10"}));
    EXPECT_EQ(scores.mLines, (Texts{L"hundred", L"nine", L"ten"}));
}

TEST_F(ListTest, ThePointerHilitesEveryColumnAndClicksCarryTheirCount)
{
    for (const wchar_t* line : {L"a", L"b", L"c"})
        names.AddLine(line, false);
    drive.move(10, 4 + 16 + 3);  // line 1
    EXPECT_EQ(recorder.take(), (Lines{"hilite 1 -1>1", "hilite 2 -1>1"}));
    EXPECT_EQ(app.GetCursorKind(), 1);
    drive.click(10, 23);
    drive.double_click(110, 23);
    // Moving over to the second column leaves the first: the chain's hilite goes and comes back.
    EXPECT_EQ(recorder.take(), (Lines{"click 1 1 1", "hilite 1 1>-1", "hilite 2 1>-1", "hilite 1 -1>1", "hilite 2 -1>1",
                                      "click 2 1 1", "click 2 1 2"}));
    EXPECT_EQ(names.mSelectIdx, -1);  // clicks do not select
    drive.move(10, 80);               // below the lines
    EXPECT_EQ(recorder.take(), (Lines{"hilite 1 1>-1", "hilite 2 1>-1"}));
    EXPECT_EQ(app.GetCursorKind(), 0);
    drive.move(10, 5);
    drive.move(300, 200);  // leaves the lists
    EXPECT_EQ(recorder.take(), (Lines{"hilite 1 -1>0", "hilite 2 -1>0", "hilite 1 0>-1", "hilite 2 0>-1"}));
}

TEST_F(ListTest, TheSelectedLineIsDrawnOnABand)
{
    for (const wchar_t* line : {L"a", L"b", L"c"})
        names.AddLine(line, false);
    names.SetSelect(1);
    EXPECT_EQ(widget_test::drawn_at(names, 50, 4 + 16 + 8), 0x000080u);
    EXPECT_EQ(widget_test::drawn_at(names, 50, 4 + 8), 0xFFFFFFu);
    // Scrolled by one line, the band moves up a row.
    names.ScrollPositionChanged(9, 1);
    EXPECT_EQ(widget_test::drawn_at(names, 50, 4 + 8), 0x000080u);
}

// The band of the selected line stays inside the list's 4-pixel margin, as its text does, and
// clear of a scroll bar laid inside the list; a line cut by the bottom margin shows a cut band.
TEST(ListWidget, TheBandStaysInsideTheMarginAndClearOfAScrollBarInside)
{
    const struct {
        const char* name;
        bool bar_inside, bar_visible;
        double position;
        int selected;
        Kit::Rect band;
    } cases[] = {
        {"no bar", false, false, 0, 1, {4, 20, 92, 16}},
        {"bar inside", true, true, 0, 1, {4, 20, 76, 16}},
        {"bar hidden", true, false, 0, 1, {4, 20, 92, 16}},
        {"first line", true, true, 0, 0, {4, 4, 76, 16}},
        {"cut at the bottom", true, true, 0.5, 5, {4, 76, 76, 8}},
        {"cut at the top", true, true, 0.5, 0, {4, 4, 76, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows of 16 from y = 4: five fit in 88.
        Kit::ListWidget list(1, widget_test::fixed_font(), nullptr);
        Kit::ScrollbarWidget bar(9, &list);
        list.Resize(0, 0, 100, 88);
        for (int i = 0; i < 10; ++i)
            list.AddLine(std::to_wstring(i), false);
        if (c.bar_inside) {
            list.mScrollbar = &bar;
            list.AddWidget(&bar);
            bar.ResizeScrollbar(80, 0, 20, 88);
            bar.mVisible = c.bar_visible;
        }
        list.ScrollPositionChanged(9, c.position);
        list.SetSelect(c.selected);
        EXPECT_EQ(widget_test::drawn_box(list, 0x000080), c.band);
        if (c.bar_inside)
            list.RemoveWidget(&bar);
    }
}

TEST_F(ListTest, TheWheelScrollsFiveLinesWhateverItsDelta)
{
    for (int i = 0; i < 30; ++i)
        names.AddLine(std::to_wstring(i), false);
    manager.SetFocus(&names);  // the wheel goes to the focus
    drive.wheel(-3);
    EXPECT_EQ(bar.mValue, 5);
    EXPECT_EQ(names.mPosition, 5);
    EXPECT_EQ(scores.mPosition, 5);
    drive.wheel(-1);
    drive.wheel(1);
    drive.wheel(-120);
    EXPECT_EQ(bar.mValue, 10);
    drive.wheel(7);
    drive.wheel(7);
    drive.wheel(7);
    EXPECT_EQ(bar.mValue, 0);
}

TEST_F(ListTest, LeavingTheManagerIsReported)
{
    manager.RemoveWidget(&scores);
    EXPECT_EQ(recorder.take(), (Lines{"removed 2"}));
}

TEST(ListWidget, OptimalSizeAndItemHeight)
{
    Kit::ListWidget list(1, widget_test::fixed_font(), nullptr);
    EXPECT_EQ(list.mItemHeight, 16);
    EXPECT_EQ(list.GetOptimalWidth(), 16);
    list.AddLine(L"abc", false);
    list.AddLine(L"abcde", false);
    EXPECT_EQ(list.GetOptimalWidth(), 66);
    EXPECT_EQ(list.GetOptimalHeight(), 40);
    Kit::ListWidget fontless(1, Kit::FontPtr(), nullptr);
    EXPECT_EQ(fontless.mItemHeight, -1);
}

}  // namespace
