// The framework edit widget: its key table, undo, the clipboard, limits, password masks, the
// listener's refusals, mouse selection and non-Latin text.
#include "kit/widgets/edit_widget.h"

#include "kit/util/string_util.h"
#include "kit/widgets/drawn_pixel.h"
#include "kit/widgets/widget_test_app.h"
#include "platform/win32/input/virtual_keys.h"
#include "support/gui_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using test_support::GuiDriver;
using test_support::KEY_CONTROL;
using test_support::KEY_SHIFT;

// Records what the widget asks and refuses texts longer than the limit.
class Listener : public Kit::EditListener {
public:
    // Each entered text is kept as "id:text", e.g. "4:ab".
    void EditTextEntered(int id, const std::wstring& text) override
    {
        entered.push_back(std::to_wstring(id) + L":" + text);
    }
    // Every key asked about is recorded; only refused_key is refused, and at -1 none is.
    bool AllowEditKey(int, int key) override
    {
        keys.push_back(key);
        return key != refused_key;
    }
    // A max_length of -1 means no limit.
    bool AllowEditText(int, const std::wstring& text) override
    {
        return max_length < 0 || static_cast<int>(text.size()) <= max_length;
    }

    std::vector<std::wstring> entered;
    std::vector<int> keys;
    int refused_key = -1;
    int max_length = -1;
};

// Fixture: edit 4 at (10, 10), 200 x 24, focused, with a fixed font of 10 pixels per character, as
// the mouse and pixel tests assume.
class EditTest : public ::testing::Test {
public:
    EditTest()
    {
        edit.SetFont(widget_test::fixed_font());
        edit.Resize(10, 10, 200, 24);
        manager.AddWidget(&edit);
        manager.SetFocus(&edit);
    }
    ~EditTest() override { manager.RemoveWidget(&edit); }

    // Text, cursor and anchor as "text|cursor|anchor".
    std::wstring state() const
    {
        // A selection anchor of -1 means nothing is selected.
        return edit.mString + L"|" + std::to_wstring(edit.mCursorPos) + L"|" + std::to_wstring(edit.mHilitePos);
    }
    // The optional character is the one the chord types, e.g. 26 for Ctrl+Z, 3 for Ctrl+C and 22
    // for Ctrl+V.
    void control(int key, wchar_t c = 0) { drive.chord({KEY_CONTROL}, key, c); }
    void shift(int key) { drive.chord({KEY_SHIFT}, key); }
    void clipboard(const std::string& text) { app.CopyToClipboard(text); }

    widget_test::WidgetTestApp app;
    Kit::WidgetManager& manager = *app.mWidgetManager;
    GuiDriver drive{manager};
    Listener listener;
    Kit::EditWidget edit{4, &listener};
};

