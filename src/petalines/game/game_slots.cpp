#include "petalines/game/game_slots.h"

#include "petalines/game/game.h"
#include "petalines/io/stream_file.h"
#include "platform/files.h"
#include "velto/files/file.h"
#include "velto/log/log.h"

#include <cstdio>

namespace velto::petalines {

GameSlots::GameSlots(const std::string& folder, GameSession* session, const std::string& levels_document)
    : folder_(folder), session_(session), levels_document_(levels_document)
{}

GameSlots::~GameSlots() = default;

std::string GameSlots::path(const std::string& mode) const { return folder_ + "/" + mode + ".game"; }

bool GameSlots::exists(const std::string& mode) const { return file_exists(path(mode).c_str()); }

void GameSlots::new_game(const std::string& mode)
{
    mode_ = mode;
    game_ = std::make_unique<Game>("root", mode, session_, levels_document_);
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
    }
    close();
}

bool GameSlots::save()
{
    if (!game_ || !game_->save_allowed())
        return true;
    const std::string file = path(mode_);
    bool written = false;
    try {
        written = write_stream_file(file, [&](io::OStream& out) { write_game(out, *game_); });
    } catch (const std::exception&) {
    } catch (const char*) {
    }
    if (written) {
        log_line(message_log, "The game is saved: ") << file << std::endl;
    } else {
        log_line(warning_log, "The game cannot be saved: ") << file << std::endl;
        note_unwritten(file);
    }
    return written;
}

bool GameSlots::load(const std::string& mode)
{
    new_game(mode);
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

}  // namespace velto::petalines
