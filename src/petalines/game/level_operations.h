#pragma once
// What a game needs of its levels beyond the level base: making the level of a place of its mode
// (the level factory), the level's own record inside the saved game and its per-frame update. The
// program installs the level kinds' operations once at start-up; tests install their own. Until
// something is installed no level can be made or read, and a game between levels works as usual.
#include "velto/io/stream.h"

#include <boost/function.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace velto::petalines {

class Game;
class Level;

struct LevelOperations {
    // The level of (location, index) of the game's mode, its board not yet filled; none when the
    // location has no such level or its kind is unknown. Lookup failures throw as the levels
    // description does.
    boost::function<std::unique_ptr<Level>(Game&, const std::string& location, std::int32_t index)> make;
    // The level's own record, after the place the game writes before it.
    boost::function<void(io::OStream&, const Level&)> save;
    boost::function<void(io::IStream&, Level&)> load;
    boost::function<void(Level&, float dt)> update;
};

// Replaces the installed operations.
void install_level_operations(const LevelOperations& operations);
const LevelOperations& level_operations();

// The level part of a saved game: version 0, one byte telling whether a level follows, then its
// location name, its index and its own record. Reading makes the level anew for that place; a
// place that no longer gives a level fails the stream, as no record can be read into it.
void write_game_level(io::OStream& out, const Level* level);
std::unique_ptr<Level> read_game_level(io::IStream& in, Game& game);

}  // namespace velto::petalines