TEST_F(EditTest, TheKeyTable)
{
    using Step = std::function<void(EditTest&)>;
    // Steps are kept as callables, so each case can replay them on the one fixture after it has
    // been reset.
    const auto type = [](const wchar_t* text) { return [text](EditTest& t) { t.drive.type(text); }; };
    const auto key = [](int k) { return [k](EditTest& t) { t.drive.key(k); }; };
    const auto control = [](int k, wchar_t c = 0) { return [k, c](EditTest& t) { t.control(k, c); }; };
    const auto shift = [](int k) { return [k](EditTest& t) { t.shift(k); }; };
    const auto cursor = [](int at) { return [at](EditTest& t) { t.edit.mCursorPos = at; }; };
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::wstring expected;
    } cases[] = {
        {"word left twice", {type(L"hello world"), control(VK_LEFT)}, L"hello world|6|-1"},
        {"word left to the start", {type(L"hello world"), control(VK_LEFT), control(VK_LEFT)}, L"hello world|0|-1"},
        {"word right", {type(L"hello world"), cursor(1), control(VK_RIGHT)}, L"hello world|6|-1"},
        {"shift home selects all", {type(L"hello"), shift(VK_HOME)}, L"hello|0|5"},
        {"typing replaces the selection", {type(L"hello"), shift(VK_HOME), type(L"x")}, L"x|1|-1"},
        {"left ends a selection at its start",
         {type(L"hello"), shift(VK_LEFT), shift(VK_LEFT), key(VK_LEFT)},
         L"hello|3|-1"},
        {"backspace", {type(L"abc"), key(VK_BACK)}, L"ab|2|-1"},
        {"backspace at the start", {type(L"abc"), key(VK_HOME), key(VK_BACK)}, L"abc|0|-1"},
        {"delete", {type(L"abc"), key(VK_HOME), key(VK_DELETE)}, L"bc|0|-1"},
        {"delete the selection", {type(L"abcd"), shift(VK_LEFT), shift(VK_LEFT), key(VK_DELETE)}, L"ab|2|-1"},
        {"end and home", {type(L"abc"), key(VK_HOME), type(L"x"), key(VK_END)}, L"xabc|4|-1"},
        {"undo of typing is one step", {type(L"abc"), control('Z', 26)}, L"|0|-1"},
        {"a second undo redoes", {type(L"abc"), control('Z', 26), control('Z', 26)}, L"abc|3|-1"},
        {"undo of a run of backspaces",
         {type(L"abcd"), key(VK_LEFT), key(VK_BACK), key(VK_BACK), control('Z', 26)},
         L"abcd|3|-1"},
        {"cut and paste",
         {type(L"abcd"), shift(VK_LEFT), shift(VK_LEFT), control('X', 24), key(VK_HOME), control('V', 22)},
         L"cdab|2|-1"},
        {"copy keeps the selection", {type(L"abcd"), shift(VK_LEFT), control('C', 3)}, L"abcd|3|4"},
        {"a character the font cannot draw", {type(L"ab\x01")}, L"ab|2|-1"},
    };
    for (const auto& c : cases) {
        // Text, selection, undo buffer and modify index are reset before each case; otherwise undo
        // in one case would reach back into the case before it.
        edit.SetText(L"", true);
        edit.mHilitePos = -1;
        edit.mUndoString.clear();
        edit.mUndoCursor = edit.mUndoHilitePos = 0;
        edit.mLastModifyIdx = 0;
        for (const Step& step : c.steps)
            step(*this);
        EXPECT_EQ(state(), c.expected) << c.name;
    }
}

// The clipboard text is cut at the line break, and at a limit of 5 characters the paste keeps
// "abcde"; later typing is refused.
TEST_F(EditTest, PasteTakesTheFirstLineUpToTheMaximumLength)
{
    clipboard("first\r\nsecond");
    control('V', 22);
    EXPECT_EQ(state(), L"first|5|-1");

    edit.SetText(L"", true);
    edit.mMaxChars = 5;
    clipboard("abcdefgh");
    control('V', 22);
    EXPECT_EQ(state(), L"abcde|5|-1");
    drive.type(L"x");
    EXPECT_EQ(edit.mString, L"abcde");
}

// Lowering the limit cuts the text to 3 characters, and the anchor at 6 is pulled back to 3, so
// the selection 1..3 copies "bc".
TEST_F(EditTest, ASelectionReachingPastTheCutTextEndsAtItsEnd)
{
    drive.type(L"abcdef");
    shift(VK_HOME);  // anchor 6, cursor 0
    edit.mMaxChars = 3;
    shift(VK_RIGHT);  // the text is cut to three characters under the anchor
    EXPECT_EQ(state(), L"abc|1|3");
    control('C', 3);
    EXPECT_EQ(app.GetClipboardText(), "bc");
}

TEST_F(EditTest, MaximumPixelsCutTheText)
{
    // At 10 pixels per character, three characters (30 px) fit in 35 and a fourth (40 px) doesn't.
    edit.mMaxPixels = 35;
    drive.type(L"abcdef");
    EXPECT_EQ(state(), L"abc|3|-1");
}

TEST_F(EditTest, APasswordFieldCopiesItsMask)
{
    edit.mPasswordChar = L'*';
    drive.type(L"secret");
    EXPECT_EQ(edit.DisplayText(), L"******");
    shift(VK_HOME);
    control('C', 3);
    EXPECT_EQ(app.GetClipboardText(), "******");
}

// The 'd' is refused and rolled back to "abc". Since "abc" was one typing step, one undo empties
// the field.
TEST_F(EditTest, ARefusedTextIsRolledBack)
{
    listener.max_length = 3;
    drive.type(L"abcd");
    EXPECT_EQ(state(), L"abc|3|-1");
    // The undo state is that of the last accepted change.
    control('Z', 26);
    EXPECT_EQ(edit.mString, L"");
}

