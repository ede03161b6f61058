// The skinned edit box: its registry ids, the skin's place, font and colours, the change and
// Enter call-backs, the character filter and leaving its parent.
#include "velto/kit/gui/widgets/edit_box.h"

#include "kit/app/kit_app_base.h"
#include "platform/win32/input/virtual_keys.h"
#include "support/gui_driver.h"
#include "velto/kit/gui/widgets/list_box.h"
#include "velto/kit/gui/widgets/widgets_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using velto::kit::EditBox;
using widgets_test::solid_image;

namespace {

const char* const kEditBoxSkin = "<r>"
                                 "<edit position=\"10; 20\" dimensions=\"200; 24\">"
                                 "<background color=\"1; 2; 3\"/><border color=\"4; 5; 6\"/><text color=\"7; 8; 9\"/>"
                                 "<hilite color=\"10; 11; 12; 13\"/><hilite_text color=\"14; 15; 16\"/>"
                                 "</edit>"
                                 "<plain position=\"1; 2\" dimensions=\"50; 20\"><border color=\"40; 50; 60\"/></plain>"
                                 "</r>";

class EditBoxTest : public widgets_test::SkinnedWidgetTest {
protected:
    EditBoxTest() : SkinnedWidgetTest(kEditBoxSkin) { resources.put_font("r/edit/font", font); }

