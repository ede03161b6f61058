// The level factory: mode names mapped exactly, the bounds of a location's levels, and the
// current level written into and read back from a saved game.
#include "petalines/levels/level_factory.h"

#include "petalines/desc/levels_desc.h"
#include "petalines/fixture/stream_pair.h"
#include "petalines/levels/kinds/clear_web_level.h"
#include "petalines/levels/kinds/clear_weed_level.h"
#include "petalines/levels/kinds/every_kind_levels.h"
#include "petalines/levels/kinds/fairy_level.h"
#include "petalines/levels/kinds/gather_petalines_level.h"
#include "petalines/levels/kinds/kind_board.h"
#include "petalines/levels/kinds/puzzle_level.h"
#include "petalines/levels/kinds/survival_level.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

// A named namespace keeps the kinds' fixture names from the folder's other tests, which share
// this file's compilation unit.
namespace level_factory_test {

using namespace kind_board;

using every_kind_levels::document;

// Returns the C string the call throws, or an empty string if it returns normally; exceptions of
// other types pass through.
std::string thrown_text(const std::function<void()>& call)
{
    try {
        call();
    } catch (const char* text) {
        return text;
    }
    return "";
}

struct Factory {
    petalines_fixture::SkinFixture files;
    test_support::TempDir folder;
    KindServices services;
    LevelsDesc levels;

    // Members are built in declaration order, so folder exists before levels reads the file that
    // write_document writes into it.
    Factory() : levels("root/adventure", write_document(folder))
    {
        services.fairy_looks = [](const std::string&) { return FairyLooks{}; };
        services.sound = [](const std::string&) {};
    }
    static std::string write_document(const test_support::TempDir& folder)
    {
        test_support::write_file(folder.file("levels.xml"), document);
        return folder.file("levels.xml");
    }
    // Levels come from the "park" location unless another location is named.
    std::unique_ptr<Level> make(std::int32_t index, const std::string& location = "park")
    {
        return level_factory(nullptr, levels, location, index, services);
    }
};

TEST(LevelKindOfMode, OnlyTheWholeNamesOfTheSixModesGiveAKind)
{
    struct Case {
        const char* mode;
        std::optional<LevelKind> kind;
    };
    // Only exact, case-sensitive names map to a kind. A trailing space, a prefix, a different
    // capital or an empty name gives nullopt.
    const Case cases[] = {
        {"gather_petalines", LevelKind::gather_petalines},
        {"clear_weed", LevelKind::clear_weed},
        {"clear_web", LevelKind::clear_web},
        {"fairy", LevelKind::fairy},
        {"puzzle", LevelKind::puzzle},
        {"survival", LevelKind::survival},
        {"clear_web ", std::nullopt},
        {"clear_we", std::nullopt},
        {"Fairy", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(level_kind_of_mode(c.mode), c.kind) << "'" << c.mode << "'";
}

TEST(LevelFactory, EachModeMakesItsKindAndOtherModesNone)
{
    Factory factory;
    const std::vector<const std::type_info*> kinds{&typeid(GatherPetalinesLevel), &typeid(ClearWeedLevel),
                                                   &typeid(ClearWebLevel),        &typeid(FairyLevel),
                                                   &typeid(PuzzleLevel),          &typeid(SurvivalLevel)};
    // Park levels 0 to 5 follow the order of the kinds vector. Indices 6 to 8 are within the count
    // of 9 yet make no level.
    for (std::int32_t index = 0; index < 6; ++index) {
        const std::unique_ptr<Level> level = factory.make(index);
        ASSERT_NE(level, nullptr) << index;
        EXPECT_EQ(typeid(*level), *kinds[static_cast<std::size_t>(index)]) << index;
        EXPECT_EQ(level->location_name(), "park");
        EXPECT_EQ(level->index(), index);
        // A board width of 0 shows the grid is still empty until init_board is called.
        EXPECT_EQ(level->board().width(), 0) << "the factory does not fill the board";
    }
    for (std::int32_t index : {6, 7, 8})
        EXPECT_EQ(factory.make(index), nullptr) << index;
}

TEST(LevelFactory, AnIndexPastTheLevelsGivesNoneAndANegativeOneRaises)
{
    Factory factory;
    EXPECT_EQ(factory.make(9), nullptr) << "index equal to the count";
    EXPECT_EQ(factory.make(100), nullptr);
    // A negative index and an unknown location both throw a C string rather than returning null.
    EXPECT_EQ(thrown_text([&] { factory.make(-1); }), "Level not exist");
    EXPECT_EQ(thrown_text([&] { factory.make(0, "lake"); }), "Location not exist");
}

TEST(LevelFactory, TheCurrentLevelComesBackFromTheSavedGame)
{
    Factory factory;
    std::unique_ptr<Level> level = factory.make(2);
    level->init_board();
    auto& web = dynamic_cast<ClearWebLevel&>(*level);
    petalines_fixture::StreamPair pair;
    // A level record and an empty one are written, followed by 11. Reading 11 back shows that both
    // reads stop at the ends of their records.
    write_level(pair.out, level.get());
    write_level(pair.out, nullptr);
    velto::io::write_pod32(pair.out, std::int32_t{11});

    pair.start_reading();
    const std::unique_ptr<Level> read = read_level(pair.in, nullptr, factory.levels, factory.services);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(typeid(*read), typeid(ClearWebLevel));
    EXPECT_EQ(read->index(), 2);
    EXPECT_EQ(dynamic_cast<ClearWebLevel&>(*read).spec_cells_total(), web.spec_cells_total());
    EXPECT_EQ(read_level(pair.in, nullptr, factory.levels, factory.services), nullptr) << "no current level";
    std::int32_t next = 0;
    velto::io::read_pod32(pair.in, next);
    EXPECT_EQ(next, 11);
}

TEST(LevelFactory, APlaceTheDescriptionNoLongerHasFailsTheRead)
{
    Factory factory;
    petalines_fixture::StreamPair pair;
    // A record is built by hand for park level 7, whose mode the comment gives as "Fairy", a
    // spelling none of the six kinds accept. Reading it must give no level and fail the stream.
    velto::io::write_pod32(pair.out, std::int32_t{0});
    const std::uint8_t present = 1;
    pair.out.write_bytes(&present, 1);
    pair.out.write_string("park", 4);
    velto::io::write_pod32(pair.out, std::int32_t{7});  // mode "Fairy"
    pair.start_reading();
    EXPECT_EQ(read_level(pair.in, nullptr, factory.levels, factory.services), nullptr);
    EXPECT_FALSE(pair.in);
}

}  // namespace level_factory_test
