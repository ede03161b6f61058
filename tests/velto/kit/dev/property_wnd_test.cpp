// The property window boundary: without the library every operation is a no-op; with the tests'
// stand-in library the window sees the program's calls and the callback answers its questions.
#include "velto/kit/dev/property_wnd.h"

#include "properties/properties.h"
#include "properties/property.h"
#include "properties/property_holder.h"
#include "velto/kit/dev/dev_test_support.h"
#include "velto/kit/dev/property_wnd_library.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace velto::kit;
using dev_test::InstalledManagers;
using dev_test::PropertyWndPluginState;

namespace {

// Sets r/a/b (with child d) and r/a/bc, whose path begins with the text r/a/b, plus r/shared in
// both files, so that a set has a counterpart of the same name in the other manager.
const char* const common_xml = R"(<r><a><b x="1"><d y="2"/></b><bc z="3"/></a><shared s="common"/></r>)";
const char* const lang_xml = R"(<r><shared s="lang"/></r>)";

class PropertyWndTest : public testing::Test {
protected:
    void without_library() {}
    PropertyWndPluginState& with_library() { return library_.load(); }

    dev_test::PropertyWndLibrary library_;
};

// Reads every set the callback knows by index and sorts the names, so the checks do not rest on
// the order in which sets were attached; r/shared appears once for each manager.
std::vector<std::string> known_names(PropertyWndCallback& callback)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < callback.properties_count(); ++i)
        names.push_back(callback.properties_at(i)->name());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(PropertyWndTest, WithoutTheLibraryEveryOperationIsARepeatableNoOp)
{
    without_library();
    InstalledManagers managers(common_xml, lang_xml);
    PropertyWnd* window = PropertyWnd::instance();
    // Two rounds show that operations after a failed load behave as they did the first time.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(window->is_available());
        window->show();
        EXPECT_FALSE(window->is_shown());
        EXPECT_FALSE(window->hide());
        std::list<velto::properties::Properties*> selection;
        EXPECT_FALSE(window->selected_properties(selection));
        EXPECT_TRUE(selection.empty());
        // Selecting a real set still reaches nothing.
        window->select(managers.selecter->property_manager(common_property_manager_id)->properties("r/a/b"));
        window->clear_selection();
        // Nothing was attached: the callback knows no sets.
        EXPECT_EQ(window->callback().properties_count(), 0);
    }
}

TEST_F(PropertyWndTest, TheLibraryGetsTheCallbackThenTheParameterAndLosesTheCallbackAtTheEnd)
{
    PropertyWndPluginState& plugin = with_library();
    PropertyWnd* window = PropertyWnd::instance();
    // A parameter set before the library is loaded is held. Nothing is recorded until is_available
    // loads the library, which then gets the callback first and the held parameter second.
    window->set_parameter("skin=test");
    EXPECT_TRUE(plugin.calls.empty()) << "nothing is loaded before an operation needs the library";
    EXPECT_TRUE(window->is_available());
    EXPECT_EQ(plugin.callback, &window->callback());
    EXPECT_EQ(plugin.calls, (std::vector<std::string>{"set_callback", "set_parameter skin=test"}));
    // Once the library is loaded, a parameter is passed on at once.
    window->set_parameter("later");
    EXPECT_EQ(plugin.calls.back(), "set_parameter later");
    // Destroying the window hands the library a null callback. The record is still readable
    // because the fixture holds its own handle on the library.
    PropertyWnd::destroy_instance();
    EXPECT_EQ(plugin.calls.back(), "set_callback null");
    EXPECT_EQ(plugin.callback, nullptr);
}

TEST_F(PropertyWndTest, ShowingTwiceAttachesTheSetsOnceAndHideAnswersTheWindow)
{
    PropertyWndPluginState& plugin = with_library();
    InstalledManagers managers(common_xml, lang_xml);
    velto::properties::PropertyManager* common = managers.selecter->property_manager(common_property_manager_id);
    // The holder puts r/a/b in use, as properties_in_use shows below.
    velto::properties::PropertyHolder holder(common, "r/a/b");
    PropertyWnd* window = PropertyWnd::instance();
    window->show();
    // A second show attaches nothing again; the five names are the sets of both files.
    window->show();
    EXPECT_TRUE(window->is_shown());
    EXPECT_EQ(known_names(window->callback()),
              (std::vector<std::string>{"r/a/b", "r/a/b/d", "r/a/bc", "r/shared", "r/shared"}));
    velto::properties::Properties* ab = common->properties("r/a/b");
    EXPECT_EQ(window->callback().holder_count(ab), 1);
    EXPECT_TRUE(window->callback().properties_in_use(ab));
    EXPECT_FALSE(window->callback().properties_in_use(common->properties("r/a/bc")));
    // Five sets make the valid indices 0 to 4.
    EXPECT_THROW(window->callback().properties_at(5), std::out_of_range);
    EXPECT_THROW(window->callback().properties_at(-1), std::out_of_range);

    // Subscribed once: one change is reported once.
    plugin.calls.clear();
    // The change is reported once although show ran twice, so each set was subscribed only once.
    ab->property("x")->set_value("9");
    EXPECT_EQ(plugin.calls, (std::vector<std::string>{"value_changed x=9"}));

    EXPECT_TRUE(window->hide());
    EXPECT_FALSE(window->is_shown());
    EXPECT_EQ(plugin.calls.back(), "hide");
}

