// Properties files: the numbered paths, what is written and what is not, the save sequence with
// its backup, and when a manager writes at all.
#include "kit/app/kit_app_base.h"
#include "platform/message_box.h"
#include "properties/kit_property_manager.h"
#include "properties/properties_test_recorders.h"
#include "properties/property_holder.h"
#include "support/temp_dir.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>

using namespace velto::properties;
using namespace properties_test;
using test_support::read_file;
using test_support::write_file;
using velto::kit::KitPropertyManager;

namespace {

// The three bytes every saved file must begin with, compared against the start of the written
// text.
const std::string bom = "\xEF\xBB\xBF";

// Each test gets its own temporary folder. dir is declared before file because file's initializer
// calls dir.file(), and members are built in declaration order.
class PropertiesFile : public ::testing::Test {
protected:
    test_support::TempDir dir;
    std::string file = dir.file("properties.xml");

    bool exists(const std::string& name) const { return std::filesystem::exists(name); }

    // The written document, parsed.
    pugi::xml_document written() const
    {
        pugi::xml_document document;
        // A parse failure fails the test but still returns the empty document.
        EXPECT_TRUE(document.load_file(file.c_str()));
        return document;
    }
};

// Joins the attributes in document order as "name=value;". For example, a="1" b="2" gives
// "a=1;b=2;", so one comparison checks values and order together, and an element with no
// attributes gives "".
std::string attributes(pugi::xml_node element)
{
    std::string text;
    for (pugi::xml_attribute attribute : element.attributes())
        text += std::string(attribute.name()) + "=" + attribute.value() + ";";
    return text;
}

TEST_F(PropertiesFile, NumberedSiblingsReadAsFiveDigitPathsAndAreWrittenBackInOrder)
{
    // Element names ending in '.' are numbered siblings. The nth one is read under the name plus a
    // five-digit number, so the third row becomes row.00003, and the cell inside the second row
    // becomes row.00002/cell.00001.
    write_file(file, "<panel><list><row. a=\"1\"/><row. a=\"2\"><cell. v=\"x\"/></row.><row. a=\"3\"/></list></panel>");
    KitPropertyManager manager;
    manager.load(file);
    for (const char* path :
         {"panel/list/row.00001", "panel/list/row.00002", "panel/list/row.00003", "panel/list/row.00002/cell.00001"})
        EXPECT_NE(manager.properties(path), nullptr) << path;
    EXPECT_EQ(manager.properties("panel/list/row.00002")->property("a")->value(), "2");
    // Loading alone never marks the manager as modified.
    EXPECT_FALSE(manager.modified());

    // Changing a value marks the manager as modified, which is the only reason the save below
    // writes anything.
    manager.properties("panel/list/row.00002")->own_property("a")->set_value("two");
    manager.save();
    const pugi::xml_document document = written();
    std::vector<std::string> rows;
    for (pugi::xml_node row : document.child("panel").child("list").children())
        rows.push_back(std::string(row.name()) + " " + attributes(row));
    // On writing, the numbers are dropped again and the siblings keep their numbered order, with
    // only the changed value differing.
    EXPECT_EQ(rows, (std::vector<std::string>{"row. a=1;", "row. a=two;", "row. a=3;"}));
    EXPECT_EQ(
        document.child("panel").child("list").find_child_by_attribute("a", "two").child("cell.").attribute("v").value(),
        std::string("x"));
}

TEST_F(PropertiesFile, ALaterNumberAppendsEmptyElementsBeforeIt)
{
    {
        KitPropertyManager manager;
        manager.load(file);
        // Only number 3 exists, so the save writes two empty "slot." elements in front of it to
        // keep its position meaning 3.
        make_set(manager, "menu/slot.00003", {{"id", "c"}});
        manager.save();
    }
    const pugi::xml_document document = written();
    std::vector<std::string> slots;
    for (pugi::xml_node slot : document.child("menu").children())
        slots.push_back(std::string(slot.name()) + " " + attributes(slot));
    EXPECT_EQ(slots, (std::vector<std::string>{"slot. ", "slot. ", "slot. id=c;"}));

    KitPropertyManager again;
    again.load(file);
    // Elements without attributes define no set, so the padding reads back as nothing, while the
    // third slot still gets its number.
    EXPECT_EQ(again.properties("menu/slot.00001"), nullptr);
    EXPECT_EQ(again.properties("menu/slot.00003")->property("id")->value(), "c");
}

TEST_F(PropertiesFile, NumberedComponentsThatNameNoPositiveNumberAppendNothing)
{
    KitPropertyManager manager;
    manager.load(file);
    DefaultLogCapture log;
    // A zero number, digits that are not numbers, and a negative number name no positive number:
    // they are logged and written nowhere.
    make_set(manager, "list/row.00000", {{"a", "0"}});
    make_set(manager, "list/row.abcde", {{"a", "x"}});
    make_set(manager, "list/row.-0002", {{"a", "-2"}});
    make_set(manager, "list/row.00001", {{"a", "1"}});
    // An empty path component and a name with a space are not written either, and neither is a set
    // with no properties.
    make_set(manager, "a//b.c", {{"a", "1"}});
    make_set(manager, "bad name/x", {{"a", "1"}});
    make_set(manager, "empty", {});
    manager.save();

    const pugi::xml_document document = written();
    std::vector<std::string> top;
    for (pugi::xml_node element : document.children())
        top.push_back(element.name());
    EXPECT_EQ(top, (std::vector<std::string>{"list"}));
    // Of all the sets, only list/row.00001 produces an element, as the single child of list.
    EXPECT_EQ(std::distance(document.child("list").begin(), document.child("list").end()), 1);
    EXPECT_EQ(attributes(document.child("list").first_child()), "a=1;");
    EXPECT_NE(log.text().find("no positive number"), std::string::npos);
}

TEST_F(PropertiesFile, UnsavedAndForwardingPropertiesGetNoAttribute)
{
    KitPropertyManager manager;
    manager.load(file);
    // make_set marks the manager as modified, so the save writes the whole tree.
    make_set(manager, "parent", {{"saved", "s"}, {"hidden", "h"}});
    manager.properties("parent")->own_property("hidden")->set_not_saved(true);
    PropertyHolderPtr parent(new PropertyHolder(&manager, "parent"));
    PropertyHolder child(&manager, "child");
    child.set_parent_holder(parent);
    // The parent set has no plain, so the child keeps plain as its own property and writes the
    // default p.
    child.string_value("plain", "p");
    // The parent set has saved and hidden, so these child properties forward to the parent's
    // properties instead of keeping the defaults.
    child.string_value("saved", "default");
    child.string_value("hidden", "default");
    child.string_value("mine", "m");
    child.properties()->own_property("mine")->set_not_saved(true);
    manager.save();

    const pugi::xml_document document = written();
    // A property forwarding to a saved property writes nothing, because the parent's attribute
    // already carries the value. One forwarding to the unsaved hidden is written in the child with
    // the parent's value h. The child's own unsaved mine is left out, and the parent drops hidden.
    EXPECT_EQ(attributes(document.child("child")), "plain=p;hidden=h;");
    EXPECT_EQ(attributes(document.child("parent")), "saved=s;");
}

TEST_F(PropertiesFile, SaveWritesThroughATemporaryFileAndKeepsTheBackup)
{
    const std::string old_text = "<old a=\"1\"><inner b=\"1\"/></old>";
    write_file(file, old_text);
    KitPropertyManager manager;
    manager.load(file);
    EXPECT_TRUE(manager.holds_file());
    manager.properties("old")->own_property("a")->set_value("2");
    manager.save();

    // Before the new text replaces the file, the old text is kept whole in the .bak file, and the
    // .tmp file it was written through is gone afterwards.
    EXPECT_EQ(read_file(file + ".bak"), old_text);
    EXPECT_FALSE(exists(file + ".tmp"));
    const std::string text = read_file(file);
    EXPECT_EQ(text.substr(0, 3), bom);
    // A newline followed by two spaces before a child tag shows that the output is indented.
    EXPECT_NE(text.find("\n  <"), std::string::npos) << text;
    EXPECT_EQ(attributes(written().child("old")), "a=2;");
    EXPECT_TRUE(manager.holds_file());
}

TEST_F(PropertiesFile, FailedSaveKeepsTheFileAndItsBackup)
{
    write_file(file, "<old a=\"1\"/>");
    write_file(file + ".bak", "older");
    // A folder in the temporary file's place cannot be replaced.
    std::filesystem::create_directories(file + ".tmp/occupied");
    KitPropertyManager manager;
    manager.load(file);
    manager.properties("old")->own_property("a")->set_value("2");
    DefaultLogCapture log;
    manager.save();

    EXPECT_NE(log.text().find("Properties was not saved: " + file), std::string::npos) << log.text();
    EXPECT_EQ(read_file(file), "<old a=\"1\"/>");
    // The existing backup is not replaced when the save fails.
    EXPECT_EQ(read_file(file + ".bak"), "older");
    // A failed save still clears the modified flag, so the next save does not try again by itself.
    EXPECT_FALSE(manager.modified());
    EXPECT_TRUE(manager.holds_file());
}

TEST_F(PropertiesFile, ReadingEveryPropertyWithDefaultsLeavesTheFileUnchanged)
{
    const std::string text = "<screen width=\"10\" title=\"T\">\n<button. x=\"1\"/>\n</screen>\n<style font=\"A\"/>";
    write_file(file, text);
    {
        KitPropertyManager manager;
        manager.load(file);
        // Every holder reads with a default here, including properties the file lacks and a set
        // never/seen that it lacks. None of that marks the manager as modified, so the save writes
        // nothing: the text stays byte for byte and no backup appears.
        PropertyHolderPtr screen(new PropertyHolder(&manager, "screen"));
        screen->int_value("width", 5);
        screen->string_value("title", "x");
        screen->bool_value("visible", true);
        screen->base_properties("style", "style");
        PropertyHolder button(&manager, "screen/button.00001");
        button.set_parent_holder(screen);
        button.int_value("x", 0);
        button.string_value("title", "none");
        button.float_value("alpha", 1.f);
        PropertyHolder fresh(&manager, "never/seen");
        fresh.string_value("a", "b");
        manager.save();
    }
    EXPECT_EQ(read_file(file), text);
    EXPECT_FALSE(exists(file + ".bak"));
}

TEST_F(PropertiesFile, OnlyAModifiedManagerWritesAndOnlyOnce)
{
    write_file(file, "<a x=\"1\"/>");
    KitPropertyManager manager;
    manager.load(file);
    std::filesystem::remove(file);
    // The manager is unmodified, so this save does nothing, even though the file has been deleted.
    manager.save();
    EXPECT_FALSE(exists(file));

    manager.properties("a")->own_property("x")->set_value("2");
    manager.save();
    ASSERT_TRUE(exists(file));
    std::filesystem::remove(file);
    // The previous save cleared the modified flag, so the deleted file is not written again.
    manager.save();
    EXPECT_FALSE(exists(file));
}

TEST_F(PropertiesFile, AfterCloseFileNothingIsHeldOrWritten)
{
    write_file(file, "<a x=\"1\"/>");
    {
        KitPropertyManager manager;
        manager.load(file);
        // After close_file the set stays readable and changeable, but neither save, a later load
        // of the same path, nor destruction writes the file.
        manager.close_file();
        EXPECT_FALSE(manager.holds_file());
        manager.properties("a")->own_property("x")->set_value("2");
        manager.save();
        manager.load(file);
        EXPECT_FALSE(manager.holds_file());
        manager.properties("a")->own_property("x")->set_value("3");
    }
    EXPECT_EQ(read_file(file), "<a x=\"1\"/>");
}

TEST_F(PropertiesFile, TheFirstElementWithAttributesDefinesASet)
{
    // The first a has no attributes, so it is skipped together with its child b. The second a
    // defines the set and its child c is read. The third a adds nothing: neither x=9 nor z.
    write_file(file, "<a><b/></a><a x=\"1\"><c y=\"2\"/></a><a x=\"9\" z=\"3\"/>");
    KitPropertyManager manager;
    manager.load(file);
    Properties* a = manager.properties("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->property_list().size(), 1u);
    EXPECT_EQ(a->property("x")->value(), "1");
    EXPECT_NE(manager.properties("a/c"), nullptr);
    EXPECT_EQ(manager.properties("a/b"), nullptr);
}

TEST_F(PropertiesFile, MissingFileLoadsEmptyAndTheNextSaveCreatesIt)
{
    const std::string nested = dir.file("xml/deeper/properties.xml");
    KitPropertyManager manager;
    // A missing file gives an empty manager. The save then creates the missing folders and the
    // file, and from then on the manager holds it.
    manager.load(nested);
    EXPECT_TRUE(manager.property_sets().empty());
    EXPECT_FALSE(manager.holds_file());
    make_set(manager, "a", {{"x", "1"}});
    manager.save();
    EXPECT_TRUE(exists(nested));
    EXPECT_TRUE(manager.holds_file());
}

TEST_F(PropertiesFile, DamagedFileThrowsWithFileLineAndTextAndLoadsNothing)
{
    write_file(file, "<a x=\"1\"/>\n<b y=\"2\">\n  <c z=\"3\"></d>\n</b>\n");
    const std::string before = read_file(file);
    KitPropertyManager manager;
    DefaultLogCapture log;
    std::string message;
    try {
        manager.load(file);
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    // rfind with position 0 tests that the message starts with this prefix.
    EXPECT_EQ(message.rfind("Error loading " + file + " error offset: ", 0), 0u) << message;
    // The message names the line number of the error and gives that line's text.
    EXPECT_NE(message.find("(line 3:   <c z=\"3\"></d>)"), std::string::npos) << message;
    EXPECT_NE(log.text().find(message), std::string::npos);
    EXPECT_EQ(manager.properties("a"), nullptr);
    EXPECT_FALSE(manager.holds_file());
    EXPECT_FALSE(manager.modified());
    manager.save();
    // The failed load leaves the manager without a file, so the save writes nothing and the
    // damaged text remains.
    EXPECT_EQ(read_file(file), before);
}

TEST_F(PropertiesFile, ReadOnlyFileIsReplaced)
{
    write_file(file, "<a x=\"1\"/>");
    // Owner write permission is removed, yet the save below still replaces the file.
    std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    KitPropertyManager manager;
    manager.load(file);
    manager.properties("a")->own_property("x")->set_value("2");
    manager.save();
    EXPECT_EQ(attributes(written().child("a")), "x=2;");
}

TEST_F(PropertiesFile, ReloadLeavesNoHolderWithADroppedSet)
{
    write_file(file, "<a x=\"1\"/>");
    KitPropertyManager manager;
    manager.load(file);
    PropertyHolder holder(&manager, "a");
    ASSERT_EQ(holder.int_value("x", 0), 1);
    // Loading again replaces the sets, so a holder bound to the old a is left without a set rather
    // than rebound, and it answers its default 0.
    manager.load(file);
    EXPECT_EQ(holder.properties(), nullptr);
    EXPECT_EQ(holder.int_value("x", 0), 0);
}

}  // namespace

namespace {

TEST_F(PropertiesFile, NumbersPastFiveDigitsAndOverlongPathsAreNotRead)
{
    std::string text = "<list>";
    // 99998 empty elements come first, so the one marked in is the 99999th and reads as r.99999.
    // The one marked out would be number 100000: it is logged and not read, and neither is its
    // child deeper.
    for (int i = 1; i < 99999; ++i)
        text += "<r./>";
    text += "<r. a=\"in\"/><r. a=\"out\"><deeper b=\"1\"/></r.></list>";
    std::string nested;
    // Each of the 3000 nested levels carries an attribute, so each level down to the length limit
    // defines a set.
    for (int depth = 0; depth < 3000; ++depth)
        nested += "<n d=\"" + std::to_string(depth) + "\">";
    for (int depth = 0; depth < 3000; ++depth)
        nested += "</n>";
    write_file(file, text + nested);

    KitPropertyManager manager;
    DefaultLogCapture log;
    manager.load(file);
    EXPECT_EQ(manager.properties("list/r.99999")->property("a")->value(), "in");
    EXPECT_NE(log.text().find("more than 99999"), std::string::npos);
    // "n" and "/n" per level: 2048 levels fit in 4096 characters.
    std::string path = "n";
    for (int depth = 1; depth < 2048; ++depth)
        path += "/n";
    ASSERT_NE(manager.properties(path), nullptr);
    EXPECT_EQ(manager.properties(path + "/n"), nullptr);
    EXPECT_NE(log.text().find("longer than 4096"), std::string::npos);
    // Those are the 2048 n levels plus r.99999. list and the empty padding elements have no
    // attributes, so they define no sets.
    EXPECT_EQ(manager.property_sets().size(), 1u + 2048u);
}

}  // namespace

namespace {

// The box appears only in a window with the developer keys on; the log line always.
TEST_F(PropertiesFile, FailedSaveShowsABoxOnlyToTheDeveloper)
{
    // Every save in this test fails, because the .tmp path is a folder that is not empty.
    std::filesystem::create_directories(file + ".tmp/occupied");
    std::vector<std::string> boxes;
    // The handler records each box as "caption: text", with a marker for the information icon, and
    // answers IDOK without showing anything.
    platform::set_message_box_handler([&boxes](const std::string& text, const std::string& caption, unsigned type) {
        boxes.push_back(caption + ": " + text + (type == MB_ICONINFORMATION ? " (information)" : ""));
        return IDOK;
    });
    Kit::KitAppBase app;
    // The address of app serves only to give mHWnd a non-null value.
    app.mHWnd = reinterpret_cast<HWND>(&app);
    // Each pass fails one save. The expected single box comes from the pass with developer keys
    // on.
    for (const bool developer : {false, true}) {
        app.mDebugKeysEnabled = developer;
        KitPropertyManager manager;
        manager.load(file);
        make_set(manager, "a", {{"x", "1"}});
        manager.save();
    }
    app.mHWnd = nullptr;
    // Clears the window and the handler so that they do not reach later tests.
    platform::set_message_box_handler(nullptr);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error: Properties was not saved: " + file + " (information)"}));
}

}  // namespace
