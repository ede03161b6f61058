#pragma once
// The controls that show a level's board. `BackBoardControl` draws the background composed once
// when it is made. `BoardControl` draws the flowers and the selection marker and turns the pointer
// into moves: moving selects the nearest triangle, a left press turns it clockwise, a right press
// counter-clockwise; with a cell bonus armed, a left press applies the bonus to the triangle
// instead and a right press cancels it.
#include "kit/graphics/memory_image.h"
#include "petalines/bonuses/bonus.h"
#include "petalines/cells/cell.h"
#include "petalines/controls/board_env.h"
#include "velto/kit/gui/control.h"
#include "velto/math/point2.h"

#include <boost/function.hpp>

#include <memory>
#include <string>

namespace velto::petalines {

class CellGrid;
class CellSkin;
class BoardControlSelection;

class BackBoardControl : public kit::Control {
public:
    // Composes the background of the board's cells into an image of the control's size.
    BackBoardControl(const CellGrid& cells, const CellSkin& cell_skin, const std::string& skin_path,
                     kit::Control* parent = nullptr);
    ~BackBoardControl() override;

    const Kit::MemoryImage& image() const { return image_; }
    void on_draw(Kit::Graphics* g) override;

private:
    Kit::MemoryImage image_;
};

class BoardControl : public kit::Control {
public:
    using Completion = boost::function<void()>;
    // Asked before a rotation that involves an ill flower; false keeps the triangle still.
    using RotationCheck = boost::function<bool(BoardManager& manager, const CellList& cells)>;

    // Selects over the manager's board with the cell skin of its environment.
    explicit BoardControl(GameBoardManager& manager);
    ~BoardControl() override;

    GameBoardManager& board_manager() const;
    BoardControlSelection& selection() const;
    // For good: the level is won or lost, and the pointer selects nothing any more.
    void reset_selection();
    void set_rotation_check(RotationCheck check);

    // The bonus waits for the next left press on a triangle; the completion runs once the bonus
    // was used. An empty handle disarms. The owner (the bonus bar that armed it) may disarm its
    // own bonus when it is rebuilt or destroyed, so that no completion calls into a freed bar.
    void arm_bonus(const BonusPtr& bonus, Completion completion, const void* owner = nullptr);
    void disarm_bonus_of(const void* owner);
    const BonusPtr& armed_bonus() const;

    // Rotates the cells in the given order unless a rotation check is set, one of them is ill,
    // and the check refuses.
    void request_rotation(const CellList& cells);
    // The pointer at a point in application coordinates.
    void track_pointer(const math::Point2<int>& point);
    // The left and right presses on the selected triangle.
    void on_select();
    void on_context_press();

    void test_event(kit::TestResult& result, const kit::events::Event& event) override;
    // Pointer moves and presses, unless an earlier control took them; never answers that it
    // handled one, so the other controls see them too.
    void process_event(kit::ProcessResult& result, const kit::events::Event& event) override;
    void on_draw(Kit::Graphics* g) override;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
