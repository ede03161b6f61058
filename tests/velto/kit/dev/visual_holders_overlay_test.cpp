// The live editing overlay: input capture, hovering and the wheel over stacked holders, dragging,
// nudging and aligning with undo and redo, picking for the property window, and the placement of
// the labels.
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/widgets/widget.h"
#include "platform/win32/windows/window_state.h"
#include "properties/properties.h"
#include "support/gui_driver.h"
#include "velto/kit/dev/detail/holder_labels.h"
#include "velto/kit/dev/dev_test_support.h"
#include "velto/kit/dev/kit_property_holder.h"
#include "velto/kit/dev/property_wnd_library.h"
#include "velto/kit/dev/visual_holders.h"
#include "velto/kit/dev/visual_holders_listener.h"
#include "velto/kit/dev/visual_holders_manager.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velto::kit;
using dev_test::InstalledManagers;
using test_support::GuiDriver;
using velto::math::Dimensions2;
using velto::math::Point2;

namespace {

// Windows virtual key codes for the arrows and Z; 26 is the character that Control+Z produces.
constexpr int key_left = 37, key_up = 38, key_right = 39, key_down = 40, key_z = 'Z';
constexpr wchar_t control_z = 26;

// Counts the presses that reach the widget under the overlay, which shows whether the overlay took
// the mouse.
class PressCounter : public Kit::Widget {
public:
    void MouseDown(int, int, int, int) override { ++presses; }
    int presses = 0;
};

// A rectangle holder that the test can make uneditable, as a covered screen's control is.
class TestHolder : public RectanglePropertyHolder {
public:
    TestHolder(const std::string& path, Point2<int> at, Dimensions2<int> size)
        : RectanglePropertyHolder(path, common_property_manager_id)
    {
        set_position(at);
        set_dimensions(size);
    }
    // The overlay consults this before hovering or dragging a holder, as the uneditable test
    // shows.
    bool is_editable() override { return editable; }
    bool editable = true;
};

// An installed overlay over a 640 x 480 widget manager, the property managers, and the property
// window library absent unless a test loads the stand-in.
class OverlayTest : public testing::Test {
protected:
    OverlayTest() : managers_("", ""), widgets_(nullptr), driver_(widgets_)
    {
        // The widget below covers the whole 640 x 480 area, so any click it does not get was taken
        // by the overlay. The overlay is then installed as the current manager.
        GuiDriver::set_area(widgets_, 640, 480);
        widgets_.AddWidget(&below_);
        below_.Resize(0, 0, 640, 480);
        overlay_.set_area(&widgets_, 640, 480);
        set_visual_holders_manager(&overlay_);
    }
    ~OverlayTest() override
    {
        // The overlay is deactivated and uninstalled before the widget below is removed.
        overlay_.deactivate();
        set_visual_holders_manager(nullptr);
        widgets_.RemoveWidget(&below_);
    }

    // Holders default to 50 x 50. The unique_ptr sets the holder's lifetime, and destroying a
    // holder drops it from the overlay, as the test of a holder that goes shows.
    std::unique_ptr<TestHolder> holder(const std::string& path, int x, int y, int w = 50, int h = 50)
    {
        return std::make_unique<TestHolder>(path, Point2<int>(x, y), Dimensions2<int>(w, h));
    }
    // The property window's selection: the sets of these holders.
    void select(dev_test::PropertyWndPluginState& plugin, std::initializer_list<RectanglePropertyHolderBase*> holders)
    {
        plugin.selection.clear();
        for (RectanglePropertyHolderBase* h : holders)
            plugin.selection.push_back(h->properties());
    }