TEST_F(PropertyWndTest, HolderCountsFollowTheHoldersAndTheWindowHearsOfThem)
{
    PropertyWndPluginState& plugin = with_library();
    InstalledManagers managers(common_xml, lang_xml);
    velto::properties::PropertyManager* common = managers.selecter->property_manager(common_property_manager_id);
    PropertyWnd* window = PropertyWnd::instance();
    window->show();
    velto::properties::Properties* bc = common->properties("r/a/bc");
    plugin.calls.clear();
    {
        // Two holders on one set count 2. Leaving the scope destroys both, and each addition and
        // each removal reaches the library.
        velto::properties::PropertyHolder first(common, "r/a/bc");
        velto::properties::PropertyHolder second(common, "r/a/bc");
        EXPECT_EQ(window->callback().holder_count(bc), 2);
    }
    EXPECT_EQ(window->callback().holder_count(bc), 0);
    EXPECT_FALSE(window->callback().properties_in_use(bc));
    EXPECT_EQ(plugin.calls,
              (std::vector<std::string>{"holder_added", "holder_added", "holder_removed", "holder_removed"}));

    // A new set is known at once, a removed one forgotten.
    plugin.calls.clear();
    // Creating and removing sets updates the callback's list at once, without another show, and
    // tells the library.
    common->create_properties("r/fresh");
    common->remove_properties("r/a/b/d");
    EXPECT_EQ(known_names(window->callback()),
              (std::vector<std::string>{"r/a/b", "r/a/bc", "r/fresh", "r/shared", "r/shared"}));
    EXPECT_EQ(plugin.calls, (std::vector<std::string>{"properties_added r/fresh", "properties_removed r/a/b/d"}));
}

TEST_F(PropertyWndTest, APickedSetGoesWithItsCounterpartInTheOtherManagerPickedFirst)
{
    PropertyWndPluginState& plugin = with_library();
    InstalledManagers managers(common_xml, lang_xml);
    velto::properties::PropertyManager* common = managers.selecter->property_manager(common_property_manager_id);
    velto::properties::PropertyManager* lang = managers.selecter->property_manager(lang_property_manager_id);
    PropertyWnd* window = PropertyWnd::instance();

    // Picking a set sends it first and the same-named set of the other manager second. r/a/b has
    // no counterpart in the lang manager, so it goes alone.
    window->select(lang->properties("r/shared"));
    EXPECT_EQ(plugin.last_sets, (std::vector<velto::properties::Properties*>{lang->properties("r/shared"),
                                                                             common->properties("r/shared")}));
    window->select_at(common->properties("r/shared"), 30, 40);
    EXPECT_EQ(plugin.last_sets, (std::vector<velto::properties::Properties*>{common->properties("r/shared"),
                                                                             lang->properties("r/shared")}));
    EXPECT_EQ(plugin.calls.back(), "select_at r/shared r/shared @ 30,40");
    window->add_to_selection(common->properties("r/a/b"));
    EXPECT_EQ(plugin.last_sets, (std::vector<velto::properties::Properties*>{common->properties("r/a/b")}));
    window->clear_selection();
    EXPECT_EQ(plugin.calls.back(), "clear_selection");

    // The list starts with a nullptr entry to show that results are appended to it. An empty
    // library selection answers false and leaves the list alone; a null selection, with
    // report_selection off, answers false too.
    std::list<velto::properties::Properties*> selection{nullptr};
    EXPECT_FALSE(window->selected_properties(selection)) << "an empty selection";
    plugin.selection = {common->properties("r/a/b"), lang->properties("r/shared")};
    EXPECT_TRUE(window->selected_properties(selection));
    EXPECT_EQ(selection, (std::list<velto::properties::Properties*>{nullptr, common->properties("r/a/b"),
                                                                    lang->properties("r/shared")}));
    plugin.report_selection = false;
    EXPECT_FALSE(window->selected_properties(selection));
}

