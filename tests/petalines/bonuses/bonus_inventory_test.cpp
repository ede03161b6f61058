// The bonus inventory, the shop catalogue and the price table: counts and erased entries, the
// records with the bonuses' registered class names, and prices read from the levels document.
#include "petalines/bonuses/bonus_inventory.h"

#include "petalines/bonuses/bonus_price.h"
#include "petalines/bonuses/bonus_shop.h"
#include "petalines/fixture/stream_pair.h"
#include "petalines/io/record_io.h"
#include "support/temp_dir.h"
#include "velto/io/stream_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace velto::petalines;
using petalines_fixture::StreamPair;
using stream_fixtures::Bytes;

TEST(BonusInventory, CountsAddUpAndAnEntryGoesWithItsLastBonus)
{
    BonusInventory inventory;
    const CutBonus cut;
    inventory.add(cut, 2);
    ASSERT_EQ(inventory.items().count("cut"), 1u);
    // The stored bonus object, kept for comparison after later adds.
    const BonusPtr first = inventory.items().at("cut").bonus;
    EXPECT_NE(first.get(), &cut) << "the inventory keeps its own copy";
    inventory.add(cut, 1);
    EXPECT_EQ(inventory.count("cut"), 3);
    // Adding to an existing entry raises its count and keeps the same bonus object.
    EXPECT_EQ(inventory.items().at("cut").bonus, first);

    inventory.remove(cut, 1);
    EXPECT_EQ(inventory.count("cut"), 2);
    // Removing the last 2 of 2 erases the entry instead of keeping a count of zero.
    inventory.remove(cut, 2);
    EXPECT_TRUE(inventory.items().empty());

    inventory.remove(HealAllBonus(), 1);
    EXPECT_TRUE(inventory.items().empty()) << "removing what is not there changes nothing";

    inventory.add(cut, 1);
    EXPECT_EQ(inventory.count("cut"), 1);
    // After the erase, adding again makes a new bonus object.
    EXPECT_NE(inventory.items().at("cut").bonus, first) << "a fresh entry";
}

TEST(BonusInventory, RecordSpellsEachEntryWithTheBonusClassName)
{
    BonusInventory inventory;
    inventory.add(HealAllIllBonus(), 2);
    inventory.add(CutBonus(), 3);
    StreamPair streams;
    // The record is cut from the buffer's size before writing, so bytes the pair already held are
    // left out of the comparison.
    const std::size_t start = streams.buffer.str().size();
    inventory.write(streams.out);
    ASSERT_TRUE(streams.out);
    const std::string record = streams.buffer.str().substr(start);
    // Version, count, then "cut" first (id order): its id, 0, its count, then the object record.
    const std::string head = Bytes().i32(0).i32(2).counted("cut").i32(0).i32(3);
    ASSERT_GE(record.size(), head.size());
    EXPECT_EQ(stream_fixtures::hex(record.substr(0, head.size())), stream_fixtures::hex(head));
    EXPECT_NE(record.find("class velto::petalines::CutBonus"), std::string::npos);
    EXPECT_NE(record.find("class velto::petalines::HealAllIllBonus"), std::string::npos);
    // A bonus body: the class's version, the base's version, the id.
    EXPECT_NE(record.find(Bytes().i32(0).i32(0).counted("heal_all_ill").str()), std::string::npos);

    streams.start_reading();
    BonusInventory read;
    read.add(HealAllBonus(), 5);  // reading replaces the entries
    read.read(streams.in);
    ASSERT_TRUE(streams.in);
    ASSERT_EQ(read.items().size(), 2u);
    EXPECT_EQ(read.count("cut"), 3);
    EXPECT_EQ(read.count("heal_all_ill"), 2);
    // Each bonus is rebuilt from its recorded class name as that exact class.
    EXPECT_EQ(typeid(*read.items().at("cut").bonus), typeid(CutBonus));
    EXPECT_EQ(read.items().at("heal_all_ill").bonus->id(), "heal_all_ill");
    EXPECT_TRUE(read.items().at("heal_all_ill").bonus->is_instant());
}

TEST(BonusShop, CatalogueOrderPrototypesAndWhatIsOnSale)
{
    BonusShop shop;
    // The catalogue has a fixed order, which ids() reports as it stands.
    EXPECT_EQ(shop.ids(), (std::vector<std::string>{"cut", "heal_all_ill", "heal_all"}));
    for (const std::string& id : shop.ids()) {
        ASSERT_TRUE(shop.find_bonus(id)) << id;
        EXPECT_EQ(shop.find_bonus(id)->id(), id);
    }
    // An id outside the catalogue finds no bonus.
    EXPECT_FALSE(shop.find_bonus("fly"));
    EXPECT_FALSE(shop.has_bonuses_on_sale()) << "an adventure starts with nothing on sale";
    shop.put_on_sale("heal_all");
    EXPECT_TRUE(shop.is_on_sale("heal_all"));
    EXPECT_FALSE(shop.is_on_sale("cut"));

    BonusShop survival;
    survival.put_all_on_sale();
    for (const std::string& id : survival.ids())
        EXPECT_TRUE(survival.is_on_sale(id)) << id;
}

TEST(BonusShop, RecordIsTheVersionAndTheIdsOnSale)
{
    BonusShop shop;
    shop.put_on_sale("heal_all");
    shop.put_on_sale("cut");
    StreamPair streams;
    const std::size_t start = streams.buffer.str().size();
    shop.write(streams.out);
    EXPECT_EQ(stream_fixtures::hex(streams.buffer.str().substr(start)),
              stream_fixtures::hex(Bytes().i32(0).u32(2).counted("cut").counted("heal_all")));
    streams.start_reading();
    BonusShop read;
    // Set before reading, so the result shows that reading replaces the sale list instead of
    // adding to it.
    read.put_on_sale("heal_all_ill");
    read.read(streams.in);
    ASSERT_TRUE(streams.in);
    EXPECT_EQ(read.on_sale(), (std::set<std::string>{"cut", "heal_all"}));
    EXPECT_EQ(read.ids().size(), 3u) << "the catalogue is not saved but made";
}

TEST(BonusPrice, EveryAttributeIsAPriceAndAMissingOneCostsNothing)
{
    test_support::TempDir folder;
    const std::string document = folder.file("levels.xml");
    // Prices are attributes of a bonus_price element directly under root.
    test_support::write_file(document, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                       "<root><bonus_price cut=\"120\" heal_all=\"300\" fly=\"7\"/></root>\n");
    const BonusPriceTable table = read_bonus_prices(document);
    EXPECT_EQ(bonus_price(table, "cut"), 120);
    EXPECT_EQ(bonus_price(table, "heal_all"), 300);
    EXPECT_EQ(bonus_price(table, "fly"), 7) << "an id no bonus has is kept harmlessly";
    // A catalogue id with no attribute costs 0.
    EXPECT_EQ(bonus_price(table, "heal_all_ill"), 0);

    // Both a missing file and a document without bonus_price give an empty table.
    EXPECT_TRUE(read_bonus_prices(folder.file("missing.xml")).empty());
    test_support::write_file(document, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><combs/></root>\n");
    EXPECT_TRUE(read_bonus_prices(document).empty());
}

}  // namespace
