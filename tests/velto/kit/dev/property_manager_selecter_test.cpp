// The registry of property managers by id and the moves of properties between the common and
// the language manager.
#include "velto/kit/dev/property_manager_selecter.h"

#include "properties/properties.h"
#include "velto/kit/dev/dev_test_support.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace velto::kit;
using dev_test::InstalledManagers;

namespace {

std::string value_of(velto::properties::PropertyManager* manager, const std::string& path, const std::string& name)
{
    velto::properties::Properties* set = manager ? manager->properties(path) : nullptr;
    velto::properties::Property* property = set ? set->property(name) : nullptr;
    return property ? property->value() : "<none>";
}

TEST(PropertyManagerSelecter, EmptyIdGivesOneFallbackThatHoldsNoFileAndUnknownIdsGiveNull)
{
    PropertyManagerSelecter selecter;
    // The empty id yields the same fallback manager on every call.
    velto::properties::PropertyManager* fallback = selecter.property_manager("");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(selecter.property_manager(""), fallback);
    EXPECT_FALSE(fallback->holds_file());
    EXPECT_EQ(selecter.property_manager("never_registered"), nullptr);
    // Even the well-known ids give null until they are registered.
    EXPECT_EQ(selecter.property_manager(common_property_manager_id), nullptr);

    // Without a selecter nothing is reachable.
    set_property_manager_selecter(PropertyManagerSelecterPtr());
    EXPECT_EQ(common_property_manager(), nullptr);
    EXPECT_EQ(lang_property_manager(), nullptr);
    EXPECT_EQ(property_manager("x"), nullptr);
}

TEST(PropertyManagerSelecter, ASecondRegistrationOfAnIdReplacesTheFirstInTheMapOnly)
{
    test_support::TempDir dir;
    test_support::write_file(dir.file("a.xml"), "<a x=\"1\"/>");
    test_support::write_file(dir.file("b.xml"), "<a x=\"2\"/>");
    PropertyManagerSelecter selecter;
    selecter.register_property_manager("id", dir.file("a.xml"));
    selecter.register_property_manager("id", dir.file("b.xml"));
    // The second registration loaded b.xml, so the id now reads x=2.
    EXPECT_EQ(value_of(selecter.property_manager("id"), "a", "x"), "2");
    std::list<KitPropertyManagerPtr> managers;
    selecter.managers(managers);
    // The replaced manager is no longer listed, leaving one entry.
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers.front().get(), selecter.property_manager("id"));
    // Two ids with the same file: the later id owns the name.
    selecter.register_property_manager("other", dir.file("a.xml"));
    EXPECT_EQ(selecter.id_of_file(dir.file("a.xml")), "other");
    EXPECT_EQ(selecter.id_of_file(dir.file("b.xml")), "id");
    // A file never registered maps to the empty id.
    EXPECT_EQ(selecter.id_of_file("nowhere.xml"), "");
}

TEST(PropertyManagerSelecter, UnregisteringForgetsOnlyTheFirstFileNameOfTheId)
{
    PropertyManagerSelecter selecter;
    selecter.register_property_manager("id", "");
    // Missing files register without throwing.
    selecter.register_property_manager("id", "b_missing.xml");
    selecter.register_property_manager("id", "a_missing.xml");
    // Unregistering removes the manager, but the later file names still map to id.
    selecter.unregister_property_manager("id");
    EXPECT_EQ(selecter.property_manager("id"), nullptr);
    EXPECT_EQ(selecter.id_of_file(""), "");
    EXPECT_EQ(selecter.id_of_file("a_missing.xml"), "id");
    EXPECT_EQ(selecter.id_of_file("b_missing.xml"), "id");
    // An unknown id is ignored.
    EXPECT_NO_THROW(selecter.unregister_property_manager("unknown"));
}

