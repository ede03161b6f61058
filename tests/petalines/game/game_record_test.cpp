// The ".game" record: its exact bytes, a game in the middle of a level written and read back
// equal, the mode strings of the file, the shared holder, and a level place the description no
// longer has.
#include "petalines/fixture/stream_pair.h"
#include "petalines/game/game.h"
#include "petalines/game/game_fixture.h"
#include "petalines/game/game_holder.h"
#include "petalines/io/record_io.h"
#include "velto/io/ref_ptr_io.h"
#include "velto/io/stream_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace velto::petalines;
using game_fixture::LevelsFolder;
using game_fixture::record_level;
using game_fixture::RecordLevel;
using petalines_fixture::StreamPair;
using stream_fixtures::Bytes;

// Each test gets a fresh LevelsFolder, which writes the levels document into a temporary folder
// and installs the record level kind for the test's lifetime. Its destructor puts back the level
// operations that were installed before the test, including any the test installs itself.
struct GameRecord : ::testing::Test {
    LevelsFolder folder;

    // Builds a game over the fixture's document, with root key "root" and the given mode. Writing
    // and reading use two separate games made this way, so the read game starts with nothing from
    // the written one.
    std::unique_ptr<Game> make(const char* mode = "adventure")
    {
        return std::make_unique<Game>("root", mode, nullptr, folder.document);
    }
};

TEST_F(GameRecord, Bytes)
{
    const std::unique_ptr<Game> game = make();
    game->open_location("prehistory");
    game->open_location("forest");
    game->stat().add_points(7);
    game->stat().set_gold(11);
    LevelStat finished;
    finished.add_points(100);
    finished.add_gold(4);
    finished.add_turn();
    finished.raise_max_avalanche(5);
    finished.add_comb();
    finished.add_butterfly();
    game->stat().add_level_stat(finished);
    game->stat().add_time(1.5f);
    game->shop().put_on_sale("cut");
    game->lives().lose_life();
    game->advance_location("prehistory");
    game->advance_location("prehistory");
    game->set_map_position({-40, 25});
    game->set_new_bonus_flag();

    StreamPair streams;
    write_game(streams.out, *game);
    ASSERT_TRUE(streams.out);
    Bytes expected;
    // The stream's header comes first. Every expected byte string in this file starts with it.
    expected.header().i32(0);
    // The holder is written as a shared reference: ref 2 carrying its class name. The "long" entry
    // that follows is ref 3.
    expected.ref(2).u32(0).counted("class velto::petalines::GameHolder").u32(4).i32(0);
    expected.ref(3).u32(0).counted("long").u32(4).u32(0);
    // The mode path is the root key and the mode joined by "/", so "root" and "adventure" give
    // "root/adventure".
    expected.counted("root").counted("adventure").counted("root/adventure");
    expected.u32(2).counted("forest").counted("prehistory");
    // After a leading zero come points 7 and gold 11. Then the finished level's totals: 100
    // points, 4 gold, 1 turn, max avalanche 5, 1 comb and 1 butterfly. The time 1.5 comes last.
    expected.i32(0).i32(7).i32(11).i32(100).i32(4).i32(1).i32(5).i32(1).i32(1).f32(1.5f);
    expected.i32(0).u32(0);                 // no bonuses owned
    expected.i32(0).u32(1).counted("cut");  // on sale
    expected.i32(0).i32(2);                 // lives
    expected.u32(1).counted("prehistory").i32(2);
    expected.i32(-40).i32(25).u8(1);
    expected.i32(0).u8(0);  // no level
    EXPECT_EQ(streams.bytes(), expected.str());

    // No level was switched to before writing, so the read game has none either.
    streams.start_reading();
    const std::unique_ptr<Game> read = make();
    read_game(streams.in, *read);
    ASSERT_TRUE(streams.in);
    EXPECT_FALSE(read->level());
    EXPECT_EQ(read->map_position().x, -40);
    EXPECT_EQ(read->location_progress("prehistory"), 2);
}

