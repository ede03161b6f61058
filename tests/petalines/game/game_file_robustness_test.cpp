// Damaged saved games: every truncation and every flipped byte of a game in the middle of a level,
// read as a record and loaded from its ".game" file, which is then set aside as "<file>.bad".
#include "petalines/fixture/damaged_records.h"
#include "petalines/game/game.h"
#include "petalines/game/game_fixture.h"
#include "petalines/game/game_slots.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace {

using namespace velto::petalines;
using game_fixture::LevelsFolder;
using game_fixture::record_level;
namespace fs = std::filesystem;

struct DamagedGame : ::testing::Test {
    LevelsFolder folder;
    std::string user_folder = folder.temp.file("profiles/0");

    // An adventure game with a bit of everything, in the middle of a level.
    std::unique_ptr<GameSlots> played()
    {
        auto slots = std::make_unique<GameSlots>(user_folder, nullptr, folder.document);
        slots->new_game("adventure");
        Game& game = *slots->game();
        game.open_location("prehistory");
        game.open_location("forest");
        game.bonuses().add(*game.shop().find_bonus("cut"), 2);
        game.shop().put_on_sale("heal_all");
        game.advance_location("prehistory");
        EXPECT_TRUE(game.switch_level("prehistory", 1));
        record_level(game).board().at(2, 1).set_health(cell_dead);
        record_level(game).level_stat().add_points(12);
        return slots;
    }
};

TEST_F(DamagedGame, RecordsCutShortFailAndFlippedBytesAreReadSafely)
{
    const auto slots = played();
    std::stringbuf buffer(std::ios_base::out | std::ios_base::binary);
    velto::io::OStream out(&buffer);
    write_game(out, *slots->game());
    ASSERT_TRUE(out);
    petalines_fixture::expect_damage_handled(
        buffer.str(),
        [&](velto::io::IStream& in) {
            Game game("root", "adventure", nullptr, folder.document);
            try {
                read_game(in, game);
            } catch (const char*) {
                // A flipped place of the level names none the description has.
                in.setstate(velto::io::Stream::state_fail);
            } catch (const std::runtime_error&) {
                // A flipped mode names none the levels document has; the game's reader of the file
                // takes it as damage like any failure of the stream.
                in.setstate(velto::io::Stream::state_fail);
            }
            if (in && game.level()) {
                EXPECT_EQ(static_cast<game_fixture::RecordLevel*>(game.level())->made_for, &game);
            }
        },
        [](velto::io::IStream&) {});
}

TEST_F(DamagedGame, ADamagedFileIsSetAsideAndLeavesNoGame)
{
    const auto slots = played();
    ASSERT_TRUE(slots->save());
    const std::string file = slots->path("adventure");
    const std::string whole = test_support::read_file(file);
    ASSERT_TRUE(slots->load("adventure"));

    const auto load = [&](const std::string& bytes) {
        fs::remove(file + ".bad");
        test_support::write_file(file, bytes);
        GameSlots reader(user_folder, nullptr, folder.document);
        const bool loaded = reader.load("adventure");
        EXPECT_EQ(loaded, reader.has_game());
        if (!loaded) {
            EXPECT_TRUE(reader.mode().empty());
            EXPECT_FALSE(fs::exists(file));
            EXPECT_EQ(test_support::read_file(file + ".bad"), bytes);
        }
        return loaded;
    };
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(load(whole.substr(0, length)));
    }
    for (std::size_t at = 0; at < whole.size(); ++at) {
        SCOPED_TRACE(at);
        std::string flipped = whole;
        flipped[at] = static_cast<char>(flipped[at] ^ 0xFF);
        load(flipped);
    }
    // Without its header a saved game is damage, never a file of the older layout: zero-filled
    // by a crash, or a whole record that lost its first bytes.
    EXPECT_FALSE(load(std::string(whole.size(), '\0')));
    EXPECT_FALSE(load(whole.substr(21)));
    // A flipped byte in the header is damage too.
    for (std::size_t at = 0; at < 17; ++at) {
        std::string flipped = whole;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x01);
        EXPECT_FALSE(load(flipped)) << at;
    }
}

}  // namespace
