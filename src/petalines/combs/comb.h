#pragma once
// A comb: a shaped pattern of flower kinds the player can form on the board. Buyers order combs,
// the level's combs manager lists them, and turn resolution asks each listed comb for its
// placements on the board. The four shapes are in comb_shapes.h.
#include "petalines/board/comb_board.h"
#include "petalines/cells/cell.h"
#include "petalines/combs/comb_icon.h"
#include "velto/io/stream.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <list>

namespace velto::petalines {

// The game a comb belongs to. Stored as an object reference in the comb's record.
using CombGameHandle = boost::weak_ptr<io::Object>;

// Every placement of one comb.
using CombPlacements = std::list<CombCells>;

class Comb : public io::Object {
public:
    // Every kind parameter not a flower (cell_type_none), no game: what the stream factory makes
    // before load.
    Comb() = default;
    ~Comb() override = default;

    // Clears `out`, then appends every placement on the board now, in the shape's search order.
    virtual void find_placements(const CombBoard& board, CombPlacements& out) const = 0;
    // Same concrete class and equal kind parameters; the game does not take part.
    virtual bool equals(const Comb& other) const = 0;
    // The gold a buyer pays for the comb: the shape's entry of the comb price table.
    virtual int price() const = 0;

    // Kind parameters: a in every shape, b in QuadroComb, PentaComb and LargeComb, c in LargeComb.
    // A parameter the shape lacks reads cell_type_none.
    virtual CellType kind_a() const = 0;
    virtual CellType kind_b() const = 0;
    virtual CellType kind_c() const = 0;

    const CombGameHandle& holder() const { return holder_; }

    // Builds the icon from the level's cell images, replacing an earlier one. The icon is not
    // saved: a comb read from a stream has none until this runs.
    virtual void render_icon(const CombIconSkin& skin) = 0;
    // The icon unscaled at (0, 0); nothing before render_icon.
    void draw_icon(Kit::Graphics& graphics) const;
    // The icon's size; 0 before render_icon.
    int icon_width() const;
    int icon_height() const;
    const CombIcon& icon() const { return icon_; }

protected:
    explicit Comb(CombGameHandle holder) : holder_(std::move(holder)) {}

    // The record's tail: the game as an object reference, read back into the weak handle.
    void save_holder(io::OStream& out) const;
    void load_holder(io::IStream& in);
    void set_icon(CombIcon icon) { icon_ = std::move(icon); }

private:
    CombGameHandle holder_;
    CombIcon icon_;
};

using CombPtr = boost::shared_ptr<Comb>;

}  // namespace velto::petalines