// The 'A' key never reaches AllowEditKey, since letters arrive as characters. The refused Home
// leaves the cursor at 2, and Return hands the text to EditTextEntered.
TEST_F(EditTest, KeysReachTheListenerButLettersComeAsCharacters)
{
    listener.refused_key = VK_HOME;
    drive.type(L"ab");
    drive.key('A');
    drive.key(VK_HOME);
    drive.key(VK_RETURN);
    EXPECT_EQ(listener.keys, (std::vector<int>{VK_HOME, VK_RETURN}));
    EXPECT_EQ(state(), L"ab|2|-1");
    EXPECT_EQ(listener.entered, (std::vector<std::wstring>{L"4:ab"}));
}

TEST_F(EditTest, SetTextSelectsTheWholeText)
{
    // Selecting the whole text puts the cursor at its end and the anchor at 0, with no scroll.
    edit.SetText(L"abc", true);
    EXPECT_EQ(state(), L"abc|3|0");
    EXPECT_EQ(edit.mLeftPos, 0);
}

// The clipboard holds UTF-8 and the field holds wide text. Word-left from the end (9) stops at 5,
// the start of the second word, and the copy of 0..5 comes back as UTF-8.
TEST_F(EditTest, CyrillicIsTypedPastedCopiedAndMovedOverByWords)
{
    edit.SetFont(Kit::FontPtr());                           // the fallback system font
    const std::wstring name = L"\x0418\x0432\x0430\x043d";  // Иван
    drive.type(name + L" ");
    clipboard("\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80");  // Петр
    control('V', 22);
    EXPECT_EQ(edit.mString, name + L" \x041f\x0435\x0442\x0440");
    control(VK_LEFT);
    EXPECT_EQ(edit.mCursorPos, 5);
    shift(VK_HOME);
    control('C', 3);
    EXPECT_EQ(app.GetClipboardText(), "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD ");
}

TEST_F(EditTest, MouseSelectsByDraggingAndWordsByDoubleClick)
{
    drive.type(L"one two");
    // The text starts at x = 4 inside the widget at x = 10; a character is 10 pixels wide.
    drive.press(10 + 4 + 15, 20);
    EXPECT_EQ(state(), L"one two|1|-1");
    drive.move(10 + 4 + 35, 20);
    drive.release(10 + 4 + 35, 20);
    EXPECT_EQ(state(), L"one two|3|1");
    // x 55 is inside "two", so the whole word 4..7 is selected with the cursor at its end.
    drive.double_click(10 + 4 + 55, 20);
    EXPECT_EQ(state(), L"one two|7|4");
}

TEST_F(EditTest, TheSelectionShowsAsABandWhileFocused)
{
    using widget_test::drawn_at;
    // Four characters of 10 pixels from x 4 make the band 4 to 44, so x 20 is inside it and x 60
    // is outside.
    edit.SetText(L"abcd", true);  // all selected: the band covers pixels 4 to 44
    edit.SetColor(Kit::EditWidget::COLOR_HILITE, Kit::Color(0, 0, 255));
    EXPECT_EQ(drawn_at(edit, 20, 12), 0x0000FFu);
    EXPECT_EQ(drawn_at(edit, 60, 12), 0xFFFFFFu);
    EXPECT_EQ(drawn_at(edit, 0, 0), 0x000000u);  // the outline
    // Without focus the band is hidden unless mDrawSelOverride forces it.
    manager.SetFocus(nullptr);
    EXPECT_EQ(drawn_at(edit, 20, 12), 0xFFFFFFu);
    edit.mDrawSelOverride = true;
    EXPECT_EQ(drawn_at(edit, 20, 12), 0x0000FFu);
}

TEST_F(EditTest, TheCursorBlinksEveryFortyOneUpdates)
{
    EXPECT_TRUE(edit.mShowingCursor);
    // The cursor stays shown for 40 updates and turns off on the 41st; 41 more turn it back on.
    drive.update(40);
    EXPECT_TRUE(edit.mShowingCursor);
    drive.update(1);
    EXPECT_FALSE(edit.mShowingCursor);
    drive.update(41);
    EXPECT_TRUE(edit.mShowingCursor);
}

TEST_F(EditTest, ALongTextScrollsToKeepTheCursorInView)
{
    // Thirty characters are 300 pixels in a 200-pixel field, so the text must scroll; Home brings
    // the first character back into view.
    drive.type(std::wstring(30, L'x'));
    EXPECT_GT(edit.mLeftPos, 0);
    // Text before the first visible character plus the width shown stays within the field.
    EXPECT_LT(10 * (edit.mCursorPos - edit.mLeftPos), edit.mWidth - 8);
    drive.key(VK_HOME);
    EXPECT_EQ(edit.mLeftPos, 0);
}

}  // namespace