TEST_F(PropertyWndTest, CopyingTakesTheSetAndItsSubPathsButNotASiblingWithTheSamePrefix)
{
    with_library();
    InstalledManagers managers(common_xml, lang_xml);
    velto::properties::PropertyManager* common = managers.selecter->property_manager(common_property_manager_id);
    // r/c already has x = old. Copying r/a/b onto r/c overwrites x and creates r/c/d from r/a/b/d,
    // but leaves r/a/bc out: neither r/cc nor a z on r/c appears.
    common->create_properties("r/c")->add_property(boost::make_shared<velto::properties::Property>("x", "old"));
    PropertyWnd* window = PropertyWnd::instance();
    window->show();
    window->callback().copy_properties("r/a/b", "r/c");
    ASSERT_NE(common->properties("r/c/d"), nullptr);
    EXPECT_EQ(common->properties("r/c")->property("x")->value(), "1") << "an existing property takes the value";
    EXPECT_EQ(common->properties("r/c/d")->property("y")->value(), "2");
    EXPECT_EQ(common->properties("r/cc"), nullptr);
    EXPECT_EQ(common->properties("r/c")->own_property("z"), nullptr);
    EXPECT_TRUE(common->modified()) << "the copy is saved with the file";

    // Removing through the callback deletes the set from its manager and from the callback's list.
    window->callback().remove_properties("r/a/b/d");
    EXPECT_EQ(common->properties("r/a/b/d"), nullptr);
    const std::vector<std::string> names = known_names(window->callback());
    EXPECT_EQ(std::count(names.begin(), names.end(), "r/a/b/d"), 0);
}

TEST_F(PropertyWndTest, TheWindowHearsOfManagersOnceLoadedAndForgetsTheSetsOfOneThatGoes)
{
    PropertyWndPluginState& plugin = with_library();
    InstalledManagers managers(common_xml, lang_xml);
    // Registering managers does not load the library.
    EXPECT_TRUE(plugin.calls.empty()) << "registering does not load the library";
    PropertyWnd* window = PropertyWnd::instance();
    window->show();
    test_support::write_file(managers.dir.file("extra.xml"), R"(<r><extra e="1"/></r>)");
    // A manager registered after the library is loaded is reported, and the following show
    // attaches its one set, which makes six.
    managers.selecter->register_property_manager("extra", managers.dir.file("extra.xml"));
    EXPECT_EQ(plugin.calls.back(), "manager_added");
    window->show();
    EXPECT_EQ(window->callback().properties_count(), 6);
    velto::properties::Properties* extra = managers.selecter->property_manager("extra")->properties("r/extra");
    {
        velto::properties::PropertyHolder holder(managers.selecter->property_manager("extra"), "r/extra");
        EXPECT_EQ(window->callback().holder_count(extra), 1);
    }
    // Unregistering the manager reports its removal and drops its set from the list.
    managers.selecter->unregister_property_manager("extra");
    EXPECT_EQ(plugin.calls.back(), "manager_removed");
    EXPECT_EQ(known_names(window->callback()),
              (std::vector<std::string>{"r/a/b", "r/a/b/d", "r/a/bc", "r/shared", "r/shared"}));
}

TEST_F(PropertyWndTest, ListQueriesAndNotificationsReachEveryConnectedHandlerInConnectionOrder)
{
    with_library();
    PropertyWnd* window = PropertyWnd::instance();
    std::vector<std::string> heard;
    // Each connect adds a query handler and a notification handler and returns an id;
    // disconnecting with that id removes both.
    window->connect_string_handlers(
        [](const std::string& key, std::vector<std::string>& out) { out.push_back("first:" + key); },
        [&](const std::string& a, const std::string& b) { heard.push_back("first " + a + b); });
    const std::int32_t second = window->connect_string_handlers(
        [](const std::string& key, std::vector<std::string>& out) { out.push_back("second:" + key); },
        [&](const std::string& a, const std::string& b) { heard.push_back("second " + a + b); });
    window->connect_pair_handlers(
        [](const std::string& a, const std::string& b, std::vector<std::string>& out) { out.push_back(a + "+" + b); },
        [&](const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
            heard.push_back(a + b + c + d);
        });
    ASSERT_TRUE(window->is_available());
    PropertyWndCallback& callback = window->callback();
    // A query collects the answers of every list handler in connection order. Getting the same
    // result twice shows that the list is emptied before each query.
    EXPECT_EQ(*callback.query_list("k"), (std::vector<std::string>{"first:k", "second:k"}));
    EXPECT_EQ(*callback.query_list("k"), (std::vector<std::string>{"first:k", "second:k"})) << "emptied first";
    // Both string notification handlers hear it, first then second.
    callback.notify_pair("x", "y");
    window->disconnect_string_handlers(second);
    EXPECT_EQ(*callback.query_list("z"), (std::vector<std::string>{"first:z"}));
    // The pair query reaches only the pair handler, and the quad notification reaches its
    // notifier.
    EXPECT_EQ(*callback.query_pair_list("p", "q"), (std::vector<std::string>{"p+q"}));
    callback.notify_quad("1", "2", "3", "4");
    EXPECT_EQ(heard, (std::vector<std::string>{"first xy", "second xy", "1234"}));
}

}  // namespace