// Sizes are asserted first, so indexing both cell vectors stays in range. A failed ASSERT here
// only returns from this helper. SCOPED_TRACE tags each mismatch with the index of the cell.
void expect_same_board(const CellGrid& a, const CellGrid& b)
{
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    ASSERT_EQ(a.cells().size(), b.cells().size());
    for (std::size_t i = 0; i < a.cells().size(); ++i) {
        SCOPED_TRACE(i);
        const Cell& x = a.cells()[i];
        const Cell& y = b.cells()[i];
        EXPECT_EQ(x.kind(), y.kind());
        EXPECT_EQ(x.health(), y.health());
        EXPECT_EQ(x.overlay(), y.overlay());
        EXPECT_EQ(x.flags(), y.flags());
        EXPECT_EQ(x.age(), y.age());
    }
}

TEST_F(GameRecord, AGameInTheMiddleOfALevelReadsBackEqual)
{
    const std::unique_ptr<Game> game = make();
    game->open_location("prehistory");
    game->open_location("lake");
    game->stat().add_points(315);
    // A negative gold value checks that the signed number survives the round trip.
    game->stat().set_gold(-3);
    LevelStat finished;
    finished.add_points(200);
    finished.add_gold(9);
    finished.raise_max_avalanche(4);
    game->stat().add_level_stat(finished);
    game->stat().add_time(12.25f);
    game->complete_location("forest");
    game->shop().put_on_sale("heal_all");
    game->bonuses().add(*game->shop().find_bonus("cut"), 3);
    game->bonuses().add(*game->shop().find_bonus("heal_all_ill"), 1);
    game->lives().add_life();
    game->advance_location("prehistory");
    game->set_map_position({123, -456});
    // Prehistory has two levels, so index 1 is below the count and make_record_level returns a
    // level.
    ASSERT_TRUE(game->switch_level("prehistory", 1));
    RecordLevel& level = record_level(*game);
    // Each of the cell's fields is set on some cell, so expect_same_board checks every field
    // through a real round trip.
    level.board().at(1, 1) = Cell(static_cast<CellType>(4), cell_ill);
    level.board().at(1, 1).set_age(6);
    level.board().at(2, 0).set_overlay(overlay_web);
    level.board().at(0, 1).set_flags(board_code_refill | board_code_fixed);
    level.level_stat().add_points(30);
    level.level_stat().add_turn();
    // This is the level kind's own number, which save_record_level writes after the board and the
    // level statistics.
    level.own = 77;

    StreamPair streams;
    write_game(streams.out, *game);
    streams.start_reading();
    const std::unique_ptr<Game> read = make();
    read_game(streams.in, *read);
    ASSERT_TRUE(streams.in);
    // No bytes are left, so the reader consumed exactly what the writer produced, down to the
    // level's own number.
    EXPECT_EQ(streams.in.bytes_remaining(), 0);

    EXPECT_EQ(read->holder()->game(), read.get());
    EXPECT_EQ(read->root_key(), "root");
    EXPECT_EQ(read->mode_name(), "adventure");
    EXPECT_EQ(read->mode_path(), "root/adventure");
    EXPECT_EQ(read->open_locations(), game->open_locations());
    const GameStat& a = game->stat();
    const GameStat& b = read->stat();
    EXPECT_EQ(b.points(), a.points());
    EXPECT_EQ(b.gold(), a.gold());
    EXPECT_EQ(b.time(), a.time());
    EXPECT_EQ(b.total_points(), a.total_points());
    EXPECT_EQ(b.total_gold(), a.total_gold());
    EXPECT_EQ(b.total_turns(), a.total_turns());
    EXPECT_EQ(b.max_avalanche(), a.max_avalanche());
    EXPECT_EQ(b.total_combs(), a.total_combs());
    EXPECT_EQ(b.total_butterflies(), a.total_butterflies());
    ASSERT_EQ(read->bonuses().items().size(), 2u);
    EXPECT_EQ(read->bonuses().count("cut"), 3);
    EXPECT_EQ(read->bonuses().count("heal_all_ill"), 1);
    EXPECT_EQ(read->shop().on_sale(), game->shop().on_sale());
    EXPECT_EQ(read->lives().count(), 4);
    EXPECT_EQ(read->locations_progress(), game->locations_progress());
    EXPECT_EQ(read->map_position().x, 123);
    EXPECT_EQ(read->map_position().y, -456);
    EXPECT_EQ(read->new_bonus_flag(), game->new_bonus_flag());

    ASSERT_TRUE(read->level());
    const RecordLevel& read_level = record_level(*read);
    // The level was made anew through the installed make operation, for the reading game.
    EXPECT_EQ(read_level.made_for, read.get());
    EXPECT_EQ(read_level.location_name(), "prehistory");
    EXPECT_EQ(read_level.index(), 1);
    // The saved board is used as it stands.
    EXPECT_FALSE(read_level.filled);
    expect_same_board(read_level.board(), level.board());
    EXPECT_EQ(read_level.level_stat().points(), 30);
    EXPECT_EQ(read_level.level_stat().turns(), 1);
    EXPECT_EQ(read_level.own, 77);
}

