#pragma once
// The miniature target picture of a puzzle level: the board layout of the puzzle map, offset rows
// included, fitted to the control by the ratio of its size to the cell skin's reference size.
// Values 1 to 8 show that flower kind less one; any other value leaves its place empty.
#include "velto/kit/gui/control.h"

#include <string>

namespace velto::petalines {

class CellSkin;
struct BoardDesc;

class PuzzleSampleControl : public kit::Control {
public:
    // Neither the map nor the skin is owned; both outlive the control.
    PuzzleSampleControl(const std::string& skin_path, const BoardDesc* puzzle_map, const CellSkin* skin);

    void on_draw(Kit::Graphics* g) override;

private:
    const BoardDesc* puzzle_map_;
    const CellSkin* skin_;
};

}  // namespace velto::petalines
