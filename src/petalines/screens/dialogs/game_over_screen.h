#pragma once
// A level was lost with no life left: the whole game's totals.
#include "petalines/screens/dialogs/result_dialog.h"

namespace velto::petalines {

class GameStat;

class GameOverScreen : public ResultDialog {
public:
    explicit GameOverScreen(const GameStat& stat);
    ~GameOverScreen() override;
};

}  // namespace velto::petalines
