// Property sets: lookup with inheritance, value changes and the order of their notifications,
// bases linked by link properties.
#include "properties/properties_test_recorders.h"
#include "properties/property_holder.h"
#include "properties/property_manager.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

using namespace velto::properties;
using namespace properties_test;

namespace {

TEST(Properties, LookupPrefersOwnPropertiesThenSearchesBasesDepthFirst)
{
    PropertyManager manager;
    // grand, base and set are chained by link_base, which returns the set it linked.
    Properties* grand = make_set(manager, "grand", {{"font", "Arial"}, {"size", "10"}});
    Properties* base = make_set(manager, "base", {{"size", "12"}});
    Properties* set = make_set(manager, "set", {{"color", "red"}});
    ASSERT_EQ(base->link_base("grand"), grand);
    ASSERT_EQ(set->link_base("base"), base);

    EXPECT_EQ(set->property("color")->value(), "red");
    // size is found in base before grand, so base's 12 hides grand's 10.
    EXPECT_EQ(set->property("size")->value(), "12");
    EXPECT_EQ(set->property("font")->value(), "Arial");
    EXPECT_EQ(set->property("missing"), nullptr);
    // own_property looks only at the set itself and never at its bases.
    EXPECT_EQ(set->own_property("size"), nullptr);
    // Linking a base also registers the linking set among the base's inheritors.
    EXPECT_TRUE(grand->inheritors().count(base));
}

TEST(Properties, SettingTheCurrentValueNotifiesNobody)
{
    PropertyManager manager;
    Journal journal;
    JournalListener listener(journal);
    Properties* set = make_set(manager, "set", {{"color", "red"}});
    manager.add_listener(&listener);
    // updaters() maps a property name to a key and then to a list of updaters; this test uses the
    // nullptr key.
    set->updaters()["color"][nullptr].push_back(journal_updater(journal, "u"));
    manager.save();  // clears modified

    set->own_property("color")->set_value("red");
    // Setting the current value again calls no updater, tells no listener and leaves the manager
    // unmodified.
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(manager.modified());

    set->own_property("color")->set_value("blue");
    // For a real change, the updater runs before the listener hears of it.
    EXPECT_EQ(journal, (Journal{"u=blue", "changed color"}));
    EXPECT_TRUE(manager.modified());
}

// A change reaches the owner's subscribers, then the properties forwarding to it, then the
// inheritors (each telling its own subscribers and listeners), and last the owner's listeners.
TEST(Properties, ChangeNotificationOrder)
{
    PropertyManager manager;
    Journal journal;
    JournalListener listener(journal);
    make_set(manager, "base", {{"color", "red"}});
    PropertyHolderPtr base_holder(new PropertyHolder(&manager, "base"));
    // base_holder subscribes to base's own existing color.
    base_holder->string_value("color", "x", journal_updater(journal, "own"));

    PropertyHolder child(&manager, "child");
    child.set_parent_holder(base_holder);
    // child's parent holder has color, so child's property forwards to base's property and its
    // updater hears base's changes.
    child.string_value("color", "x", journal_updater(journal, "forwarder"));

    PropertyHolder inheritor(&manager, "inheritor");
    // inheritor links base through the link property base_link, so it hears base's change as an
    // inheritor.
    ASSERT_NE(inheritor.base_properties("base_link", "base"), nullptr);
    inheritor.string_value("color", "x", journal_updater(journal, "inheritor"));

    manager.add_listener(&listener);
    journal.clear();
    manager.properties("base")->own_property("color")->set_value("green");
    EXPECT_EQ(journal, (Journal{"own=green", "forwarder=green", "inheritor=green", "changed color", "changed color"}));
}

TEST(Properties, ChangingAForwardingPropertyEndsTheForwardingForGood)
{
    PropertyManager manager;
    Journal journal;
    make_set(manager, "parent", {{"color", "red"}});
    PropertyHolderPtr parent(new PropertyHolder(&manager, "parent"));
    PropertyHolder child(&manager, "child");
    child.set_parent_holder(parent);
    // The read returns the parent's red instead of the default blue, because the new property
    // forwards to the parent's.
    EXPECT_EQ(child.string_value("color", "blue", journal_updater(journal, "child")), "red");
    Property* forwarding = manager.properties("child")->own_property("color");
    ASSERT_NE(forwarding->target(), nullptr);
    EXPECT_TRUE(forwarding->forwards_to_saved());

    // Giving the forwarding property its own value drops the target and the parent's forwarder
    // entry for good.
    forwarding->set_value("black");
    EXPECT_EQ(forwarding->target(), nullptr);
    EXPECT_TRUE(manager.properties("parent")->forwarders().empty());
    journal.clear();

    manager.properties("parent")->own_property("color")->set_value("white");
    // Later changes in the parent reach neither the child's updater nor its value.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(forwarding->value(), "black");
}

TEST(Properties, ChangedLinkPropertyUnlinksTheOldBaseAndReannouncesTheNewOne)
{
    PropertyManager manager;
    Journal journal;
    Properties* first = make_set(manager, "first", {{"x", "1"}, {"y", "2"}});
    Properties* second = make_set(manager, "second", {{"y", "20"}, {"x", "10"}});
    PropertyHolder holder(&manager, "button");
    // base_properties creates the link property style valued first and links the set first as the
    // holder's base, so x and y are inherited.
    ASSERT_EQ(holder.base_properties("style", "first"), first);
    holder.string_value("x", "0", journal_updater(journal, "x"));
    holder.string_value("y", "0", journal_updater(journal, "y"));
    journal.clear();

    Property* link = holder.properties()->own_property("style");
    ASSERT_TRUE(link->is_link());
    // Renaming the link unlinks first and links second. The updaters then hear each of second's
    // own properties once, in second's order: y, then x.
    link->set_value("second");
    // The new base's own properties, in its order, once each.
    EXPECT_EQ(journal, (Journal{"y=20", "x=10"}));
    EXPECT_FALSE(first->inheritors().count(holder.properties()));
    EXPECT_EQ(holder.properties()->property("x")->value(), "10");

    // A link naming no set leaves the holder with no base at all, so y is no longer found and the
    // holder answers its default.
    link->set_value("nowhere");
    EXPECT_TRUE(holder.properties()->bases().empty());
    EXPECT_EQ(holder.properties()->property("y"), nullptr);
    EXPECT_EQ(holder.string_value("y", "default"), "default");
    (void)second;
}

TEST(Properties, BaseCyclesAreRefusedWithALogLine)
{
    PropertyManager manager;
    Properties* a = make_set(manager, "a", {{"v", "1"}});
    Properties* b = make_set(manager, "b", {});
    Properties* c = make_set(manager, "c", {});
    ASSERT_EQ(a->link_base("b"), b);
    ASSERT_EQ(b->link_base("c"), c);

    DefaultLogCapture log;
    // c to a would close the cycle a, b, c, a, and a to a links a set to itself; each call is
    // refused with nullptr and a log line.
    EXPECT_EQ(c->link_base("a"), nullptr);
    EXPECT_EQ(a->link_base("a"), nullptr);
    EXPECT_NE(log.text().find("would inherit from themselves"), std::string::npos);
    // A refused link leaves no trace on either side.
    EXPECT_TRUE(c->bases().empty());
    EXPECT_TRUE(a->inheritors().empty());
    // Lookups still end.
    EXPECT_EQ(a->property("missing"), nullptr);
}

TEST(Properties, RemovalTellsListenersFirstAndDropsDirectSubscriptions)
{
    PropertyManager manager;
    Journal journal;
    JournalListener listener(journal);
    Properties* set = make_set(manager, "set", {{"a", "1"}, {"b", "2"}});
    set->updaters()["a"][nullptr].push_back(journal_updater(journal, "u"));
    manager.add_listener(&listener);

    // shared_from_this gives shared ownership, so kept keeps the removed property alive after the
    // set lets it go.
    PropertyPtr kept = set->own_property("a")->shared_from_this();
    set->remove_property("a");
    set->remove_property("absent");
    // The listener hears the removal, the updater of a is not called, and removing a name that
    // does not exist tells nobody.
    EXPECT_EQ(journal, (Journal{"removed a (in set)"}));
    EXPECT_EQ(kept->owner(), nullptr);
    EXPECT_EQ(set->property_list().size(), 1u);
    // Removing a property also drops the subscriptions kept under its name.
    EXPECT_FALSE(set->updaters().count("a"));
}

TEST(Properties, ASecondPropertyOfOneNameReplacesTheFirstInMapAndOrder)
{
    PropertyManager manager;
    // make_set is given a twice; the second a, with value 3, is the one kept.
    Properties* set = make_set(manager, "set", {{"a", "1"}, {"b", "2"}, {"a", "3"}});
    ASSERT_EQ(set->property_list().size(), 2u);
    // The replacement goes to the end of the order rather than taking the first a's place, leaving
    // b first.
    EXPECT_EQ(set->property_list().front()->name(), "b");
    EXPECT_EQ(set->property_list().back()->value(), "3");
    EXPECT_EQ(set->property("a")->value(), "3");
}

TEST(PropertyManager, RemovingASetUnlinksItAndLeavesItsHoldersWithout)
{
    PropertyManager manager;
    Journal journal;
    JournalListener listener(journal);
    Properties* base = make_set(manager, "base", {{"v", "1"}});
    PropertyHolder base_holder(&manager, "base");
    PropertyHolder holder(&manager, "user");
    ASSERT_EQ(holder.base_properties("link", "base"), base);
    ASSERT_EQ(holder.string_value("v", "default"), "1");
    manager.add_listener(&listener);

    // Removing a set is announced once, and removing a path with no set announces nothing.
    manager.remove_properties("base");
    manager.remove_properties("absent");
    EXPECT_EQ(journal, (Journal{"set- base"}));
    // The holder of the removed set keeps no set and answers defaults, and user's link no longer
    // reaches v.
    EXPECT_EQ(base_holder.properties(), nullptr);
    EXPECT_EQ(base_holder.int_value("v", 7), 7);
    EXPECT_EQ(holder.properties()->property("v"), nullptr);
    EXPECT_EQ(manager.properties("base"), nullptr);
}

TEST(PropertyManager, ListenersHearSetsAndHoldersComeAndGo)
{
    PropertyManager manager;
    Journal journal;
    JournalListener listener(journal);
    manager.add_listener(&listener);
    // The same listener is added twice, yet each event appears only once in the journal.
    manager.add_listener(&listener);
    {
        PropertyHolder holder(&manager, "screen");
        holder.string_value("a", "1");
    }
    // The holder creates its set, and adding a is heard. When the holder goes away its set stays,
    // so no removal of the set is heard.
    EXPECT_EQ(journal, (Journal{"set+ screen", "holder+", "added a", "holder-"}));
    manager.remove_listener(&listener);
    manager.create_properties("other");
    // After remove_listener, the creation of another set is not heard.
    EXPECT_EQ(journal.size(), 4u);
}

}  // namespace

