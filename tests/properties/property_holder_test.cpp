// Property holders: defaults created on first read, typed readers, updaters, parent holders and
// their forwarding properties, views.
#include "properties/property_holder.h"

#include "properties/properties_test_recorders.h"
#include "properties/property_manager.h"
#include "properties/property_view.h"

#include <gtest/gtest.h>

using namespace velto::properties;
using namespace properties_test;

namespace {

// The first read finds no "width", so it stores its default "10"; later reads with other defaults
// find that property and return its stored text, and int_value parses "10" to 10, so the set holds
// one property and not three.
TEST(PropertyHolder, FirstReadCreatesThePropertyWithItsDefaultAndKeepsIt)
{
    PropertyManager manager;
    PropertyHolder holder(&manager, "screen");
    EXPECT_EQ(holder.string_value("width", "10"), "10");
    EXPECT_EQ(holder.string_value("width", "20"), "10");
    EXPECT_EQ(holder.int_value("width", 30), 10);
    ASSERT_EQ(holder.properties()->property_list().size(), 1u);
    // Creating the set and the default is no edit of the file.
    EXPECT_FALSE(manager.modified());
}

TEST(PropertyHolder, BoolValueIsTrueOnlyForTheExactTextTrue)
{
    // Only the exact lowercase word counts as true: other casing, "1", "yes", a trailing space or
    // empty text all read false.
    const std::pair<const char*, bool> cases[] = {
        {"true", true}, {"True", false}, {"TRUE", false}, {"1", false}, {"yes", false}, {"true ", false}, {"", false},
    };
    for (const auto& [text, expected] : cases) {
        PropertyManager manager;
        make_set(manager, "s", {{"flag", text}});
        PropertyHolder holder(&manager, "s");
        // The default is !expected, so a case fails if the reader returned its default instead of
        // parsing the stored text.
        EXPECT_EQ(holder.bool_value("flag", !expected), expected) << text;
    }
}

TEST(PropertyHolder, NumbersAreReadTheCLibraryWay)
{
    // These results match atoi: leading spaces and a sign are taken, parsing stops at the first
    // non-digit ("12px" gives 12, "4.9" gives 4, "0x10" stops after the 0), and text without
    // leading digits gives 0, never the default 99.
    const std::pair<const char*, int> ints[] = {
        {"12px", 12}, {"px12", 0}, {"  -7", -7}, {"+3", 3}, {"", 0}, {"0x10", 0}, {"4.9", 4},
    };
    for (const auto& [text, expected] : ints) {
        PropertyManager manager;
        make_set(manager, "s", {{"n", text}});
        PropertyHolder holder(&manager, "s");
        EXPECT_EQ(holder.int_value("n", 99), expected) << text;
    }
    // Exponents are read, trailing units are ignored ("2.5px" gives 2.5), and unreadable text
    // gives 0, not the default.
    const std::pair<const char*, float> floats[] = {
        {"1.5e2", 150.f}, {"abc", 0.f}, {"2.5px", 2.5f}, {" -0.25", -0.25f}};
    for (const auto& [text, expected] : floats) {
        PropertyManager manager;
        make_set(manager, "s", {{"f", text}});
        PropertyHolder holder(&manager, "s");
        EXPECT_FLOAT_EQ(holder.float_value("f", 99.f), expected) << text;
    }
}

TEST(PropertyHolder, DefaultsAreStoredAsAStreamWritesThem)
{
    PropertyManager manager;
    PropertyHolder holder(&manager, "s");
    holder.int_value("i", -42);
    holder.float_value("f1", 0.1f);
    holder.float_value("f2", 123456789.f);
    holder.float_value("f3", 1e-7f);
    holder.bool_value("b1", true);
    holder.bool_value("b2", false);
    const std::pair<const char*, const char*> expected[] = {{"i", "-42"},    {"f1", "0.1"},  {"f2", "1.23457e+08"},
                                                            {"f3", "1e-07"}, {"b1", "true"}, {"b2", "false"}};
    for (const auto& [name, text] : expected)
        EXPECT_EQ(holder.properties()->own_property(name)->value(), text) << name;
}

// The updater is called at once with the resolved value 5. The first set_value("8px") calls it
// with 8, and the second, with the same text, does not call it again, so heard ends as {5, 8}.
TEST(PropertyHolder, UpdaterHearsTheValueAtOnceAndOnEveryChange)
{
    PropertyManager manager;
    std::vector<int> heard;
    PropertyHolder holder(&manager, "s");
    PropertyValueUpdaterPtr updater(new PropertyValueUpdater<int>([&heard](int v) { heard.push_back(v); }));
    EXPECT_EQ(holder.int_value("n", 5, updater), 5);
    holder.properties()->own_property("n")->set_value("8px");
    holder.properties()->own_property("n")->set_value("8px");
    EXPECT_EQ(heard, (std::vector<int>{5, 8}));
}

// The parent's set has "color", so the child gets a forwarding property whose target_holder is the
// parent: it reads "red" instead of the default "blue" and later reads the parent's "green".
// "size" is missing from the parent, so it becomes a plain child property with no target, and
// nothing is added to the parent's set.
TEST(PropertyHolder, ParentHolderGivesForwardingPropertiesOnlyForNamesItHas)
{
    PropertyManager manager;
    make_set(manager, "parent", {{"color", "red"}});
    PropertyHolderPtr parent(new PropertyHolder(&manager, "parent"));
    PropertyHolder child(&manager, "child");
    child.set_parent_holder(parent);

    EXPECT_EQ(child.string_value("color", "blue"), "red");
    EXPECT_EQ(child.string_value("size", "3"), "3");
    Properties* set = child.properties();
    EXPECT_EQ(set->own_property("color")->target_holder(), parent.get());
    EXPECT_EQ(set->own_property("size")->target(), nullptr);
    EXPECT_FALSE(parent->properties()->own_property("size"));

    parent->properties()->own_property("color")->set_value("green");
    EXPECT_EQ(child.string_value("color", "blue"), "green");
}

TEST(PropertyHolder, DestroyedParentHolderRemovesItsForwardingProperties)
{
    PropertyManager manager;
    Journal journal;
    make_set(manager, "parent", {{"color", "red"}});
    // The save leaves the manager unmodified, so the last check shows that making and dropping the
    // child's properties does not mark it modified.
    manager.save();
    PropertyHolderPtr parent(new PropertyHolder(&manager, "parent"));
    {
        PropertyHolder child(&manager, "child");
        child.set_parent_holder(parent);
        child.string_value("color", "blue");
        child.string_value("own", "1");
    }
    // The child holder has ended, but its set stays registered with the manager, and the "color"
    // forwarder is still in it.
    Properties* child_set = manager.properties("child");
    ASSERT_NE(child_set->own_property("color"), nullptr);

    // Once the parent holder ends, its forwarder in the child set is removed and its set's
    // forwarders record is emptied, while the child's own "own" property stays.
    parent.reset();
    EXPECT_EQ(child_set->own_property("color"), nullptr);
    EXPECT_NE(child_set->own_property("own"), nullptr);
    EXPECT_TRUE(manager.properties("parent")->forwarders().empty());
    EXPECT_FALSE(manager.modified());
}

// The updater of a child that is gone must not be called when the parent's value changes.
TEST(PropertyHolder, DestroyedChildHolderTakesItsUpdaterOutOfTheParentSet)
{
    PropertyManager manager;
    Journal journal;
    make_set(manager, "parent", {{"color", "red"}});
    PropertyHolderPtr parent(new PropertyHolder(&manager, "parent"));
    auto child = std::make_unique<PropertyHolder>(&manager, "child");
    child->set_parent_holder(parent);
    child->string_value("color", "blue", journal_updater(journal, "child"));
    child.reset();
    // Drops the "child=red" entry the updater wrote when it was registered, so only calls made
    // after the child ended can appear.
    journal.clear();

    manager.properties("parent")->own_property("color")->set_value("green");
    EXPECT_TRUE(journal.empty());
    // The forwarding property itself stays until the parent holder ends.
    EXPECT_EQ(manager.properties("child")->own_property("color")->value(), "green");
}

// Removing the forwarder from the child set also drops the parent's record of it. Removing the
// target from the parent set does neither: the forwarder still reads "2", and the parent still
// records it.
TEST(PropertyHolder, RemovedForwardingPropertyOrTargetLeavesNothingDangling)
{
    PropertyManager manager;
    make_set(manager, "parent", {{"color", "red"}, {"size", "2"}});
    PropertyHolderPtr parent(new PropertyHolder(&manager, "parent"));
    PropertyHolder child(&manager, "child");
    child.set_parent_holder(parent);
    child.string_value("color", "x");
    child.string_value("size", "x");

    child.properties()->remove_property("color");
    EXPECT_FALSE(parent->properties()->forwarders().count("color"));

    // The forwarding property keeps showing the value of a target taken out of its set.
    parent->properties()->remove_property("size");
    EXPECT_EQ(child.string_value("size", "x"), "2");
    EXPECT_TRUE(parent->properties()->forwarders().count("size"));
}

// The second holder reads through the origin over the base set: "font" resolves to "Arial", and
// the missing "shadow" is created in the base set. The updater for "font" is recorded in the
// origin's set under the origin holder.
TEST(PropertyHolder, OriginHolderGetsTheNameAndTheSubscription)
{
    PropertyManager manager;
    Journal journal;
    Properties* base = make_set(manager, "base", {{"font", "Arial"}});
    PropertyHolder origin(&manager, "button");
    ASSERT_EQ(origin.base_properties("style", "base"), base);
    PropertyHolder over_base(&manager, &origin, base);

    EXPECT_EQ(over_base.string_value("font", "x", journal_updater(journal, "font")), "Arial");
    EXPECT_EQ(over_base.string_value("shadow", "1"), "1");
    EXPECT_EQ(base->own_property("shadow")->value(), "1");
    // The origin's set inherits "shadow" from the base, so no copy is made there.
    EXPECT_EQ(origin.properties()->own_property("shadow"), nullptr);
    EXPECT_TRUE(origin.properties()->updaters()["font"].count(&origin));
}

// base_properties returns null for a name no set is registered under; base_properties_or_create
// registers a new set of that name with the manager and adds it to the holder's bases.
TEST(PropertyHolder, BasePropertiesOrCreateRegistersAMissingBase)
{
    PropertyManager manager;
    PropertyHolder holder(&manager, "button");
    EXPECT_EQ(holder.base_properties("style", "styles/big"), nullptr);
    Properties* created = holder.base_properties_or_create("style", "styles/big");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->name(), "styles/big");
    EXPECT_EQ(manager.properties("styles/big"), created);
    EXPECT_TRUE(holder.properties()->bases().count(created));
}