    dev_test::PropertyWndLibrary library_;
    InstalledManagers managers_;
    Kit::WidgetManager widgets_;
    GuiDriver driver_;
    PressCounter below_;
    KitVisualHoldersManager overlay_;
};

TEST_F(OverlayTest, WhileShownTheOverlayTakesTheMouseAndTheKeyboardFocus)
{
    // Before activation a click reaches the widget below. While shown, the overlay swallows the
    // click and holds the focus; once hidden, clicks reach the widget again.
    driver_.click(10, 10);
    EXPECT_EQ(below_.presses, 1);
    overlay_.activate();
    EXPECT_TRUE(visual_holders_active());
    driver_.click(10, 10);
    EXPECT_EQ(below_.presses, 1);
    EXPECT_NE(widgets_.mFocusWidget, nullptr);
    EXPECT_NE(widgets_.mFocusWidget, &below_);
    overlay_.deactivate();
    EXPECT_FALSE(visual_holders_active());
    driver_.click(10, 10);
    EXPECT_EQ(below_.presses, 2);
}

TEST_F(OverlayTest, TheWheelCyclesThroughHoldersStackedUnderThePointer)
{
    auto a = holder("a", 100, 100);
    auto b = holder("b", 120, 120);
    overlay_.activate();
    // (130, 130) lies in both a (100 to 149) and b (120 to 169). b is hovered first, and the wheel
    // steps to a and back.
    driver_.move(130, 130);
    EXPECT_EQ(overlay_.hovered_holder(), b.get());
    driver_.wheel(120);
    EXPECT_EQ(overlay_.hovered_holder(), a.get());
    driver_.wheel(-120);
    EXPECT_EQ(overlay_.hovered_holder(), b.get());
    driver_.move(110, 110);
    EXPECT_EQ(overlay_.hovered_holder(), a.get()) << "only a lies here";
    driver_.move(300, 300);
    EXPECT_EQ(overlay_.hovered_holder(), nullptr);
}

TEST_F(OverlayTest, AnUneditableHolderIsNeitherHoveredNorDragged)
{
    auto covered = holder("covered", 100, 100);
    covered->editable = false;
    overlay_.activate();
    driver_.move(110, 110);
    EXPECT_EQ(overlay_.hovered_holder(), nullptr);
    // Neither the hover nor the drag touches it, and no step is recorded.
    driver_.drag(110, 110, 150, 150);
    EXPECT_EQ(covered->position(), Point2<int>(100, 100));
    EXPECT_TRUE(overlay_.undo_moves().empty());
}

TEST_F(OverlayTest, ADragIsOneUndoStepThatUndoesAndRedoes)
{
    auto a = holder("a", 100, 100);
    overlay_.activate();
    // Pressing at (110, 110) and releasing at (125, 105) gives an offset of (15, -5), however many
    // moves come between. So a goes to (115, 95), and its position property follows in the pair
    // text form.
    driver_.press(110, 110);
    EXPECT_EQ(overlay_.grabbed_holder(), a.get());
    driver_.move(118, 108);
    driver_.move(125, 105);
    driver_.release(125, 105);
    EXPECT_EQ(overlay_.grabbed_holder(), nullptr);
    EXPECT_EQ(a->position(), Point2<int>(115, 95));
    EXPECT_EQ(a->string_value("position", ""), "115; 95");
    ASSERT_EQ(overlay_.undo_moves().size(), 1u);
    EXPECT_EQ(overlay_.undo_moves().back().offset, Point2<int>(15, -5));

    // Control+Z undoes the step and moves it to the redo list; Shift+Control+Z redoes it.
    driver_.chord({test_support::KEY_CONTROL}, key_z, control_z);
    EXPECT_EQ(a->position(), Point2<int>(100, 100));
    EXPECT_TRUE(overlay_.undo_moves().empty());
    EXPECT_EQ(overlay_.redo_moves().size(), 1u);
    driver_.chord({test_support::KEY_SHIFT, test_support::KEY_CONTROL}, key_z, control_z);
    EXPECT_EQ(a->position(), Point2<int>(115, 95));
    EXPECT_EQ(overlay_.undo_moves().size(), 1u);
    EXPECT_TRUE(overlay_.redo_moves().empty());
    // Nothing left to redo: Control+Shift+Z does nothing.
    driver_.chord({test_support::KEY_SHIFT, test_support::KEY_CONTROL}, key_z, control_z);
    EXPECT_EQ(a->position(), Point2<int>(115, 95));

    // A press and release in place is no step.
    driver_.click(120, 100);
    EXPECT_EQ(overlay_.undo_moves().size(), 1u);
}

TEST_F(OverlayTest, AHeldShiftArrowIsOneStepAndSeparatePressesAreOneStepEach)
{
    dev_test::PropertyWndPluginState& plugin = library_.load();
    auto a = holder("a", 100, 100);
    auto b = holder("b", 200, 200);
    auto unselected = holder("c", 300, 300);
    select(plugin, {a.get(), b.get()});
    overlay_.activate();

    // With Shift held, three repeated right presses without a release move each selected holder 1
    // pixel per press and make one step of (3, 0); the unselected holder stays.
    driver_.key_down(test_support::KEY_SHIFT);
    for (int repeat = 0; repeat < 3; ++repeat)
        driver_.key_down(key_right);
    driver_.key_up(key_right);
    EXPECT_EQ(a->position(), Point2<int>(103, 100));
    EXPECT_EQ(b->position(), Point2<int>(203, 200));
    EXPECT_EQ(unselected->position(), Point2<int>(300, 300));
    ASSERT_EQ(overlay_.undo_moves().size(), 1u);
    EXPECT_EQ(overlay_.undo_moves().back().offset, Point2<int>(3, 0));

    // Three separate up presses are three steps, four in all. Undo takes back only the last, so a
    // goes from 97 to 98 and b from 197 to 198.
    for (int press = 0; press < 3; ++press)
        driver_.key(key_up);
    EXPECT_EQ(a->position(), Point2<int>(103, 97));
    EXPECT_EQ(overlay_.undo_moves().size(), 4u);
    driver_.key_up(test_support::KEY_SHIFT);

    driver_.chord({test_support::KEY_CONTROL}, key_z, control_z);
    EXPECT_EQ(a->position(), Point2<int>(103, 98));
    EXPECT_EQ(b->position(), Point2<int>(203, 198));
}

TEST_F(OverlayTest, ShiftDraggingMovesTheSelectionAsOneStepEndedByAKeyRelease)
{
    dev_test::PropertyWndPluginState& plugin = library_.load();
    auto a = holder("a", 100, 100);
    auto b = holder("b", 200, 200);
    select(plugin, {a.get(), b.get()});
    overlay_.activate();
    driver_.key_down(test_support::KEY_SHIFT);
    // Shift is marked down in the platform key state as well as sent as an event, and is cleared
    // before the key release that ends the step.
    platform::win32::state().keys[test_support::KEY_SHIFT] = true;
    // The drag starts at (400, 400), on no holder, and moves every selected holder by (10, 20).
    driver_.drag(400, 400, 410, 420);
    platform::win32::state().keys[test_support::KEY_SHIFT] = false;
    EXPECT_EQ(a->position(), Point2<int>(110, 120));
    EXPECT_EQ(b->position(), Point2<int>(210, 220));
    EXPECT_TRUE(overlay_.undo_moves().empty()) << "recorded until a key is released";
    driver_.key_up(test_support::KEY_SHIFT);
    ASSERT_EQ(overlay_.undo_moves().size(), 1u);
    EXPECT_EQ(overlay_.undo_moves().back().offset, Point2<int>(10, 20));
}

TEST_F(OverlayTest, ControlArrowsAlignTheSelectionAndAreNoUndoStep)
{
    dev_test::PropertyWndPluginState& plugin = library_.load();
    auto a = holder("a", 100, 100, 50, 50);
    auto b = holder("b", 200, 150, 30, 20);
    auto c = holder("c", 300, 250, 10, 10);
    overlay_.activate();
    driver_.drag(105, 105, 95, 105);  // a to (90, 100): the step Control+Z takes back
    select(plugin, {a.get(), b.get(), c.get()});

    struct Case {
        int key;
        Point2<int> b, c;
    };
    // Each Control+arrow aligns b and c to a's edge on that side. Left goes to 90. Right makes the
    // right edges meet a's at 140 (b: 140 - 30 = 110, c: 140 - 10 = 130). Up goes to 100. Down
    // meets a's bottom at 150 (b: 150 - 20 = 130, c: 150 - 10 = 140).
    const Case cases[] = {
        {key_left, {90, 150}, {90, 250}},
        {key_right, {110, 150}, {130, 250}},
        {key_up, {110, 100}, {130, 100}},
        {key_down, {110, 130}, {130, 140}},
    };
    for (const Case& test : cases) {
        driver_.chord({test_support::KEY_CONTROL}, test.key);
        EXPECT_EQ(b->position(), test.b) << test.key;
        EXPECT_EQ(c->position(), test.c) << test.key;
    }
    // Aligning adds no step, so the one undo takes back the drag of a and leaves b where aligning
    // put it.
    EXPECT_EQ(overlay_.undo_moves().size(), 1u);
    driver_.chord({test_support::KEY_CONTROL}, key_z, control_z);
    EXPECT_EQ(a->position(), Point2<int>(100, 100));
    EXPECT_EQ(b->position(), Point2<int>(110, 130));
}

TEST_F(OverlayTest, HidingForgetsUndoAndRedo)
{
    auto a = holder("a", 100, 100);
    overlay_.activate();
    // Two drags of 20 leave a at 140, and undo brings it to 120 with one step in each list. Hiding
    // empties both lists, so an undo after showing again leaves a at 120.
    driver_.drag(110, 110, 130, 110);
    driver_.drag(130, 110, 150, 110);
    driver_.chord({test_support::KEY_CONTROL}, key_z, control_z);
    EXPECT_EQ(overlay_.undo_moves().size(), 1u);
    EXPECT_EQ(overlay_.redo_moves().size(), 1u);
    overlay_.deactivate();
    EXPECT_TRUE(overlay_.undo_moves().empty());
    EXPECT_TRUE(overlay_.redo_moves().empty());
    overlay_.activate();
    driver_.chord({test_support::KEY_CONTROL}, key_z, control_z);
    EXPECT_EQ(a->position(), Point2<int>(120, 100));
}

TEST_F(OverlayTest, AHolderThatGoesIsDroppedFromTheRecordedMoves)
{
    auto a = holder("a", 100, 100);
    auto b = holder("b", 300, 300);
    overlay_.activate();
    // Each drag is one step. Destroying b clears the hover and empties b's record, which is
    // dropped, leaving a's step alone. Undo takes a back to 100, and a second undo finds nothing.
    driver_.drag(110, 110, 120, 110);
    driver_.drag(310, 310, 320, 310);
    driver_.move(310, 310);
    EXPECT_EQ(overlay_.hovered_holder(), b.get());
    b.reset();
    EXPECT_EQ(overlay_.hovered_holder(), nullptr);
    ASSERT_EQ(overlay_.undo_moves().size(), 1u) << "the record left empty is dropped";
    driver_.chord({test_support::KEY_CONTROL}, key_z, control_z);
    EXPECT_EQ(a->position(), Point2<int>(100, 100));
    driver_.chord({test_support::KEY_CONTROL}, key_z, control_z);
    EXPECT_EQ(a->position(), Point2<int>(100, 100)) << "an empty undo list does nothing";
}

// Records, in order, what the overlay reports for the one holder it is attached to.
class SelectionListener : public KitVisualHoldersEventListener {
public:
    void on_holder_selected(RectanglePropertyHolderBase* h) override { events.push_back("selected " + h->name()); }
    void on_holder_deselected(RectanglePropertyHolderBase* h) override { events.push_back("deselected " + h->name()); }
    void on_key_down(RectanglePropertyHolderBase* h, int key) override
    {
        events.push_back("key " + std::to_string(key) + " " + h->name());
    }
    std::vector<std::string> events;
};

TEST_F(OverlayTest, TheRightButtonPicksForThePropertyWindowAndListenersHearOfTheSelection)
{
    dev_test::PropertyWndPluginState& plugin = library_.load();
    auto a = holder("p/a", 100, 100);
    SelectionListener listener;
    overlay_.add_listener(a.get(), &listener);
    select(plugin, {a.get()});
    overlay_.activate();
    driver_.key_down(test_support::KEY_CONTROL);
    // control_held follows the Control key while the overlay is shown.
    EXPECT_TRUE(listener.control_held());
    driver_.key_up(test_support::KEY_CONTROL);
    EXPECT_FALSE(listener.control_held());

    plugin.calls.clear();
    // Right-clicking a sends select with its set, then select_at with the pointer position;
    // right-clicking empty space clears the selection.
    driver_.click(110, 120, -1);
    EXPECT_EQ(plugin.calls, (std::vector<std::string>{"select p/a", "select_at p/a @ 110,120"}));
    driver_.click(400, 400, -1);
    EXPECT_EQ(plugin.calls.back(), "clear_selection");
    overlay_.deactivate();
    // The listener heard the Control key down as key 17 among the selection changes, and
    // deactivating ends with a deselection.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"selected p/a", "key 17 p/a", "deselected p/a", "selected p/a",
                                                         "deselected p/a", "selected p/a", "deselected p/a"}));
}

