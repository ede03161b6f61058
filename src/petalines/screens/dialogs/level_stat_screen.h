#pragma once
// A level was won: its points and turns, its gold, longest chain, combs and butterflies when not
// 0, and its time when not 0.
#include "petalines/screens/dialogs/result_dialog.h"

namespace velto::petalines {

class LevelStat;

class LevelStatScreen : public ResultDialog {
public:
    explicit LevelStatScreen(const LevelStat& stat);
    ~LevelStatScreen() override;
};

}  // namespace velto::petalines
