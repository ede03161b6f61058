#pragma once
// The handle through which objects saved with a game (combs) refer back to it. It is itself a
// stream object, stored in the ".game" file as a shared reference, so every reference to it in one
// stream reads back as the same holder.
#include "velto/io/stream.h"

namespace velto::petalines {

class Game;

class GameHolder : public io::Object {
public:
    GameHolder() = default;
    explicit GameHolder(Game* game) : game_(game) {}

    // Its record is one int32 0; reading skips one int32.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;

    // Null until the game points it at itself.
    Game* game() const { return game_; }
    void set_game(Game* game) { game_ = game; }

private:
    Game* game_ = nullptr;
};

}  // namespace velto::petalines
