// The GUI layer's property holders: typed reads with defaults, updaters, the manager a property
// ends up in, and the rectangle holders the live editing overlay works with.
#include "velto/kit/dev/kit_property_holder.h"

#include "properties/properties.h"
#include "properties/property_view.h"
#include "velto/kit/dev/dev_test_support.h"
#include "velto/kit/dev/visual_holders.h"
#include "velto/kit/dev/visual_holders_manager.h"

#include <gtest/gtest.h>

#include <optional>

using namespace velto::kit;
using dev_test::InstalledManagers;
using velto::math::Dimensions2;
using velto::math::Point2;
using velto::properties::PropertyValueUpdater;
using velto::properties::PropertyValueUpdaterPtr;

namespace {

TEST(KitPropertyHolder, TypedReadsTakeTheStoredTextOrTheirDefault)
{
    // Only the language file is written; the false in the holder's constructor selects the
    // language manager, as the last but two test confirms.
    InstalledManagers managers("",
                               "<p pos=\"12; 34; 56\" blank=\"10 20\" bad=\"abc\" size=\"5,6\" hot=\"300; 0; 0\"/>");
    KitPropertyHolder holder("p", false);
    // A third number is dropped: "12; 34; 56" reads as 12,34.
    EXPECT_EQ(holder.pair_value("pos", Point2<int>(1, 1)), Point2<int>(12, 34));
    // "10 20" has no semicolon, so it reads as 10 with a second part of 0.
    EXPECT_EQ(holder.pair_value("blank", Point2<int>(1, 1)), Point2<int>(10, 0));
    // Unreadable text gives the default.
    EXPECT_EQ(holder.offset_value("bad", Point2<int>(-1, -2)), Point2<int>(-1, -2));
    // A comma also separates the two parts for dimensions.
    EXPECT_EQ(holder.dimensions_value("size", Dimensions2<int>()), Dimensions2<int>(5, 6));
    // A colour with three parts reads with alpha 255.
    EXPECT_EQ(holder.color_value("hot", Kit::Color()), Kit::Color(300, 0, 0, 255));
    // A missing property is created from the default, written as its value text.
    EXPECT_EQ(holder.color_value("shade", Kit::Color(1, 2, 3, 4)), Kit::Color(1, 2, 3, 4));
    // The created property stores the default as parts joined by "; ".
    EXPECT_EQ(holder.properties()->property("shade")->value(), "1; 2; 3; 4");
    EXPECT_EQ(holder.dimensions_value("extent", Dimensions2<int>(7, 8)), Dimensions2<int>(7, 8));
    EXPECT_EQ(holder.properties()->property("extent")->value(), "7; 8");
    // The bad text stays as stored.
    EXPECT_EQ(holder.properties()->property("bad")->value(), "abc");
    // Creating properties from defaults does not mark the language manager modified.
    EXPECT_FALSE(lang_property_manager()->modified());
}

TEST(KitPropertyHolder, UpdatersHearAcceptableTextsOnly)
{
    InstalledManagers managers("<c position=\"1; 2\" color=\"9; 9; 9\"/>", "");
    std::optional<Point2<int>> moved;
    std::optional<Kit::Color> painted;
    // true selects the common manager, whose file holds c.
    KitPropertyHolder holder("c", true);
    const PropertyValueUpdaterPtr position(
        new PropertyValueUpdater<const Point2<int>&>([&](const Point2<int>& p) { moved = p; }));
    const PropertyValueUpdaterPtr color(
        new PropertyValueUpdater<const Kit::Color&>([&](const Kit::Color& c) { painted = c; }));
    // Passing an updater also calls it once with the value read.
    EXPECT_EQ(holder.pair_value("position", Point2<int>(), position), Point2<int>(1, 2));
    EXPECT_EQ(moved, Point2<int>(1, 2));
    holder.color_value("color", Kit::Color(), color);

    velto::properties::Property* property = holder.properties()->property("position");
    // A three-part text is not passed to the position updater, although a plain read accepts it,
    // so moved stays 1,2.
    property->set_value("12; 34; 56");
    EXPECT_EQ(moved, Point2<int>(1, 2));
    property->set_value("abc");
    EXPECT_EQ(moved, Point2<int>(1, 2));
    property->set_value("5; 6");
    EXPECT_EQ(moved, Point2<int>(5, 6));
    holder.properties()->property("color")->set_value("300; 0; 0; 128");
    // The updater receives 44 for the 300 in the text, that is 300 - 256.
    EXPECT_EQ(painted, Kit::Color(44, 0, 0, 128));
    // A read after set_value takes the new text.
    EXPECT_EQ(holder.color_value("color", Kit::Color()), Kit::Color(300, 0, 0, 128));
}

TEST(KitPropertyHolder, ACommonReadTakesThePropertyFromTheLanguageFile)
{
    InstalledManagers managers("<root><board size=\"4\"/></root>", "<root><board color=\"1; 2; 3\"/></root>");
    // board exists only in the common file and holds just size; color is only in the language
    // file.
    KitPropertyHolder holder("root/board", true);
    // A common read of a property missing from common takes it from the language file.
    EXPECT_EQ(holder.color_value("color", Kit::Color()), Kit::Color(1, 2, 3));
    EXPECT_EQ(common_property_manager()->properties("root/board")->property("color")->value(), "1; 2; 3");
    // The language manager's board set, emptied by the move, is removed entirely.
    EXPECT_EQ(lang_property_manager()->properties("root/board"), nullptr);
    // Neither manager needs a save after the move.
    EXPECT_FALSE(common_property_manager()->modified());
    EXPECT_FALSE(lang_property_manager()->modified());
}

TEST(KitPropertyHolder, TypedReadsRecordTheirKindForTheEditor)
{
    InstalledManagers managers("", "");
    using velto::properties::property_view_registry;
    // A fresh registry for this test, reset at the end so later tests see none.
    property_view_registry = std::make_unique<velto::properties::PropertyViewRegistry>();
    KitPropertyHolder holder("v", true);
    holder.pair_value("position", Point2<int>());
    // An offset is recorded with the same position kind as a pair.
    holder.offset_value("offset", Point2<int>());
    holder.dimensions_value("dimensions", Dimensions2<int>());
    holder.color_value("color", Kit::Color());
    holder.string_value("name", "");
    const std::map<std::string, std::string> expected{{"position", "position"},
                                                      {"offset", "position"},
                                                      {"dimensions", "dimensions"},
                                                      {"color", "color"},
                                                      {"name", "string"}};
    for (const auto& [name, kind] : expected) {
        const velto::properties::PropertyView* view = property_view_registry->view("v", name);
        ASSERT_NE(view, nullptr) << name;
        EXPECT_EQ(view->kind, kind) << name;
    }
    property_view_registry.reset();
}

TEST(KitPropertyHolder, AnUnregisteredManagerGivesDefaults)
{
    InstalledManagers managers("", "");
    managers.selecter->unregister_property_manager(lang_property_manager_id);
    KitPropertyHolder lang("x", false);
    // With its manager unregistered, the language holder has no properties and every read returns
    // its default.
    EXPECT_EQ(lang.properties(), nullptr);
    EXPECT_EQ(lang.pair_value("position", Point2<int>(3, 4)), Point2<int>(3, 4));
    EXPECT_EQ(lang.string_value("name", "d"), "d");
    KitPropertyHolder common("x", true);
    EXPECT_EQ(common.string_value("name", "d"), "d");
    // The common manager is still registered, so that holder has a properties set.
    EXPECT_NE(common.properties(), nullptr);
    // An unknown manager id also falls back to defaults.
    KitPropertyHolder other("x", std::string("unknown_id"));
    EXPECT_EQ(other.int_value("n", 5), 5);
}

TEST(RectanglePropertyHolder, CreatesItsRectangleAndMovesThroughTheProperties)
{
    InstalledManagers managers("<box position=\"10; 20\"/>", "");
    RectanglePropertyHolder holder("box", common_property_manager_id);
    EXPECT_EQ(holder.position(), Point2<int>(10, 20));
    EXPECT_EQ(holder.screen_position(), Point2<int>(10, 20));
    // Dimensions missing from the file read as 50 by 50.
    EXPECT_EQ(holder.dimensions(), Dimensions2<int>(50, 50));
    EXPECT_TRUE(holder.is_editable());
    // Building the holder marks nothing modified.
    EXPECT_FALSE(common_property_manager()->modified());

    // Setting the position it already has is not an edit.
    holder.set_position(Point2<int>(10, 20));
    EXPECT_FALSE(common_property_manager()->modified());
    holder.set_position(Point2<int>(11, 21));
    holder.set_dimensions(Dimensions2<int>(30, 40));
    EXPECT_TRUE(common_property_manager()->modified());
    // The moved position is written back as "11; 21".
    EXPECT_EQ(holder.properties()->property("position")->value(), "11; 21");
    EXPECT_EQ(holder.dimensions(), Dimensions2<int>(30, 40));
}

TEST(RectanglePropertyHolder, RegistersWithAnInstalledOverlayForItsLife)
{
    InstalledManagers managers("", "");
    {
        // No overlay is installed yet, so this holder registers nowhere.
        RectanglePropertyHolder unseen("a", common_property_manager_id);
    }
    KitVisualHoldersManager overlay;
    set_visual_holders_manager(&overlay);
    {
        RectanglePropertyHolder first("a", common_property_manager_id);
        RectanglePropertyHolder second("b", lang_property_manager_id);
        // Holders are listed in construction order, whichever manager they use.
        EXPECT_EQ(overlay.holders(), (std::list<RectanglePropertyHolderBase*>{&first, &second}));
        // Registering a listed holder again moves it to the end instead of adding it twice.
        overlay.register_holder(&first);
        EXPECT_EQ(overlay.holders(), (std::list<RectanglePropertyHolderBase*>{&second, &first}));
    }
    // Destroyed holders remove themselves from the overlay.
    EXPECT_TRUE(overlay.holders().empty());
    set_visual_holders_manager(nullptr);
}

TEST(VisualHolders, ActiveOnlyWhileAnInstalledOverlayIsShown)
{
    // Expects the earlier tests to have uninstalled their overlays.
    EXPECT_EQ(visual_holders_manager(), nullptr);
    EXPECT_FALSE(visual_holders_active());
    KitVisualHoldersManager overlay;
    set_visual_holders_manager(&overlay);
    EXPECT_EQ(visual_holders_manager(), &overlay);
    // Installed but not shown is not active.
    EXPECT_FALSE(visual_holders_active());
    overlay.activate();
    EXPECT_TRUE(visual_holders_active());
    overlay.deactivate();
    EXPECT_FALSE(visual_holders_active());
    overlay.activate();
    // Uninstalling a shown overlay ends the activity.
    set_visual_holders_manager(nullptr);
    EXPECT_FALSE(visual_holders_active());
}

}  // namespace