TEST(PropertyManagerSelecter, MalformedFileThrowsAndRegistersNothing)
{
    test_support::TempDir dir;
    test_support::write_file(dir.file("bad.xml"), "<a>\n<b x=\"1\">\n</a>");
    PropertyManagerSelecter selecter;
    DefaultLogCapture log;
    try {
        selecter.register_property_manager("id", dir.file("bad.xml"));
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        // The message names the file and the failing line.
        EXPECT_NE(message.find(dir.file("bad.xml")), std::string::npos) << message;
        EXPECT_NE(message.find("line 3: </a>"), std::string::npos) << message;
    }
    // A failed registration leaves neither a manager nor a file mapping behind.
    EXPECT_EQ(selecter.property_manager("id"), nullptr);
    EXPECT_EQ(selecter.id_of_file(dir.file("bad.xml")), "");
}

TEST(MoveProperty, TheTargetKeepsItsOwnValueAndAnEmptiedSourceSetGoes)
{
    InstalledManagers managers("<root><board color=\"1; 1; 1\"/></root>",
                               "<root><board color=\"2; 2; 2\"/><title size=\"3\" face=\"x\"/></root>");
    // Both files hold color: common keeps its own 1; 1; 1, and the language board set, emptied, is
    // removed.
    move_property("root/board", "color", true);
    EXPECT_EQ(value_of(common_property_manager(), "root/board", "color"), "1; 1; 1");
    EXPECT_EQ(lang_property_manager()->properties("root/board"), nullptr);

    // size moves to common, while face keeps the language title set alive.
    move_property("root/title", "size", true);
    EXPECT_EQ(value_of(common_property_manager(), "root/title", "size"), "3");
    EXPECT_EQ(value_of(lang_property_manager(), "root/title", "size"), "<none>");
    EXPECT_EQ(value_of(lang_property_manager(), "root/title", "face"), "x");

    // false moves it back to the language manager, and common's emptied title set goes.
    move_property("root/title", "size", false);
    EXPECT_EQ(value_of(lang_property_manager(), "root/title", "size"), "3");
    EXPECT_EQ(common_property_manager()->properties("root/title"), nullptr);
    // Moves follow from reading: no file needs a save for them.
    EXPECT_FALSE(common_property_manager()->modified());
    EXPECT_FALSE(lang_property_manager()->modified());
}

TEST(MoveProperty, AMoveKeepsAnEarlierEditMarked)
{
    InstalledManagers managers("<a x=\"1\"/>", "<b y=\"2\"/>");
    // An edit made before the move.
    common_property_manager()->properties("a")->property("x")->set_value("5");
    move_property("b", "y", true);
    // The move leaves the earlier edit marked, and the language manager stays unmodified although
    // it lost y.
    EXPECT_TRUE(common_property_manager()->modified());
    EXPECT_FALSE(lang_property_manager()->modified());
}

TEST(MoveProperty, DoesNothingWithOnlyOneManager)
{
    test_support::TempDir dir;
    test_support::write_file(dir.file("lang.xml"), "<b y=\"2\"/>");
    PropertyManagerSelecterPtr selecter(new PropertyManagerSelecter);
    set_property_manager_selecter(selecter);
    // Only the language manager is registered, so a move in either direction changes nothing.
    selecter->register_property_manager(lang_property_manager_id, dir.file("lang.xml"));
    EXPECT_NO_THROW(move_property("b", "y", true));
    EXPECT_NO_THROW(move_property("b", "y", false));
    EXPECT_EQ(value_of(lang_property_manager(), "b", "y"), "2");
    set_property_manager_selecter(PropertyManagerSelecterPtr());
    // With no selecter installed, a move is also ignored.
    EXPECT_NO_THROW(move_property("b", "y", true));
}

TEST(PropertyManagerSelecter, UnregisteringSavesEditsAndNothingElse)
{
    InstalledManagers managers("<a x=\"1\"/>", "<b y=\"2\"/>");
    // A snapshot, to show that the unedited file is not rewritten.
    const std::string lang_before = test_support::read_file(managers.lang_file);
    common_property_manager()->properties("a")->property("x")->set_value("7");
    // Unregistering both managers saves the edited common file.
    managers.uninstall();
    EXPECT_NE(test_support::read_file(managers.common_file).find("x=\"7\""), std::string::npos);
    EXPECT_EQ(test_support::read_file(managers.lang_file), lang_before);
}

}  // namespace