    // A box in the manager with the focus, so the driver's keys reach it.
    std::unique_ptr<EditBox> focused_box(const std::string& path = "r/edit")
    {
        auto box = std::make_unique<EditBox>(manager, path);
        box->focus();
        return box;
    }
};

TEST_F(EditBoxTest, IdsCountUpAndAreNeverHandedOutAgain)
{
    auto first = std::make_unique<EditBox>(manager);
    const int first_id = first->mId;
    EXPECT_GE(first_id, 1);
    Kit::EditListener* listener = first->mEditListener;
    first.reset();
    EditBox second(manager);
    EXPECT_EQ(second.mId, first_id + 1);
    // Every box shares one listener, which no longer knows the destroyed box.
    EXPECT_EQ(second.mEditListener, listener);
    EXPECT_FALSE(listener->AllowEditChar(first_id, L'a'));
    EXPECT_FALSE(listener->AllowEditKey(first_id, 'A'));
    EXPECT_FALSE(listener->AllowEditText(first_id, L"a"));
    EXPECT_TRUE(listener->AllowEditChar(second.mId, L'a'));

    // List boxes count on their own: making one does not use up an edit box id.
    resources.put_font("r/list/font", font);
    velto::kit::ListBox list(manager, "r/list");
    EditBox third(manager);
    EXPECT_EQ(third.mId, second.mId + 1);
}

TEST_F(EditBoxTest, TheSkinPlacesTheBoxAndGivesItsFontAndColours)
{
    EditBox box(manager, "r/edit");
    EXPECT_EQ(box.skin_path(), "r/edit");
    EXPECT_EQ(box.GetRect(), Kit::Rect(10, 20, 200, 24));
    EXPECT_EQ(box.mFont, font);
    EXPECT_TRUE(manager->HasWidget(&box));
    const std::vector<Kit::Color> expected{Kit::Color(1, 2, 3), Kit::Color(4, 5, 6), Kit::Color(7, 8, 9),
                                           Kit::Color(10, 11, 12, 13), Kit::Color(14, 15, 16)};
    EXPECT_EQ(box.mColors, expected);

    // Without keys the outline comes from the skin alone; missing colours keep the defaults, and
    // the background fill is transparent. No font: the edit widget's fallback.
    EditBox plain(manager, "r/plain");
    EditBox defaults(manager);
    EXPECT_EQ(plain.GetRect(), Kit::Rect(1, 2, 50, 20));
    EXPECT_FALSE(plain.mFont);
    EXPECT_EQ(plain.GetColor(0), Kit::Color(0, 0, 0, 0));
    EXPECT_EQ(plain.GetColor(1), Kit::Color(40, 50, 60));
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(plain.GetColor(i), defaults.GetColor(i)) << i;
}

TEST_F(EditBoxTest, ABackgroundImageKeepsTheFillAndOutlineTransparentAndShowsThrough)
{
    resources.put_image("r/edit", solid_image(200, 24, 0x336699));
    EditBox box(manager, "r/edit");
    EXPECT_EQ(box.GetColor(0), Kit::Color(0, 0, 0, 0));
    EXPECT_EQ(box.GetColor(1), Kit::Color(0, 0, 0, 0));
    EXPECT_EQ(box.GetColor(2), Kit::Color(7, 8, 9));
    EXPECT_PRED2(widgets_test::nearly, widgets_test::drawn_at(box, 0, 0), 0x336699u);
    EXPECT_PRED2(widgets_test::nearly, widgets_test::drawn_at(box, 199, 23), 0x336699u);

    // The setters write the table directly.
    box.set_background_color(Kit::Color(90, 91, 92));
    box.set_hilite_text_color(Kit::Color(93, 94, 95));
    EXPECT_EQ(box.GetColor(0), Kit::Color(90, 91, 92));
    EXPECT_EQ(box.GetColor(4), Kit::Color(93, 94, 95));
    box.set_background(Kit::ImagePtr());
    EXPECT_EQ(widgets_test::drawn_at(box, 5, 0), 0x5A5B5Cu);
}

TEST_F(EditBoxTest, OnChangeFiresOncePerUpdateThatFindsANewText)
{
    auto box = focused_box();
    int changes = 0;
    box->set_on_change([&] { ++changes; });
    drive.update();
    EXPECT_EQ(changes, 0);

    box->set_text(L"Anna");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(box->mCursorPos, 4);
    EXPECT_EQ(box->mHilitePos, 0);
    drive.update();
    EXPECT_EQ(changes, 1);
    drive.update(3);
    EXPECT_EQ(changes, 1);

    // Typing several characters between two updates is one change.
    box->set_text(L"");
    drive.update();
    drive.type(L"Bob");
    drive.update();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(box->get_string(), L"Bob");

    // Setting the same text again is no change.
    box->set_text(L"Bob");
    drive.update();
    EXPECT_EQ(changes, 3);
}

TEST_F(EditBoxTest, EnterHandsTheWholeTextToOnEnterAndLeavesIt)
{
    auto box = focused_box();
    drive.type(L"Ivan");
    drive.key(test_support::KEY_RETURN);  // no call-back set: nothing happens
    std::vector<std::wstring> entered;
    box->set_on_enter([&](const std::wstring& text) { entered.push_back(text); });
    drive.key(VK_LEFT);
    drive.key(test_support::KEY_RETURN);
    EXPECT_EQ(entered, std::vector<std::wstring>{L"Ivan"});
    EXPECT_EQ(box->get_string(), L"Ivan");
}

TEST_F(EditBoxTest, TheFilterKeepsCharactersOutWhetherTypedOrPasted)
{
    auto box = focused_box();
    box->set_char_filter([](wchar_t c) { return c < L'0' || c > L'9'; });
    drive.type(L"a1b2");
    EXPECT_EQ(box->get_string(), L"ab");
    app.CopyToClipboard("x9y\xD0\x96");  // a Cyrillic letter passes the filter
    drive.chord({test_support::KEY_CONTROL}, 'V', 22);
    EXPECT_EQ(box->get_string(), L"abxy\x0416");

    box->set_char_filter(boost::function<bool(wchar_t)>());
    drive.type(L"7");
    EXPECT_EQ(box->get_string(), L"abxy\x0416"
                                 L"7");
}

TEST_F(EditBoxTest, AMaximumOfTwelveCharactersCutsTheThirteenth)
{
    auto box = focused_box();
    box->set_max_chars(12);
    drive.type(L"abcdefghijklm");
    EXPECT_EQ(box->get_string(), L"abcdefghijkl");
}

TEST_F(EditBoxTest, DestructionLeavesTheParent)
{
    Kit::Widget parent;
    manager->AddWidget(&parent);
    {
        EditBox box(&parent, "r/edit");
        EXPECT_TRUE(parent.HasWidget(&box));
    }
    EXPECT_TRUE(parent.mWidgets.empty());
    manager->RemoveWidget(&parent);
}

}  // namespace
