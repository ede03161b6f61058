#pragma once
// The bouquet buyers of a level on the game screen: the buyers' panel (`BouquetsControl`) seen by
// the level through `LevelBouquets`, the level and the game seen by the panel through
// `BouquetsLevel`, and the saved buyer list. The panel's gold flies through the level's gold
// flights.
#include "petalines/buyers/bouquets_control.h"
#include "petalines/buyers/buyer_gold_flights.h"
#include "petalines/buyers/buyer_record.h"
#include "petalines/effects/skin_effects.h"
#include "petalines/game/level_flights.h"
#include "petalines/levels/level_parts.h"

#include <boost/shared_ptr.hpp>

#include <memory>

namespace velto::petalines {

class CellViewGrid;
class Game;
class Level;

using LevelGoldFlights = BasicLevelGoldFlights<effects::SkinFx>;

// The buyer list of a saved level: a count (int32), then each buyer's record.
class SavedBuyerList : public SavedBuyers {
public:
    SavedBuyerList() = default;
    explicit SavedBuyerList(BuyerRecordList records) : records_(std::move(records)) {}
    void write(io::OStream& out) const override;
    // A count below zero or beyond what the stream still holds fails the stream.
    void read(io::IStream& in);
    const BuyerRecordList& records() const { return records_; }

private:
    BuyerRecordList records_;
};

class LevelBouquetsControl : public LevelBouquets, public BouquetsLevel {
public:
    // "root/bouquets" on the root. The views are the board's (their busy test limits the combs);
    // the gold flights may be null (no gold flies then).
    LevelBouquetsControl(kit::Control& root, Level& level, Game& game, CellViewGrid* views,
                         const boost::shared_ptr<LevelGoldFlights>& gold);
    ~LevelBouquetsControl() override;

    void update(float dt) override { control_->update(dt); }
    bool is_done() const override { return control_->is_done(); }
    void finish() override { control_->finish(); }
    bool any_buyer_present() const override { return control_->any_buyer_present(); }
    std::unique_ptr<SavedBuyers> save_buyers() override;
    void restore_buyers(const SavedBuyers& buyers) override;
    math::Point2<int> buyer_target(const boost::shared_ptr<Comb>& comb) override
    {
        return control_->buyer_target(comb);
    }
    void deliver_comb(const boost::shared_ptr<Comb>& comb) override { control_->deliver_comb(comb); }
    bool find_ordering_buyer(HintedBuyer& out) override { return hinted(control_->find_ordering_buyer(), out); }
    bool find_paid_buyer(HintedBuyer& out) override { return hinted(control_->find_paid_buyer(), out); }
    bool find_buyer_of(const boost::shared_ptr<Comb>& comb, HintedBuyer& out) override
    {
        return hinted(control_->find_buyer_of(comb), out);
    }

    // What the panel reads of the level and the game.
    CombsManager& combs() override;
    CombGameHandle game_handle() const override;
    std::vector<CellType> kinds() const override;
    CombBoard comb_board() override;
    CombIconSkin comb_icon_skin() override;
    void add_gold(std::int32_t gold) override;

    BouquetsControl& control() { return *control_; }

private:
    class GoldForBuyers;

    static bool hinted(BouquetsControl::Buyer* buyer, HintedBuyer& out);

    Level* level_;
    Game* game_;
    CellViewGrid* views_;
    std::unique_ptr<GoldForBuyers> gold_;
    std::unique_ptr<BouquetsControl> control_;
};

}  // namespace velto::petalines
