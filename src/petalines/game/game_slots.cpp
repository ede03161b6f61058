#include "petalines/game/game_slots.h"

#include "petalines/game/game.h"
#include "petalines/io/stream_file.h"
#include "platform/files.h"
#include "platform/saved_files.h"
#include "velto/files/file.h"
#include "velto/log/log.h"

#include <cstdio>

namespace velto::petalines {

GameSlots::GameSlots(const std::string& folder, GameSession* session, const std::string& levels_document)
    : folder_(folder), session_(session), levels_document_(levels_document)
{}

GameSlots::~GameSlots() = default;

std::string GameSlots::path(const std::string& mode) const { return folder_ + "/" + mode + ".game"; }

bool GameSlots::exists(const std::string& mode) const
{
    const std::string file = path(mode);
    if (file_exists(file.c_str()))
        return true;
    note_missing(file);
    return false;
}

bool GameSlots::has_unsaved(const std::string& mode) const { return unsaved_.count(mode) != 0; }

void GameSlots::make_game(const std::string& mode)
{
    mode_ = mode;
    game_ = std::make_unique<Game>("root", mode, session_, levels_document_);
}

void GameSlots::new_game(const std::string& mode)
{
    unsaved_.erase(mode);
    make_game(mode);
}

void GameSlots::close()
{
    mode_.clear();
    game_.reset();
}

void GameSlots::remove()
{
    if (!mode_.empty()) {
        const std::string resolved = platform::resolve_path(path(mode_).c_str());
        std::remove(resolved.c_str());
        unsaved_.erase(mode_);
    }
    close();
}

bool GameSlots::save()
{
    // A game kept unsaved is written as soon as its file can be; one of the loaded game's mode is
    // that game, saved below.
    for (auto kept = unsaved_.begin(); kept != unsaved_.end();) {
        const std::string file = path(kept->first);
        if ((game_ && kept->first == mode_) || !save_stream_file_bytes(file, kept->second)) {
            ++kept;
            continue;
        }
        log_line(message_log, "The game kept since its save failed is saved: ") << file << std::endl;
        kept = unsaved_.erase(kept);
    }
    if (!game_ || !game_->save_allowed())
        return true;
    const std::string file = path(mode_);
    std::string bytes = stream_file_bytes([&](io::OStream& out) { write_game(out, *game_); });
    if (save_stream_file_bytes(file, bytes)) {
        log_line(message_log, "The game is saved: ") << file << std::endl;
        unsaved_.erase(mode_);
        return true;
    }
    log_line(warning_log, "The game cannot be saved: ") << file << std::endl;
    // Kept as it was to be saved: the game in memory may change once the save is over (the running
    // score folds in the level being played), and a closed one is gone.
    if (!bytes.empty())
        unsaved_[mode_] = std::move(bytes);
    return false;
}

bool GameSlots::read_file(const std::string& mode)
{
    make_game(mode);
    const std::string file = path(mode);
    const StreamFileRead result = read_stream_file(file, saved_game_bounds,
                                                   [&](io::IStream& in) { read_game(in, *game_); });
    if (result == StreamFileRead::read)
        return true;
    if (result == StreamFileRead::damaged)
        set_aside_damaged(file);
    close();
    return false;
}

bool GameSlots::read_unsaved(const std::string& mode)
{
    make_game(mode);
    if (read_stream_bytes(unsaved_.at(mode), [&](io::IStream& in) { read_game(in, *game_); })) {
        log_line(message_log, "The game kept since its save failed goes on: ") << path(mode) << std::endl;
        return true;
    }
    close();
    return false;
}

bool GameSlots::load(const std::string& mode)
{
    const bool kept = has_unsaved(mode);
    // A saved file at the name that the game has not read (a disk brought it back, the player put
    // it there) is the player's own game: it goes before the one kept, which is dropped once it is
    // read.
    if (!kept || platform::left_until_read(path(mode))) {
        if (read_file(mode)) {
            unsaved_.erase(mode);
            return true;
        }
        if (!kept)
            return false;
    }
    return read_unsaved(mode);
}

}  // namespace velto::petalines