// property_view_registry is global: reads record a view with the reader's kind only while it
// exists, and it is reset at the end so later tests run without it.
TEST(PropertyHolder, ViewsAreRecordedOnlyWithARegistry)
{
    PropertyManager manager;
    PropertyHolder holder(&manager, "screen");
    holder.int_value("n", 1);
    EXPECT_EQ(property_info("screen", "n"), nullptr);

    property_view_registry = std::make_unique<PropertyViewRegistry>();
    holder.int_value("n", 1);
    holder.string_value("s", "a");
    holder.bool_value("b", true);
    holder.float_value("f", 1.f);
    EXPECT_EQ(property_view_registry->view("screen", "n")->kind, "integer");
    EXPECT_EQ(property_view_registry->view("screen", "s")->kind, "string");
    EXPECT_EQ(property_view_registry->view("screen", "b")->kind, "bool");
    EXPECT_EQ(property_view_registry->view("screen", "f")->kind, "float");
    EXPECT_EQ(property_view_registry->view("screen", "other"), nullptr);
    property_view_registry.reset();
}

// With its set removed from the manager, each reader returns its default, the updater is never
// called, base lookup gives null and the name is empty.
TEST(PropertyHolder, WithoutASetEveryReaderAnswersItsDefault)
{
    PropertyManager manager;
    PropertyHolder holder(&manager, "gone");
    manager.remove_properties("gone");
    Journal journal;
    EXPECT_EQ(holder.string_value("s", "d", journal_updater(journal, "u")), "d");
    EXPECT_TRUE(holder.bool_value("b", true));
    EXPECT_EQ(holder.int_value("i", 4), 4);
    EXPECT_FLOAT_EQ(holder.float_value("f", 1.5f), 1.5f);
    EXPECT_EQ(holder.base_properties("l", "x"), nullptr);
    EXPECT_EQ(holder.name(), "");
    EXPECT_TRUE(journal.empty());
}

}  // namespace

namespace {

// The first atoi reads the leading number; the second starts at the first space, which atoi skips
// as whitespace, so "3 4" gives {3, 4}.
std::pair<int, int> two_numbers(const std::string& text)
{
    return {std::atoi(text.c_str()), std::atoi(text.c_str() + text.find(' '))};
}

// The updater turns the text into the setter's argument type: a string setter gets the text
// unchanged, a float setter gets "2.5px" parsed to 2.5, and a custom type uses the conversion
// function passed in.
TEST(PropertyValueUpdater, ConvertsTheTextForItsSetter)
{
    std::string text;
    float number = 0;
    std::pair<int, int> point;
    PropertyValueUpdater<const std::string&> text_updater([&text](const std::string& v) { text = v; });
    PropertyValueUpdater<float> float_updater([&number](float v) { number = v; });
    PropertyValueUpdater<const std::pair<int, int>&> point_updater(
        [&point](const std::pair<int, int>& v) { point = v; }, &two_numbers);
    text_updater.update("a b");
    float_updater.update("2.5px");
    point_updater.update("3 4");
    EXPECT_EQ(text, "a b");
    EXPECT_FLOAT_EQ(number, 2.5f);
    EXPECT_EQ(point, std::make_pair(3, 4));
}

}  // namespace
