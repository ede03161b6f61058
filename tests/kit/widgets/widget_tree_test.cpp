// The widget tree: order by z-order, walks that survive changes of the list, dirty marking, hit
// tests, colours and the number helpers.
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image_test_support.h"
#include "kit/widgets/widget_manager.h"
#include "support/gui_driver.h"
#include "support/gui_recorders.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using test_support::EventLog;
using test_support::GuiDriver;
using test_support::RecordingWidget;

// A recording widget that runs a test's action in its Update.
class ActingWidget : public RecordingWidget {
public:
    using RecordingWidget::RecordingWidget;
    // Records before running the action, so the log shows this widget's update ahead of anything
    // the action causes.
    void Update() override
    {
        RecordingWidget::Update();
        if (on_update)
            on_update();
    }
    // Counts notifications; MovesStayWithinTheirZOrder expects exactly one per move, even one that
    // leaves the list as it was, such as sending d, alone at z-order 5, to the back.
    void OnZOrderChanged() override { ++z_order_changes; }
    // Answers the same for every point, so a test can make the widget decline the hit test as a
    // whole.
    bool IsPointVisible(int, int) override { return point_visible; }

    std::function<void()> on_update;
    int z_order_changes = 0;
    bool point_visible = true;
};

// Joins the names of the direct children in list order with single spaces: "" for an empty
// container, "a b" for two. Every child must be a RecordingWidget for the cast to hold.
std::string order_of(Kit::WidgetContainer& container)
{
    std::string names;
    for (Kit::Widget* widget : container.mWidgets)
        names += (names.empty() ? "" : " ") + static_cast<RecordingWidget*>(widget)->name();
    return names;
}

// Clears the flag on the container and, recursively, on every descendant, so a later check sees
// only what the next mark sets.
void clean(Kit::WidgetContainer& container)
{
    container.mDirty = false;
    for (Kit::Widget* widget : container.mWidgets)
        clean(*widget);
}

class WidgetTree : public ::testing::Test {
protected:
    WidgetTree() { GuiDriver::set_area(manager, 200, 100); }

    // A top-level widget of the manager, kept by the fixture.
    ActingWidget& add(const std::string& name, int z = 0, Kit::Rect rect = Kit::Rect(0, 0, 10, 10))
    {
        // The fixture owns the widget; the manager only holds the pointer.
        widgets.push_back(std::make_unique<ActingWidget>(log, name, rect.mX, rect.mY, rect.mWidth, rect.mHeight));
        // Set before AddWidget, which places the widget by its z-order as it arrives.
        widgets.back()->mZOrder = z;
        manager.AddWidget(widgets.back().get());
        return *widgets.back();
    }

    EventLog log;
    Kit::WidgetManager manager{nullptr};
    std::vector<std::unique_ptr<ActingWidget>> widgets;  // destroyed first: they leave the manager
};

// Lower z-orders go first and equal ones keep arrival order: d (-1), then a and c (0), then b and
// e (5).
TEST_F(WidgetTree, AddingSortsByZOrderAndKeepsEqualsInArrivalOrder)
{
    add("a", 0);
    add("b", 5);
    add("c", 0);
    add("d", -1);
    add("e", 5);
    EXPECT_EQ(order_of(manager), "d a c b e");
    // A widget added twice stays where it is.
    manager.AddWidget(manager.mWidgets.front());
    EXPECT_EQ(order_of(manager), "d a c b e");
}