// Reads one 32-bit ARGB pixel from the row-major buffer at index y * width + x.
std::uint32_t pixel(Kit::MemoryImage& image, int x, int y) { return image.GetBits()[y * image.GetWidth() + x]; }

TEST_F(OverlayTest, SelectedHoveredAndGrabbedHoldersAreFramedAndTheOneUnderThePointerLabelled)
{
    dev_test::PropertyWndPluginState& plugin = library_.load();
    auto hovered = holder("hovered", 100, 100, 60, 40);
    auto selected = holder("selected", 300, 200, 50, 50);
    selected->editable = false;  // framed all the same
    select(plugin, {selected.get()});
    overlay_.activate();
    driver_.move(120, 120);

    const std::uint32_t grey = 0xFF808080u;
    // Draws the widgets onto a fresh grey canvas each time. The pen colour set beforehand checks
    // that the overlay's drawing restores it.
    auto draw = [&] {
        auto canvas = std::make_unique<Kit::MemoryImage>();
        std::vector<std::uint32_t> pixels(640 * 480, grey);
        canvas->SetBits(pixels.data(), 640, 480);
        {
            Kit::Graphics g(canvas.get());
            g.SetColor(Kit::Color(1, 2, 3));
            widgets_.DrawWidgets(&g);
            EXPECT_EQ(g.GetColor(), Kit::Color(1, 2, 3)) << "the colour is restored";
        }
        return canvas;
    };
    std::unique_ptr<Kit::MemoryImage> drawn = draw();
    Kit::MemoryImage& canvas = *drawn;
    // Outlines: red around the hovered holder, blue around the selected one, w x h pixels.
    EXPECT_EQ(pixel(canvas, 100, 100), 0xFFFF0000u);
    // (159, 139) is the last pixel of the 60 x 40 outline and (99, 120) lies just left of it. The
    // 50 x 50 selected outline is checked the same way, at (349, 249) and (350, 225).
    EXPECT_EQ(pixel(canvas, 159, 139), 0xFFFF0000u);
    EXPECT_EQ(pixel(canvas, 99, 120), grey);
    EXPECT_EQ(pixel(canvas, 300, 200), 0xFF0000FFu);
    EXPECT_EQ(pixel(canvas, 349, 249), 0xFF0000FFu);
    EXPECT_EQ(pixel(canvas, 350, 225), grey);
    // Faint fills inside: lighter than grey for the hovered frame, bluish for the selected one.
    const std::uint32_t inside_hovered = pixel(canvas, 130, 120);
    // The low byte is blue: a lighter fill raises it above grey's 0x80, and the selected fill has
    // more blue than red.
    EXPECT_GT(inside_hovered & 0xFFu, 0x80u);
    const std::uint32_t inside_selected = pixel(canvas, 320, 210);
    EXPECT_GT(inside_selected & 0xFFu, (inside_selected >> 16) & 0xFFu);
    // The position label's dark box sits just above the hovered holder's top-left corner.
    EXPECT_LT(pixel(canvas, 100, 98) & 0xFFu, 0x40u);

    // Grabbed: the outline stays red, the fill turns yellowish.
    driver_.press(130, 120);
    drawn = draw();
    EXPECT_EQ(pixel(*drawn, 100, 100), 0xFFFF0000u);
    // Green above blue marks the yellowish fill.
    const std::uint32_t inside_grabbed = pixel(*drawn, 130, 121);
    EXPECT_GT((inside_grabbed >> 8) & 0xFFu, inside_grabbed & 0xFFu);
    driver_.release(130, 120);
}

