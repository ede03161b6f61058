#pragma once
// The adventure is finished: the whole game's totals.
#include "petalines/screens/dialogs/result_dialog.h"

namespace velto::petalines {

class GameStat;

class AdventureCompleteScreen : public ResultDialog {
public:
    explicit AdventureCompleteScreen(const GameStat& stat);
    ~AdventureCompleteScreen() override;
};

}  // namespace velto::petalines