// A game made as adventure takes on the survival mode stored in the file, and its mode path
// follows.
TEST_F(GameRecord, TheFilesModeReplacesTheGames)
{
    const std::unique_ptr<Game> survival = make("survival");
    StreamPair streams;
    write_game(streams.out, *survival);
    streams.start_reading();
    const std::unique_ptr<Game> read = make("adventure");
    read_game(streams.in, *read);
    ASSERT_TRUE(streams.in);
    EXPECT_EQ(read->mode_name(), "survival");
    EXPECT_EQ(read->mode_path(), "root/survival");
}

// Objects saved with the game (combs) refer to its holder later in the same stream.
TEST_F(GameRecord, LaterReferencesToTheHolderReachTheGameReadBefore)
{
    const std::unique_ptr<Game> game = make();
    StreamPair streams;
    write_game(streams.out, *game);
    // The holder is written a second time. The stream shares references, so this write only refers
    // back to the holder written inside the game.
    velto::io::write_shared_ptr(streams.out, game->holder());
    streams.start_reading();
    const std::unique_ptr<Game> read = make();
    // The holder is kept from before the read, to show that reading replaces it with a new one.
    const GameHolder* made = read->holder().get();
    read_game(streams.in, *read);
    boost::shared_ptr<GameHolder> later;
    velto::io::read_shared_ptr(streams.in, later);
    ASSERT_TRUE(streams.in);
    EXPECT_NE(read->holder().get(), made);
    // The later reference resolves to the holder the read made, and that holder points at the read
    // game.
    EXPECT_EQ(later, read->holder());
    EXPECT_EQ(later->game(), read.get());
}

// A make operation that never makes a level, as if the description had none at the saved place.
std::unique_ptr<Level> no_level(Game&, const std::string&, std::int32_t) { return nullptr; }

TEST_F(GameRecord, ALevelPlaceWithoutALevelNowFailsTheRead)
{
    const std::unique_ptr<Game> game = make();
    ASSERT_TRUE(game->switch_level("forest", 0));
    StreamPair streams;
    write_game(streams.out, *game);
    streams.start_reading();
    // These operations stay installed until the fixture's RecordLevels restores the earlier ones
    // at teardown.
    LevelOperations none = game_fixture::record_level_operations();
    none.make = &no_level;
    install_level_operations(none);
    const std::unique_ptr<Game> read = make();
    read_game(streams.in, *read);
    // The saved level cannot be made again, so the stream goes into failure and the game is left
    // without a level.
    EXPECT_FALSE(streams.in);
    EXPECT_FALSE(read->level());
}

}  // namespace

namespace {

// The locations' progress: a count behind the long-count marker is read, a name given twice keeps
// its last value, and the reader starts from an empty map.
TEST(StringIntMap, ReadsTheMarkedCountAndAssignsByKey)
{
    StreamPair streams;
    Bytes body;
    // 0xFFFFFFFE marks a long count, and the real count 3 follows it. The key "b" comes twice:
    // first with 2, then with 9.
    body.u32(0xFFFFFFFE).u32(3).counted("b").i32(2).counted("a").i32(-1).counted("b").i32(9);
    streams.out.write_bytes(body.str().data(), body.str().size());
    streams.start_reading();
    std::map<std::string, std::int32_t> map{{"old", 1}};
    read_string_int_map(streams.in, map);
    ASSERT_TRUE(streams.in);
    // "old" is gone, because the reader starts from an empty map. "b" holds 9, the last value
    // given for it.
    EXPECT_EQ(map, (std::map<std::string, std::int32_t>{{"a", -1}, {"b", 9}}));

    StreamPair written;
    write_string_int_map(written.out, map);
    // The writer uses a plain count of 2, with no marker, and writes the entries in key order, "a"
    // before "b".
    EXPECT_EQ(written.bytes(), Bytes().header().u32(2).counted("a").i32(-1).counted("b").i32(9).str());
}

}  // namespace
