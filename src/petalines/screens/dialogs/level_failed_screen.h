#pragma once
// A level was lost and lives remain: the lives left and the level's statistics.
#include "petalines/screens/dialogs/result_dialog.h"

#include <cstdint>

namespace velto::petalines {

class LevelStat;

class LevelFailedScreen : public ResultDialog {
public:
    LevelFailedScreen(const LevelStat& stat, std::int32_t lives);
    ~LevelFailedScreen() override;
};

}  // namespace velto::petalines