TEST_F(WidgetTree, MovesStayWithinTheirZOrder)
{
    struct Case {
        const char* move;
        const char* widget;
        const char* reference;
        const char* expected;
    };
    // a, b and c share z-order 0 and d has 5, so no move takes a past d or d before the others. A
    // reference outside the tree acts as a plain bring-to-front ("behind a nobody" gives b c a d),
    // and so does a widget used as its own reference ("infront b b" gives a c b d).
    const Case cases[] = {
        {"back", "c", nullptr, "c a b d"},  {"front", "a", nullptr, "b c a d"}, {"back", "d", nullptr, "a b c d"},
        {"front", "d", nullptr, "a b c d"}, {"behind", "c", "a", "c a b d"},    {"infront", "a", "c", "b c a d"},
        {"behind", "d", "a", "a b c d"},    {"infront", "a", "d", "b c a d"},   {"behind", "a", "nobody", "b c a d"},
        {"infront", "b", "b", "a c b d"},
    };
    for (const Case& c : cases) {
        // Destroying the last round's widgets takes them out of the manager, so each case starts
        // with an empty tree.
        widgets.clear();
        add("a");
        add("b");
        add("c");
        add("d", 5);
        auto find = [&](const char* name) -> ActingWidget* {
            for (auto& w : widgets)
                if (name && w->name() == name)
                    return w.get();
            return nullptr;
        };
        ActingWidget* widget = find(c.widget);
        ActingWidget* reference = find(c.reference);
        ActingWidget outsider(log, "nobody");
        // A reference name with no fixture widget gets a widget that was never added, to test a
        // reference that is not a child.
        if (c.reference && !reference)
            reference = &outsider;
        const std::string move = c.move;
        if (move == "back")
            manager.BringToBack(widget);
        else if (move == "front")
            manager.BringToFront(widget);
        else if (move == "behind")
            manager.PutBehind(widget, reference);
        else
            manager.PutInfront(widget, reference);
        EXPECT_EQ(order_of(manager), c.expected) << c.move << " " << c.widget;
        EXPECT_EQ(widget->z_order_changes, 1) << c.move << " " << c.widget;
    }
    // A widget that is not a child is not moved and not told.
    ActingWidget stranger(log, "stranger");
    // Not a child: the list stays as it is, the stranger is not told, and it gains no parent.
    manager.BringToFront(&stranger);
    EXPECT_EQ(stranger.z_order_changes, 0);
    EXPECT_EQ(stranger.mParent, nullptr);
}

TEST_F(WidgetTree, RemovingWidgetsDuringTheUpdateWalkSkipsNobody)
{
    struct Case {
        const char* actor;
        const char* removed;
        const char* updated;
    };
    // The walk must neither skip nor repeat anyone: when b removes c, c is never updated but d
    // still is; when b removes itself or the already updated a, every later widget is still
    // reached once.
    const Case cases[] = {
        {"b", "b", "a b c d"},  // itself
        {"b", "c", "a b d"},    // the next one: never reached
        {"b", "a", "a b c d"},  // one already updated
        {"c", "d", "a b c"},    // the last one
        {"d", "d", "a b c d"},
    };
    for (const Case& c : cases) {
        widgets.clear();
        // Each widget logs "<name> update" in its Update.
        for (const char* name : {"a", "b", "c", "d"})
            add(name).record_updates = true;
        ActingWidget* removed = nullptr;
        for (auto& w : widgets)
            if (w->name() == c.removed)
                removed = w.get();
        for (auto& w : widgets)
            if (w->name() == c.actor)
                w->on_update = [&, removed] { manager.RemoveWidget(removed); };
        log.clear();
        manager.UpdateFrame();
        std::string updated;
        for (const std::string& line : log.take())
            updated += (updated.empty() ? "" : " ") + line.substr(0, line.find(' '));
        EXPECT_EQ(updated, c.updated) << c.actor << " removes " << c.removed;
        // Removal clears both links, whichever widget did it and at whichever point of the walk.
        EXPECT_EQ(removed->mParent, nullptr);
        EXPECT_EQ(removed->mWidgetManager, nullptr);
    }
}

TEST_F(WidgetTree, AWidgetMovedDuringTheWalkIsUpdatedOncePerTick)
{
    for (const char* name : {"a", "b", "c"})
        add(name).record_updates = true;
    // a moves itself to the end of the list while being updated.
    widgets[0]->on_update = [&] { manager.BringToFront(widgets[0].get()); };
    manager.UpdateFrame();
    // The move does not make the walk reach a a second time, and b and c are still reached once
    // each in this tick.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"a update", "b update", "c update"}));
    EXPECT_EQ(order_of(manager), "b c a");
    manager.UpdateFrame();
    // The next tick follows the new list order.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"b update", "c update", "a update"}));
}

