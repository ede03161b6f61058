#pragma once
// One-shot aids the player buys, wins and uses during a level: "cut" removes the three cells of a
// picked triangle; "heal_all" heals every ill and dead flower; "heal_all_ill" heals the ill ones
// and leaves the dead dead. The heals act through a shake of the whole board: each cell changes
// when its own shake ends, not at the moment of use.
#include "petalines/board/board_manager.h"
#include "petalines/cells/cell.h"
#include "velto/io/stream.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace velto::petalines {

class Bonus;
using BonusPtr = boost::shared_ptr<Bonus>;

class Bonus : public io::Object {
public:
    // The base part of every bonus record: version 0, then the id.
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    ~Bonus() override = default;

    // An instant bonus acts on the whole board at once (used from the bonus bar); the others wait
    // for the player to pick a triangle.
    virtual bool is_instant() const { return false; }
    virtual BonusPtr clone() const = 0;
    virtual void apply(BoardManager& manager, const CellList& cells) const = 0;

    const std::string& id() const { return id_; }

    // The one way to use a bonus: refused (false, nothing happens) when any cell's view is busy or
    // the cell is no board cell or a fixed one; otherwise plays "/bonuses/<id>", applies the bonus
    // and answers true. An empty list is never refused. The caller takes one bonus off the
    // inventory when the use succeeded.
    bool use(BoardManager& manager, const CellList& cells) const;

protected:
    Bonus() = default;
    explicit Bonus(std::string id) : id_(std::move(id)) {}

private:
    std::string id_;
};

// Each concrete bonus writes a version word of its own before the base part.
template <class Derived>
class BasicBonus : public Bonus {
public:
    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    BonusPtr clone() const override;

protected:
    using Bonus::Bonus;
};

class CutBonus : public BasicBonus<CutBonus> {
public:
    CutBonus() : BasicBonus("cut") {}
    // Removes each cell in order (fade out); a cell the rules keep, such as an empty one, stays.
    void apply(BoardManager& manager, const CellList& cells) const override;
};

class HealAllBonus : public BasicBonus<HealAllBonus> {
public:
    HealAllBonus() : BasicBonus("heal_all") {}
    bool is_instant() const override { return true; }
    void apply(BoardManager& manager, const CellList& cells) const override;
};

class HealAllIllBonus : public BasicBonus<HealAllIllBonus> {
public:
    HealAllIllBonus() : BasicBonus("heal_all_ill") {}
    bool is_instant() const override { return true; }
    void apply(BoardManager& manager, const CellList& cells) const override;
};

// What a heal does to each shaken cell: every cell's age starts over; an ill flower becomes
// healthy and takes its image again; a dead one too when dead flowers are healed, which also
// tells the level that one dead flower is gone.
class HealAllBuzzCompleteHandler : public BuzzCompleteHandler {
public:
    void on_cell(BoardManager& manager, const CellIndex& cell) override;
};

class HealIllBuzzCompleteHandler : public BuzzCompleteHandler {
public:
    void on_cell(BoardManager& manager, const CellIndex& cell) override;
};

}  // namespace velto::petalines