namespace {

TEST(PropertyManager, ASetReplacingAnotherOfItsPathTakesItFromHoldersAndInheritors)
{
    PropertyManager manager;
    Properties* old_set = make_set(manager, "style", {{"font", "Arial"}});
    PropertyHolder style_holder(&manager, "style");
    PropertyHolder user(&manager, "user");
    ASSERT_EQ(user.base_properties("base", "style"), old_set);

    // Making a set at an existing path replaces the old set under that path.
    Properties* new_set = make_set(manager, "style", {{"size", "3"}});
    EXPECT_EQ(manager.properties("style"), new_set);
    // style_holder is not rebound to the new set, and user loses its link to the old one, so font
    // is no longer found.
    EXPECT_EQ(style_holder.properties(), nullptr);
    EXPECT_TRUE(user.properties()->bases().empty());
    EXPECT_EQ(user.properties()->property("font"), nullptr);
}

TEST(PropertyManager, HoldersOutlivingTheirManagerAnswerDefaults)
{
    auto manager = std::make_unique<PropertyManager>();
    make_set(*manager, "parent", {{"color", "red"}});
    PropertyHolderPtr parent(new PropertyHolder(manager.get(), "parent"));
    auto child = std::make_unique<PropertyHolder>(manager.get(), "child");
    child->set_parent_holder(parent);
    ASSERT_EQ(child->string_value("color", "blue"), "red");

    // Once the manager is gone, the holders drop their sets, answer defaults and create nothing.
    manager.reset();
    EXPECT_EQ(child->properties(), nullptr);
    EXPECT_EQ(child->string_value("color", "blue"), "blue");
    EXPECT_EQ(child->base_properties_or_create("link", "x"), nullptr);
    // The holders are destroyed only after the manager, so their destructors also run without it.
    child.reset();
    parent.reset();
}

}  // namespace

namespace {

// The parent holder's set has the name only through its base: the registration is kept in the
// parent holder's set, and that is where a change of the forwarding property ends it.
TEST(Properties, ForwardingToAPropertyOfABaseEndsInTheParentHoldersSet)
{
    PropertyManager manager;
    Journal journal;
    make_set(manager, "base", {{"color", "red"}});
    PropertyHolderPtr parent(new PropertyHolder(&manager, "parent"));
    ASSERT_NE(parent->base_properties("style", "base"), nullptr);
    PropertyHolder child(&manager, "child");
    child.set_parent_holder(parent);
    EXPECT_EQ(child.string_value("color", "x", journal_updater(journal, "child")), "red");
    // The forwarder entry is kept in the parent holder's set, even though color lives in base.
    ASSERT_TRUE(parent->properties()->forwarders().count("color"));

    child.properties()->own_property("color")->set_value("blue");
    // Giving the child its own value removes the entry from that same parent holder's set.
    EXPECT_TRUE(parent->properties()->forwarders().empty());
    journal.clear();
    manager.properties("base")->own_property("color")->set_value("green");
    // Later changes to base's color no longer reach the child's updater.
    EXPECT_TRUE(journal.empty());
}

}  // namespace