TEST_F(WidgetTree, ChildrenAreUpdatedAndDrawnAfterTheirParentInListOrder)
{
    ActingWidget& parent = add("p", 0, Kit::Rect(0, 0, 50, 50));
    ActingWidget first(log, "1"), second(log, "2");
    // Z-order -1 puts second ahead of first among the children, so it is updated and drawn before
    // first.
    second.mZOrder = -1;
    parent.AddWidget(&first);
    parent.AddWidget(&second);
    for (ActingWidget* w : {&parent, &first, &second})
        w->record_updates = w->record_draws = true;
    manager.UpdateFrame();
    GuiDriver(manager).draw();
    EXPECT_EQ(log.take(), (std::vector<std::string>{"p update", "2 update", "1 update", "p draw", "2 draw", "1 draw"}));
    // The child, added after its parent joined the manager, is shown and linked to that manager.
    EXPECT_TRUE(first.mShown);
    EXPECT_EQ(first.mWidgetManager, &manager);
}

// The rectangles decide the spread: front (25,25 to 75,75) overlaps marked and comes later in the
// list, behind overlaps it but comes earlier, apart starts at x = 100, and hidden overlaps but is
// not visible.
TEST_F(WidgetTree, MarksSpreadToOverlappingWidgetsInFrontOnly)
{
    ActingWidget& behind = add("behind", 0, Kit::Rect(10, 10, 20, 20));
    ActingWidget& marked = add("marked", 0, Kit::Rect(0, 0, 50, 50));
    ActingWidget& front = add("front", 0, Kit::Rect(25, 25, 50, 50));
    ActingWidget& apart = add("apart", 0, Kit::Rect(100, 0, 50, 50));
    ActingWidget& hidden = add("hidden", 0, Kit::Rect(0, 0, 50, 50));
    hidden.mVisible = false;

    // Adding widgets may already have set flags, so every flag is cleared first.
    clean(manager);
    marked.MarkDirty();
    EXPECT_TRUE(manager.mDirty);
    EXPECT_TRUE(marked.mDirty);
    EXPECT_TRUE(front.mDirty);
    EXPECT_FALSE(behind.mDirty);
    EXPECT_FALSE(apart.mDirty);
    EXPECT_FALSE(hidden.mDirty);

    // With alpha, what lies behind shows through and is repainted too.
    clean(manager);
    marked.mHasAlpha = true;
    marked.MarkDirty();
    EXPECT_TRUE(behind.mDirty);
    EXPECT_TRUE(front.mDirty);
    EXPECT_FALSE(apart.mDirty);

    // A child's mark climbs to the root.
    clean(manager);
    // Placed at 1,1 inside apart (x 100 to 150), it lies nowhere near front (x 25 to 75).
    ActingWidget child(log, "child", 1, 1, 5, 5);
    apart.AddWidget(&child);
    // Cleared again because adding the child may itself have set flags.
    clean(manager);
    child.MarkDirty();
    EXPECT_TRUE(child.mDirty);
    EXPECT_TRUE(apart.mDirty);
    EXPECT_TRUE(manager.mDirty);
    EXPECT_FALSE(front.mDirty);
}

// cover spans the whole 200 x 100 area and lies between far and small in the list. Marked in full,
// small dirties cover, which is in the way, but no widget behind the opaque cover.
TEST_F(WidgetTree, AFullMarkStopsAtAnOpaqueWidgetCoveringIt)
{
    ActingWidget& far = add("far", 0, Kit::Rect(0, 0, 30, 30));
    ActingWidget& cover = add("cover", 0, Kit::Rect(0, 0, 200, 100));
    ActingWidget& small = add("small", 0, Kit::Rect(10, 10, 5, 5));
    clean(manager);
    small.MarkDirtyFull();
    EXPECT_TRUE(small.mDirty);
    EXPECT_TRUE(cover.mDirty);
    EXPECT_FALSE(far.mDirty);

    // A cover with transparencies lets the repaint go further back.
    clean(manager);
    cover.mHasTransparencies = true;
    small.MarkDirtyFull();
    EXPECT_TRUE(cover.mDirty);
    EXPECT_TRUE(far.mDirty);
}

