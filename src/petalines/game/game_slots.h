#pragma once
// A user's saved games: one ".game" file per mode in the user's folder, at most one game loaded at
// a time. Saving goes through "<file>.tmp" renamed over the old file, so a failed save keeps the
// old file and the game in memory; a file that cannot be read is set aside as "<file>.bad" and
// leaves no game.
#include <cstdint>
#include <memory>
#include <string>

namespace velto::petalines {

class Game;
class GameSession;

class GameSlots {
public:
    // The games of a mode are read with the levels of `levels_document`.
    GameSlots(const std::string& folder, GameSession* session, const std::string& levels_document);
    ~GameSlots();
    GameSlots(const GameSlots&) = delete;
    GameSlots& operator=(const GameSlots&) = delete;

    // "<folder>/<mode>.game".
    std::string path(const std::string& mode) const;
    bool exists(const std::string& mode) const;

    // A new game of the mode replaces the loaded one.
    void new_game(const std::string& mode);
    // Drops the loaded game.
    void close();
    // Deletes the file of the loaded game's mode (a missing one is no error) and drops the game.
    void remove();
    // Writes the loaded game when it allows saving. False when the file could not be written; the
    // old file and the game then stay as they were.
    bool save();
    // A new game of the mode read from its file; false, with no game, when the file is missing or
    // cannot be read (a damaged one is then set aside as "<file>.bad").
    bool load(const std::string& mode);

    Game* game() const { return game_.get(); }
    bool has_game() const { return game_ != nullptr; }
    // The loaded game's mode; empty without one.
    const std::string& mode() const { return mode_; }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    GameSession* session_;
    std::string levels_document_;
    std::unique_ptr<Game> game_;
    std::string mode_;
};

}  // namespace velto::petalines
