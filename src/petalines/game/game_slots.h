#pragma once
// A user's saved games: one ".game" file per mode in the user's folder, at most one game loaded at
// a time. Saving goes through "<file>.tmp" renamed over the old file, so a failed save keeps the
// old file and the game in memory; a file that cannot be read is set aside as "<file>.bad" and
// leaves no game. A game whose last save failed (a full disk, a folder that refuses the game, a link
// to a disk not connected) stays this run's game of its mode once it is closed: it is the one
// continued, and each save writes it until one succeeds.
#include <cstdint>
#include <map>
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
    // Whether the mode's file is there. Asking is looking for it: one that comes later behind a
    // link to a disk not connected now is left as it is until it is read.
    bool exists(const std::string& mode) const;
    // Whether a game of the mode is kept since its last save failed.
    bool has_unsaved(const std::string& mode) const;
    bool has_unsaved() const { return !unsaved_.empty(); }

    // A new game of the mode replaces the loaded one, and one of the mode kept unsaved.
    void new_game(const std::string& mode);
    // Drops the loaded game; kept, as its last save left it, when that save failed.
    void close();
    // Deletes the file of the loaded game's mode (a missing one is no error) and drops the game,
    // kept unsaved or not.
    void remove();
    // Writes the games kept unsaved and the loaded game when it allows saving. False when the
    // loaded game's file could not be written; the old file and the game then stay as they were,
    // and the game is kept as it was to be saved.
    bool save();
    // The mode's game to go on with: the one kept unsaved, else (or when the file at its name is a
    // saved one the game has not read, which is the player's) the one read from its file. False,
    // with no game, when there is neither (a damaged file is then set aside as "<file>.bad").
    bool load(const std::string& mode);

    Game* game() const { return game_.get(); }
    bool has_game() const { return game_ != nullptr; }
    // The loaded game's mode; empty without one.
    const std::string& mode() const { return mode_; }
    const std::string& folder() const { return folder_; }

private:
    void make_game(const std::string& mode);
    bool read_file(const std::string& mode);
    bool read_unsaved(const std::string& mode);

    std::string folder_;
    GameSession* session_;
    std::string levels_document_;
    std::unique_ptr<Game> game_;
    std::string mode_;
    // By mode, the bytes of each game whose last save failed.
    std::map<std::string, std::string> unsaved_;
};

}  // namespace velto::petalines