TEST_F(WidgetTree, DrawingClearsTheDirtyFlagsBelowTheTopLevel)
{
    ActingWidget& top = add("top", 0, Kit::Rect(0, 0, 50, 50));
    ActingWidget child(log, "child", 1, 1, 5, 5);
    top.AddWidget(&child);
    child.MarkDirty();
    // True here because a widget is dirty; after the draw clears the child's flag, the next frame
    // answers false.
    EXPECT_TRUE(manager.UpdateFrame());
    GuiDriver(manager).draw();
    EXPECT_FALSE(child.mDirty);
    EXPECT_FALSE(manager.UpdateFrame());
}

// Draws in place of the widgets while active and says what it was asked.
class RecordingFader : public Kit::WidgetsFaderEffect {
public:
    explicit RecordingFader(EventLog& log) : log_(log) {}
    bool IsActive() override { return active; }
    void DrawBackdrop(Kit::Graphics*) override { log_.add("fader backdrop"); }
    // Logs the widget's name in place of drawing it; the widget must be a RecordingWidget.
    void DrawWidget(Kit::WidgetContainer* widget, Kit::Graphics*) override
    {
        log_.add("fader draws " + static_cast<RecordingWidget*>(widget)->name());
    }
    void BeginFrame() override { log_.add("fader frame"); }
    void Update(float seconds) override { log_.add("fader update " + std::to_string(seconds)); }

    bool active = true;

private:
    EventLog& log_;
};

// The fader belongs to covered: while active it draws every widget itself and puts its backdrop
// right before the covered widget.
TEST_F(WidgetTree, AnActiveFaderDrawsABackdropUnderItsWidgetAndDrawsEveryWidget)
{
    ActingWidget& back = add("back", 0, Kit::Rect(0, 0, 50, 50));
    ActingWidget& covered = add("covered", 0, Kit::Rect(10, 10, 20, 20));
    back.record_draws = covered.record_draws = true;
    auto fader = boost::make_shared<RecordingFader>(log);
    manager.SetWidgetsFader(&covered, fader);
    manager.UpdateFrame();
    GuiDriver(manager).draw();
    // Updated with 0 seconds here; std::to_string writes it with six decimals.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"fader update 0.000000", "fader frame", "fader draws back",
                                                    "fader backdrop", "fader draws covered"}));
    fader->active = false;
    GuiDriver(manager).draw();
    // Inactive, the fader still begins the frame, but the widgets draw themselves.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"fader frame", "back draw", "covered draw"}));
    // The covered widget leaving the tree is forgotten.
    manager.RemoveWidget(&covered);
    EXPECT_EQ(manager.mFadedWidget, nullptr);
}

// back covers 0..50 and front, later in the list, 10..60 on both axes.
TEST_F(WidgetTree, HitTestsFindTheFrontmostVisibleWidget)
{
    ActingWidget& back = add("back", 0, Kit::Rect(0, 0, 50, 50));
    ActingWidget& front = add("front", 0, Kit::Rect(10, 10, 50, 50));
    int x = 0, y = 0;
    // The point comes back in the found widget's own coordinates: 20 - 10 = 10 and 25 - 10 = 15.
    EXPECT_EQ(manager.GetWidgetAt(20, 25, &x, &y), &front);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 15);
    EXPECT_EQ(manager.GetWidgetAt(5, 5), &back);

    // Not visible to the mouse itself, but its child under the point is found.
    ActingWidget inner(log, "inner", 5, 5, 10, 10);
    front.AddWidget(&inner);
    front.mMouseVisible = false;
    // inner sits at 5,5 within front, so at 15..25 on screen; 20,20 is 5,5 inside it.
    EXPECT_EQ(manager.GetWidgetAt(20, 20, &x, &y), &inner);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    // At 40,40 front has no child, and a front that is not mouse-visible does not answer there
    // itself.
    EXPECT_EQ(manager.GetWidgetAt(40, 40), &back);

    // A widget that declines the point is passed over.
    front.mMouseVisible = true;
    front.point_visible = false;
    EXPECT_EQ(manager.GetWidgetAt(40, 40), &back);

    // Insets shrink where the pointer finds a widget; disabled widgets count as none.
    front.point_visible = true;
    // A left inset of 20 moves front's left edge for the pointer from x 10 to x 30: 25 lands on
    // back, 35 on front.
    front.mMouseInsets.mLeft = 20;
    EXPECT_EQ(manager.GetWidgetAt(25, 40), &back);
    EXPECT_EQ(manager.GetWidgetAt(35, 40), &front);
    front.mDisabled = true;
    // The disabled front still takes the point, so the search gives nothing instead of going on to
    // back.
    EXPECT_EQ(manager.GetWidgetAt(35, 40), nullptr);
}