// Labels: a font 10 pixels high with an ascent of 8, each character 6 pixels wide.
int six_per_character(const std::wstring& text, void*) { return static_cast<int>(text.size()) * 6; }
// The box sizes follow from this font: 12 high (10 + 2) and the text width + 4 wide.
const detail::LabelFont font{10, 8, six_per_character, nullptr};

TEST(HolderLabels, LabelsSitAboveAndBelowOrMoveInsideAtTheAreaEdges)
{
    struct Case {
        const char* what;
        int x, y, w, h;
        const wchar_t* name;
        // position box x, y; name box x, y; size box x, y; inside flags
        int px, py, nx, ny, sx, sy;
        bool top_inside, size_inside;
    };
    // Free case: "100; 40" is 42 wide, so its box is 46, placed 12 above at y 28 with its baseline
    // at 40 - 4. The size label "50 x 20", also a 46 box, ends at the right edge 150 and sits just
    // below at 60.
    const Case cases[] = {
        // "100; 40" is 7 characters: box 46 wide; the name "title" (30 wide) centred at 110 starts
        // inside the position label's box and moves to its end + 1.
        {"free", 100, 40, 50, 20, L"title", 100, 28, 147, 28, 100 + 50 - 42 - 4, 60, false, false},
        {"top edge", 100, 0, 200, 20, L"title", 101, 1, 186, 1, 100 + 200 - 48 - 4, 20, true, false},
        {"bottom edge", 10, 430, 60, 50, L"", 10, 418, 0, 0, 10 + 60 - 42 - 5, 430 + 50 - 13, false, true},
    };
    for (const Case& c : cases) {
        const auto labels = detail::holder_labels(c.x, c.y, c.w, c.h, c.name, font, 480);
        const bool named = *c.name != 0;
        // With no name there is no name label, so there are two labels instead of three.
        ASSERT_EQ(labels.size(), named ? 3u : 2u) << c.what;
        EXPECT_EQ(labels[0].text, std::to_wstring(c.x) + L"; " + std::to_wstring(c.y)) << c.what;
        EXPECT_EQ(labels[0].box_x, c.px) << c.what;
        EXPECT_EQ(labels[0].box_y, c.py) << c.what;
        EXPECT_EQ(labels[0].inside, c.top_inside) << c.what;
        // At the top edge the position label moves inside, 1 in from the corner, with its baseline
        // at y + 8 + 2. The name follows it inside: 100 + (200 - 30) / 2 + 1 = 186.
        EXPECT_EQ(labels[0].baseline, c.top_inside ? c.y + 8 + 2 : c.y - 4) << c.what;
        if (named) {
            EXPECT_EQ(labels[1].box_x, c.nx) << c.what;
            EXPECT_EQ(labels[1].box_y, c.ny) << c.what;
            EXPECT_EQ(labels[1].text_x, c.nx + 2) << c.what;
        }
        const detail::HolderLabel& size = labels.back();
        EXPECT_EQ(size.text, std::to_wstring(c.w) + L" x " + std::to_wstring(c.h)) << c.what;
        // At the bottom edge, 430 + 50 reaches the 480 area height, so the size label moves
        // inside. It sits 13 up from the bottom and one more pixel in from the right: 10 + 60 - 42
        // - 5 = 23.
        EXPECT_EQ(size.box_x, c.sx) << c.what;
        EXPECT_EQ(size.box_y, c.sy) << c.what;
        EXPECT_EQ(size.inside, c.size_inside) << c.what;
        EXPECT_EQ(size.box_width, static_cast<int>(size.text.size()) * 6 + 4) << c.what;
        EXPECT_EQ(size.box_height, 12) << c.what;
    }
}

TEST(HolderLabels, ANameLabelClearOfThePositionLabelStaysCentred)
{
    const auto labels = detail::holder_labels(0, 100, 300, 40, L"wide", font, 480);
    ASSERT_EQ(labels.size(), 3u);
    // "wide" is 24 wide. The position box for "0; 100" spans 0 to 39, clear of 138, so the name
    // stays centred on the position label's row at 100 - 12 = 88.
    EXPECT_EQ(labels[1].box_x, (300 - 24) / 2);
    EXPECT_EQ(labels[1].box_y, 88);
}

}  // namespace
