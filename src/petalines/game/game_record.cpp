/*
 * Writes and reads the ".game" record field by field in one fixed order, so the two functions must
 * change together. Reading takes a shared holder from the stream and points it at the game being
 * filled. It then overwrites the game's mode strings and lasting state. The saved level is read
 * last and kept only when the stream is still usable, so a broken file leaves the game's previous
 * level.
 */
#include "petalines/game/game.h"
#include "petalines/game/game_holder.h"
#include "petalines/game/level_operations.h"
#include "petalines/io/record_io.h"
#include "petalines/levels/level.h"
#include "velto/io/ref_ptr_io.h"

namespace velto::petalines {

io::OStream& write_game(io::OStream& out, const Game& game)
{
    write_record_version(out);
    io::write_shared_ptr(out, game.holder());
    out.write_string(game.root_key());
    out.write_string(game.mode_name());
    out.write_string(game.mode_path());
    write_string_set(out, game.open_locations());
    write_game_stat(out, game.stat());
    game.bonuses().write(out);
    game.shop().write(out);
    write_lives(out, game.lives());
    write_string_int_map(out, game.locations_progress());
    io::write_pod8(out, game.map_position());
    // The flag is one byte, 1 or 0; reading treats any nonzero byte as set.
    const char new_bonus = game.new_bonus_flag() ? 1 : 0;
    out.write_bytes(&new_bonus, 1);
    write_game_level(out, game.level());
    return out;
}

io::IStream& read_game(io::IStream& in, Game& game)
{
    read_record_version(in);
    boost::shared_ptr<GameHolder> holder;
    io::read_shared_ptr(in, holder);
    // A failed holder read stops before any field of the game changes.
    if (!in.usable())
        return in;
    if (!holder) {
        // Every saved game has its holder.
        in.setstate(io::Stream::state_fail);
        return in;
    }
    // A different holder takes the game's place; the old one is let go only while it still points
    // at this game.
    if (game.holder_ != holder) {
        if (game.holder_->game() == &game)
            game.holder_->set_game(nullptr);
        game.holder_ = holder;
    }
    game.holder_->set_game(&game);
    in.read_string(game.root_key_);
    in.read_string(game.mode_name_);
    in.read_string(game.mode_path_);
    read_string_set(in, game.open_locations_);
    read_game_stat(in, game.stat_);
    game.bonuses_.read(in);
    game.shop_.read(in);
    read_lives(in, game.lives_);
    read_string_int_map(in, game.location_progress_);
    io::read_pod8(in, game.map_position_);
    char new_bonus = 0;
    in.read_byte(new_bonus);
    game.new_bonus_ = new_bonus != 0;
    // A failure in the fields above leaves them partly overwritten, but the level is not touched.
    if (!in.usable())
        return in;
    // The previous level goes only once the saved one is read whole.
    std::unique_ptr<Level> level = read_game_level(in, game);
    if (in.usable())
        game.level_ = std::move(level);
    return in;
}

}  // namespace velto::petalines