// The depth-first order here is a, a's child, b: a child lies above its parent and below its
// parent's later siblings. A widget outside the tree is below nothing, not even itself.
TEST_F(WidgetTree, IsBelowFollowsTheDepthFirstOrder)
{
    ActingWidget& a = add("a");
    ActingWidget& b = add("b");
    ActingWidget child(log, "child");
    a.AddWidget(&child);
    ActingWidget outsider(log, "outsider");
    EXPECT_TRUE(manager.IsBelow(&a, &b));
    EXPECT_TRUE(manager.IsBelow(&child, &b));
    EXPECT_FALSE(manager.IsBelow(&b, &child));
    EXPECT_TRUE(manager.IsBelow(&a, &child));
    EXPECT_FALSE(manager.IsBelow(&outsider, &b));
    EXPECT_FALSE(manager.IsBelow(&outsider, &outsider));
}

TEST_F(WidgetTree, AWidgetDestroyedInTheTreeLeavesNoReferenceBehind)
{
    GuiDriver drive(manager);
    ActingWidget& keep = add("keep", 0, Kit::Rect(0, 0, 100, 100));
    auto doomed = std::make_unique<ActingWidget>(log, "doomed", 10, 10, 10, 10);
    ActingWidget grandchild(log, "grandchild", 1, 1, 2, 2);
    doomed->AddWidget(&grandchild);
    manager.AddWidget(doomed.get());
    doomed->mWantsFocus = true;
    // doomed (10..20) lies over keep, so the press at 15,15 lands on doomed, which takes the focus
    // because it wants it.
    drive.press(15, 15);
    EXPECT_EQ(manager.mLastDownWidget, doomed.get());
    EXPECT_EQ(manager.mFocusWidget, doomed.get());
    // Destroying the widget inside the tree clears every manager pointer to it and detaches its
    // own children.
    doomed.reset();
    EXPECT_EQ(manager.mLastDownWidget, nullptr);
    EXPECT_EQ(manager.mOverWidget, nullptr);
    EXPECT_EQ(manager.mFocusWidget, nullptr);
    EXPECT_EQ(order_of(manager), "keep");
    EXPECT_EQ(grandchild.mParent, nullptr);
    EXPECT_EQ(grandchild.mWidgetManager, nullptr);
    // Releasing over keep shows the manager still tracks the pointer after the loss.
    drive.release(50, 50);
    EXPECT_EQ(manager.mOverWidget, &keep);
}

TEST_F(WidgetTree, ShownIsNotifiedOnceAtTheFirstUpdateOrDraw)
{
    struct Shown : RecordingWidget {
        using RecordingWidget::RecordingWidget;
        // Logs "shown" if mShown is already set when told, else "told".
        void OnShown() override { seen.add(name() + (mShown ? " shown" : " told")); }
        void OnHidden() override { seen.add(name() + " hidden"); }
        EventLog seen;
    };
    EventLog unused;
    // The shared log is left unused; each widget keeps its own.
    Shown parent(unused, "p"), child(unused, "c");
    parent.AddWidget(&child);
    parent.NotifyShown();
    parent.NotifyShown();
    // The parent once; its direct child every time (the child's override guards itself).
    EXPECT_EQ(parent.seen.take(), std::vector<std::string>{"p shown"});
    EXPECT_EQ(child.seen.take(), (std::vector<std::string>{"c told", "c told"}));
    parent.NotifyHidden();
    parent.NotifyHidden();
    EXPECT_EQ(parent.seen.take(), std::vector<std::string>{"p hidden"});
    // The second NotifyHidden adds nothing, as the parent is no longer shown.
    EXPECT_FALSE(parent.mShown);
}

