#pragma once
// The four comb shapes on the board of offset rows (odd rows sit half a cell to the right):
//   SmallComb  (a)       a triangle of three mutually neighbouring cells of kind a;
//   QuadroComb (a, b)    an upright rhombus: top a, middle pair b b, bottom a;
//   PentaComb  (a, b)    an X: centre b with its four diagonal neighbours a;
//   LargeComb  (a, b, c) a hexagon: centre c, the ring alternating a, b from the upper-left on.
// Each is registered with the object-stream factories under its stored class name.
#include "petalines/combs/comb.h"
#include "petalines/io/record_io.h"

#include <array>
#include <cstdint>
#include <vector>

namespace velto::petalines {

// One cell of a pattern: its offset from the pattern's anchor and which kind parameter it holds.
struct CombPatternCell {
    std::int32_t dx;
    std::int32_t dy;
    std::int32_t kind_slot;  // 0 = a, 1 = b, 2 = c
};

// Where a shape is searched for: the top row y runs from 0 to height - rows, the anchor column
// from x_first to width - x_margin; at each position the patterns of the top row's parity are
// tested in order, each cell list in the placement's cell order.
struct CombShape {
    struct Parity {
        std::int32_t x_first;
        std::int32_t x_margin;
        std::vector<std::vector<CombPatternCell>> patterns;
    };
    std::int32_t rows;
    Parity even;
    Parity odd;
};

// Clears `out` and appends every placement of the shape with the given kind parameters.
void search_comb_shape(const CombShape& shape, const CellType* kinds, const CombBoard& board, CombPlacements& out);

// What the four shapes share: the kind parameters, their record, the search and equality.
// `Derived` supplies `static const CombShape& shape()`, `static const CombIconModel& icon_model()`
// and `price()`.
template <class Derived, std::size_t KindCount>
class ShapedComb : public Comb {
public:
    using Kinds = std::array<CellType, KindCount>;

    ShapedComb() { kinds_.fill(cell_type_none); }
    ShapedComb(const Kinds& kinds, CombGameHandle holder) : Comb(std::move(holder)), kinds_(kinds) {}

    const Kinds& kinds() const { return kinds_; }
    CellType kind_a() const override { return kind(0); }
    CellType kind_b() const override { return kind(1); }
    CellType kind_c() const override { return kind(2); }

    void find_placements(const CombBoard& board, CombPlacements& out) const override
    {
        search_comb_shape(Derived::shape(), kinds_.data(), board, out);
    }

    void render_icon(const CombIconSkin& skin) override
    {
        set_icon(render_comb_icon(Derived::icon_model(), kinds_.data(), skin));
    }

    bool equals(const Comb& other) const override
    {
        const auto* same_shape = dynamic_cast<const Derived*>(&other);
        return same_shape && same_shape->kinds_ == kinds_;
    }

    // Record: version 0, the kind parameters, the game as an object reference.
    void save(io::OStream& out) const override
    {
        write_record_version(out);
        for (CellType kind : kinds_)
            io::write_pod32(out, static_cast<std::int32_t>(kind));
        save_holder(out);
    }

    void load(io::IStream& in) override
    {
        read_record_version(in);
        for (CellType& kind : kinds_) {
            std::int32_t value = kind;
            io::read_pod32(in, value);
            kind = static_cast<CellType>(value);
        }
        load_holder(in);
    }

private:
    CellType kind(std::size_t slot) const { return slot < KindCount ? kinds_[slot] : cell_type_none; }

    Kinds kinds_;
};

class SmallComb final : public ShapedComb<SmallComb, 1> {
public:
    SmallComb() = default;
    SmallComb(CellType a, CombGameHandle holder) : ShapedComb({a}, std::move(holder)) {}
    int price() const override;
    static const CombShape& shape();
    static const CombIconModel& icon_model();
};

class QuadroComb final : public ShapedComb<QuadroComb, 2> {
public:
    QuadroComb() = default;
    QuadroComb(CellType a, CellType b, CombGameHandle holder) : ShapedComb({a, b}, std::move(holder)) {}
    int price() const override;
    static const CombShape& shape();
    static const CombIconModel& icon_model();
};

class PentaComb final : public ShapedComb<PentaComb, 2> {
public:
    PentaComb() = default;
    PentaComb(CellType a, CellType b, CombGameHandle holder) : ShapedComb({a, b}, std::move(holder)) {}
    int price() const override;
    static const CombShape& shape();
    static const CombIconModel& icon_model();
};

class LargeComb final : public ShapedComb<LargeComb, 3> {
public:
    LargeComb() = default;
    LargeComb(CellType a, CellType b, CellType c, CombGameHandle holder) : ShapedComb({a, b, c}, std::move(holder)) {}
    int price() const override;
    static const CombShape& shape();
    static const CombIconModel& icon_model();
};

}  // namespace velto::petalines
