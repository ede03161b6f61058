/*
 * Connects a level's bouquet buyers' panel to the level and the game. The constructor places the
 * panel under the root and, when gold flights are given, wraps them so the panel's buyers can add
 * their coin flights to the level's own. The level's calls pass straight to the panel, and the
 * panel's questions about combs, the board, cell kinds, the skin and gold are answered from the
 * level and the game. Saving copies the panel's buyer records into a SavedBuyerList, which writes
 * them as a count followed by the records.
 */
#include "petalines/game/level_bouquets.h"

#include "petalines/combs/comb_icon.h"
#include "petalines/game/game.h"
#include "petalines/game/game_holder.h"
#include "petalines/levels/level.h"
#include "petalines/rules/cell_generator.h"
#include "petalines/view/cell_skin.h"
#include "petalines/view/cell_view_grid.h"

namespace velto::petalines {

// The buyers add their coins to the level's gold flights, which the level steps and the effect
// layer draws; this side neither steps nor draws.
class LevelBouquetsControl::GoldForBuyers : public BuyerGoldFlights {
public:
    explicit GoldForBuyers(boost::shared_ptr<LevelGoldFlights> flights) : flights_(std::move(flights)) {}
    void update(float) override {}
    void draw(Kit::Graphics&) override {}
    void add_flight(const Kit::ImagePtr& image, const math::Point2<int>& start, const math::Point2<int>& target,
                    const math::Dimensions2<int>& final_size, float delay, boost::function<void()> completion) override
    {
        flights_->flights().add_flight(image, start, target, final_size, delay, std::move(completion));
    }
    // This reports the shared flights' idleness, so flights added by anything other than the
    // buyers count too.
    bool is_idle() const override { return flights_->flights().is_idle(); }

private:
    // Held shared, so the level's flights stay alive for as long as this wrapper exists.
    boost::shared_ptr<LevelGoldFlights> flights_;
};

void SavedBuyerList::write(io::OStream& out) const
{
    // The reader depends on this int32 count coming before the records.
    io::write_pod32(out, static_cast<std::int32_t>(records_.size()));
    for (const BuyerRecord& record : records_)
        write_buyer_record(out, record);
}

void SavedBuyerList::read(io::IStream& in)
{
    // Each read starts from an empty list, so an early failure leaves no records.
    records_.clear();
    std::int32_t count = 0;
    io::read_pod32(in, count);
    const std::int64_t remaining = in.bytes_remaining();
    // A negative remaining size means the stream's size is unknown, and only the sign is checked
    // then. Otherwise the check treats each record as at least one byte: a count of 50 with 20
    // bytes left fails at once.
    if (!in || count < 0 || (remaining >= 0 && count > remaining)) {
        in.setstate(io::Stream::state_fail);
        return;
    }
    // Reading stops at the first failure. A record that is only partly read is not kept, so the
    // list holds just the records read in full before it.
    for (std::int32_t i = 0; i < count && in; ++i) {
        BuyerRecord record;
        read_buyer_record(in, record);
        if (in)
            records_.push_back(std::move(record));
    }
}

LevelBouquetsControl::LevelBouquetsControl(kit::Control& root, Level& level, Game& game, CellViewGrid* views,
                                           const boost::shared_ptr<LevelGoldFlights>& gold)
    : level_(&level), game_(&game), views_(views)
{
    // Without gold flights, gold_ stays null and the panel is given a null pointer.
    if (gold)
        gold_ = std::make_unique<GoldForBuyers>(gold);
    // The panel sees this object as its BouquetsLevel, so gold_ has to be made before this line.
    control_ = std::make_unique<BouquetsControl>("root/bouquets", *this, gold_.get());
    root.add_child(control_.get());
}

LevelBouquetsControl::~LevelBouquetsControl()
{
    // The panel's buyers may still call into the gold flights while they go.
    control_.reset();
    gold_.reset();
}

std::unique_ptr<SavedBuyers> LevelBouquetsControl::save_buyers()
{
    BuyerRecordList records;
    control_->save_buyers(records);
    return std::make_unique<SavedBuyerList>(std::move(records));
}

void LevelBouquetsControl::restore_buyers(const SavedBuyers& buyers)
{
    // Only a SavedBuyerList is restored; any other kind of SavedBuyers is ignored without a word.
    if (const auto* list = dynamic_cast<const SavedBuyerList*>(&buyers))
        control_->restore_buyers(list->records());
}

bool LevelBouquetsControl::hinted(BouquetsControl::Buyer* buyer, HintedBuyer& out)
{
    // A null buyer means none was found, and `out` is left untouched.
    if (!buyer)
        return false;
    // The buyer's control stands for its balloon: the fader's hole follows what it shows.
    out.balloon = buyer;
    out.picture = buyer->picture();
    out.picture_position = buyer->get_absolute_position();
    return true;
}

CombsManager& LevelBouquetsControl::combs() { return level_->combs_manager(); }

CombGameHandle LevelBouquetsControl::game_handle() const { return game_->holder(); }

std::vector<CellType> LevelBouquetsControl::kinds() const
{
    std::vector<CellType> kinds;
    level_->generator().kinds(kinds);
    return kinds;
}

CombBoard LevelBouquetsControl::comb_board()
{
    // The pointer is copied so the lambda does not capture this. With null views, no cell ever
    // counts as busy.
    CellViewGrid* views = views_;
    return CombBoard{level_->board(),
                     [views](const CellIndex& cell) { return views && views->at(cell.x, cell.y).is_busy(); }};
}

CombIconSkin LevelBouquetsControl::comb_icon_skin() { return comb_icon_skin_of(level_->cell_skin()); }

// The panel's gold goes into the game's statistics.
void LevelBouquetsControl::add_gold(std::int32_t gold) { game_->stat().add_gold(gold); }

}  // namespace velto::petalines