TEST(WidgetColors, TheTableGrowsWithOpaqueBlackAndReadsDefaultsOutside)
{
    EventLog log;
    RecordingWidget w(log, "w");
    const int rows[2][3] = {{1, 2, 3}, {4, 5, 6}};
    // Rows of three values get alpha 255; the four-column form below takes the alpha from each
    // row.
    w.SetColors(rows, 2);
    EXPECT_EQ(w.GetColor(1), Kit::Color(4, 5, 6, 255));
    // Past the end of the table, with no fallback given, the read is opaque black.
    EXPECT_EQ(w.GetColor(5), Kit::Color(0, 0, 0, 255));
    EXPECT_EQ(w.GetColor(-1, Kit::Color(9, 9, 9)), Kit::Color(9, 9, 9));
    // Setting index 5 of a table of 2 grows it to 6, filling 2 to 4 with opaque black.
    w.SetColor(5, Kit::Color(7, 7, 7, 7));
    ASSERT_EQ(w.mColors.size(), 6u);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(w.mColors[static_cast<std::size_t>(i)], Kit::Color(0, 0, 0, 255)) << i;
    EXPECT_EQ(w.GetColor(5, Kit::Color()), Kit::Color(7, 7, 7, 7));
    const int rgba[1][4] = {{1, 2, 3, 4}};
    w.SetColors(rgba, 1);
    // The new rows replace the whole table, not just its start.
    EXPECT_EQ(w.mColors, std::vector<Kit::Color>{Kit::Color(1, 2, 3, 4)});
}

TEST(WidgetNumbers, DigitCountsUseSixtyFourBitPowersOfTen)
{
    EventLog log;
    RecordingWidget w(log, "w");
    // Zero and negative numbers count as one digit; 4000000000 is past the 32-bit int range yet
    // counts 10, and the largest 64-bit value counts 19.
    const std::pair<std::int64_t, int> cases[] = {
        {0, 1},
        {9, 1},
        {10, 2},
        {99, 2},
        {999999, 6},
        {999999999, 9},
        {1000000000, 10},
        {2147483647, 10},
        {4000000000, 10},
        {4294967295LL, 10},
        {10000000000, 11},
        {-5, 1},
        {std::numeric_limits<std::int64_t>::max(), 19},
    };
    for (const auto& [n, digits] : cases)
        EXPECT_EQ(w.GetNumDigits(n), digits) << n;
}

// The digits a row of pixels shows: digit d is drawn in blue 16 d + 8 (blending may round by
// one); "." is an untouched pixel.
std::string digits_shown(Kit::MemoryImage& image)
{
    std::string shown;
    for (std::uint32_t pixel : image_test::pixels_of(image))
        shown += (pixel >> 24) == 0 ? '.' : static_cast<char>('0' + ((pixel & 0xFF) >> 4));
    return shown;
}

TEST(WidgetNumbers, NumbersAreCutFromTheDigitStrip)
{
    image_test::Pixels strip_pixels;
    // Each digit d fills two opaque pixels of blue 16 d + 8, so the strip is 20 pixels wide.
    for (std::uint32_t d = 0; d < 10; ++d)
        strip_pixels.insert(strip_pixels.end(), 2, 0xFF000008u + 16 * d);
    auto strip = image_test::make_image(20, 1, strip_pixels);
    // All zeros, hence alpha 0: every pixel reads ".".
    auto target = image_test::make_filled(12, 1, 0);
    auto zero = image_test::make_filled(4, 1, 0);
    EventLog log;
    RecordingWidget w(log, "w");
    {
        Kit::Graphics g(target.get());
        // 407 starts at x 1 with one pixel between digits: 4 at 1-2, a gap at 3, 0 at 4-5, a gap
        // at 6, 7 at 7-8, the rest untouched.
        w.WriteNumberFromStrip(&g, 407, 1, 0, strip.get(), 1);
        Kit::Graphics h(zero.get());
        // Zero still draws one digit, starting at x 0 with no gap.
        w.WriteNumberFromStrip(&h, 0, 0, 0, strip.get(), 0);
        w.WriteNumberFromStrip(&h, 5, 0, 0, nullptr, 0);  // no strip: nothing
    }
    EXPECT_EQ(digits_shown(*target), ".44.00.77...");
    EXPECT_EQ(digits_shown(*zero), "00..");
}

}  // namespace
