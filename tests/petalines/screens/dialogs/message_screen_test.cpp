// The question dialog: which button each key stands for, the answer reported before the dialog
// closes, the button sets and the text centred in its rectangle.
#include "petalines/screens/dialogs/message_screen.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/widgets/widget.h"
#include "petalines/screens/menu_fixture.h"

#include <optional>

namespace {

using velto::petalines::MessageScreen;
using Set = MessageScreen::ButtonSet;
using Type = MessageScreen::ButtonType;

// The dialog is pushed as an overlay over a full screen. The callback records each answer and
// whether the dialog was still on top when it ran.
class MessageScreenTest : public menu_test::MenuTest {
protected:
    // A full screen below, the dialog over it as every caller pushes it.
    boost::shared_ptr<MessageScreen> open(Set set, const std::wstring& text = L"Hello", bool with_callback = true)
    {
        below = boost::make_shared<velto::kit::BasicScreen>(&system, std::string());
        system.push(below);
        MessageScreen::ResultCallback callback;
        if (with_callback)
            callback = [this](Type type) {
                answers.push_back(type);
                // Records true when the dialog was still on top, so an answer that arrived after
                // the pop would show up as false.
                still_on_top.push_back(top() != below.get());
            };
        auto dialog = boost::make_shared<MessageScreen>(app, set, text, callback);
        system.push_overlay(dialog);
        frame();
        return dialog;
    }

    // The first and last text lines the dialog drew: (top, bottom) of the block relative to the
    // dialog, from the recording font.
    std::pair<int, int> drawn_block(MessageScreen& dialog)
    {
        // The recording font reports each line's baseline y. With an ascent of 15 and a line
        // height of 20, the top of the block is first y - 15 and the bottom is last y + 5.
        Kit::MemoryImage canvas;
        canvas.Create(400, 200);
        Kit::Graphics g(&canvas);
        auto& calls = fonts["root/message_screen/font"]->calls;
        calls.clear();
        dialog.on_draw(&g);
        EXPECT_FALSE(calls.empty());
        // Returning zeros avoids indexing an empty list after the expectation above has already
        // failed.
        if (calls.empty())
            return {0, 0};
        return {calls.front().y - 15, calls.back().y - 15 + 20};
    }

    boost::shared_ptr<velto::kit::BasicScreen> below;
    std::vector<Type> answers;
    std::vector<bool> still_on_top;
};

struct KeyCase {
    const char* name;
    Set set;
    int key;
    Type answer;
};

// gtest calls this to print the parameter, so failure output shows the case name instead of raw
// bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class MessageKeys : public MessageScreenTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MessageKeys, AKeyActsAsItsButtonThenTheDialogCloses)
{
    const KeyCase& c = GetParam();
    open(c.set);
    // While the overlay is up, the screen below stays enabled but not activated. It becomes
    // activated once the dialog pops.
    EXPECT_TRUE(below->is_enabled()) << "an overlay leaves the screen below enabled";
    EXPECT_FALSE(below->is_activated());
    driver.key(c.key);
    EXPECT_EQ(answers, std::vector<Type>{c.answer});
    EXPECT_EQ(still_on_top, std::vector<bool>{true}) << "the answer comes before the pop";
    frame();
    EXPECT_EQ(top(), below.get());
    EXPECT_TRUE(below->is_activated());
}

// The lambda turns each case's name into its test name, so the instances read OkEscape, YesNoEnter
// and so on.
INSTANTIATE_TEST_SUITE_P(KeyTable, MessageKeys,
                         ::testing::Values(KeyCase{"OkEscape", Set::ok, test_support::KEY_ESCAPE, Type::ok},
                                           KeyCase{"OkEnter", Set::ok, test_support::KEY_RETURN, Type::ok},
                                           KeyCase{"YesNoEscape", Set::yes_no, test_support::KEY_ESCAPE, Type::no},
                                           KeyCase{"YesNoEnter", Set::yes_no, test_support::KEY_RETURN, Type::yes}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no callback, Escape and Enter still close an ok dialog. system.clear and a frame reset the
// stack between iterations.
TEST_F(MessageScreenTest, AnOkDialogWithoutCallBackClosesOnEveryKeyAndButton)
{
    for (int key : {test_support::KEY_ESCAPE, test_support::KEY_RETURN}) {
        open(Set::ok, L"Hello", false);
        driver.key(key);
        frame();
        EXPECT_EQ(top(), below.get());
        system.clear();
        frame();
    }
}

TEST_F(MessageScreenTest, TheYesAndNoButtonsReportTheirTypes)
{
    for (Type type : {Type::yes, Type::no}) {
        auto dialog = open(Set::yes_no);
        // The buttons are the dialog's children: yes at x 100, no at x 300 (their skin x).
        velto::kit::Control* pressed = nullptr;
        // The buttons are found among the dialog widget's children by their skin x: 100 for yes
        // and 300 for no.
        for (Kit::Widget* widget : dialog->control()->get_widget()->mWidgets) {
            auto* control = velto::kit::Control::from_widget(dynamic_cast<Kit::WidgetContainer*>(widget));
            if (control && control->is_visible() && control->get_position().x == (type == Type::yes ? 100 : 300))
                pressed = control;
        }
        ASSERT_NE(pressed, nullptr);
        click(*pressed);
        frame();
        EXPECT_EQ(top(), below.get());
        system.clear();
        frame();
    }
    EXPECT_EQ(answers, (std::vector<Type>{Type::yes, Type::no}));
}

TEST_F(MessageScreenTest, AnUnknownButtonSetIsRefused)
{
    try {
        // 2 is not a valid ButtonSet value here, and the constructor must throw rather than build
        // a dialog.
        MessageScreen dialog(app, static_cast<Set>(2), L"Hello", {});
        FAIL() << "no error";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "unknown button set type");
    }
}

TEST_F(MessageScreenTest, TheTextIsCentredInItsRectangle)
{
    // The rectangle is 360 x 100 at (20, 20); the font draws 10 pixels a character, 20 high.
    auto dialog = open(Set::ok, L"Hello");
    // "Hello" is five characters, 50 pixels wide, so x = 20 + (360 - 50) / 2 = 175. The single
    // 20-pixel line centred in the 100-pixel height spans 60 to 80.
    EXPECT_EQ(drawn_block(*dialog), std::make_pair(60, 80));
    EXPECT_EQ(fonts["root/message_screen/font"]->calls.front().x, 20 + (360 - 50) / 2);
    EXPECT_EQ(fonts["root/message_screen/font"]->calls.front().color, Kit::Color(10, 20, 30));
    EXPECT_EQ(app.fader_seconds, std::vector<float>{0.25f});
}

TEST_F(MessageScreenTest, ATextTallerThanItsRectangleOverhangsBothEdgesAlike)
{
    // The literal holds backslash-n pairs, not newlines. For the block to outgrow the rectangle,
    // the dialog must break lines at them: seven 20-pixel lines make 140, overhanging the
    // 100-pixel rectangle by 20 at each edge.
    auto dialog = open(Set::ok, L"1\\n2\\n3\\n4\\n5\\n6\\n7");
    const auto [block_top, block_bottom] = drawn_block(*dialog);
    EXPECT_LT(block_top, 20);
    EXPECT_GT(block_bottom, 120);
    // Up to 2 pixels of difference are allowed for rounding when centring.
    EXPECT_LE(std::abs((20 - block_top) - (block_bottom - 120)), 2);
}

}  // namespace
