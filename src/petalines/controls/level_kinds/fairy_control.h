#pragma once
// The fairy of the fairy level and its six bonds: the fairy stands until a flower is removed from
// one of the board's fixed cells, then flies once and stands again; a bond's image goes for good
// when the flower of its cell is removed. The level registers the control as a board listener,
// steps it every frame, moves it with the board and saves it with its own record.
#include "kit/graphics/graphics.h"
#include "kit/graphics/image.h"
#include "petalines/board/game_events_listener.h"
#include "petalines/controls/level_kinds/fairy_bonds.h"
#include "velto/io/stream.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/spots/animation_spot.h"
#include "velto/math/point2.h"

#include <string>
#include <vector>

namespace velto::petalines {

// The pictures of the fairy: its two animations and the six bond images, each where it is drawn.
struct FairyLooks {
    struct Picture {
        Kit::ImagePtr image;
        math::Point2<int> position;
        // An animation with a key also takes its play time, loop and blending from the skin.
        std::string key;
    };
    Picture stand;
    Picture fly;
    std::vector<Picture> bonds;

    // The animations "<path>/stand/<type>" and "<path>/fly/<type>" placed at "<path>/stand" and
    // "<path>/fly", and the bond images "<path>/bind_1" .. "<path>/bind_6", from the current skin.
    static FairyLooks from_skin(const std::string& skin_path, const std::string& fairy_type);
};

class FairyControl : public kit::Control, public GameEventsListener {
public:
    // The fairy starts standing; the control takes the skin path's position.
    FairyControl(const std::string& skin_path, const std::string& fairy_type);
    FairyControl(const std::string& skin_path, const FairyLooks& looks);
    ~FairyControl() override;

    void calculate(float dt);
    // The control's position in the skin, before the level moved it.
    const math::Point2<int>& initial_position() const { return initial_position_; }
    bool is_flying() const { return fly_.is_playing(); }
    const FairyBonds& bonds() const { return bonds_; }

    void on_cell_removed(BoardManager& manager, const CellIndex& cell) override;
    void save(io::OStream& out) const { bonds_.save(out); }
    void load(io::IStream& in) { bonds_.load(in); }

    void on_draw(Kit::Graphics* g) override;

private:
    kit::AnimationSpot stand_;
    kit::AnimationSpot fly_;
    std::vector<FairyLooks::Picture> bond_images_;
    FairyBonds bonds_;
    math::Point2<int> initial_position_;
};

}  // namespace velto::petalines
