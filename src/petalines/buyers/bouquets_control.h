#pragma once
// The buyers beside the board. Three places each get a buyer now and then, who asks to order a
// bouquet; a click on the buyer or on its balloon places the order, a comb the player must form
// on the board, never one already on offer nor one the board shows now. The formed comb flies to
// the buyer, who then shows the gold it pays; a click collects it: the buyer leaves and the gold
// flies to the counter coin by coin. Once the level's comb budget is used up and nobody is left,
// or the level is won, the panel fades out over a second and reports itself done.
#include "kit/graphics/image.h"
#include "petalines/buyers/bouquets_level.h"
#include "petalines/buyers/buyer_balloon.h"
#include "petalines/buyers/buyer_gold_flights.h"
#include "petalines/buyers/buyer_record.h"
#include "petalines/combs/comb_generator.h"
#include "velto/kit/gui/control.h"
#include "velto/math/point2.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace velto::petalines {

// The looks now worn by some buyer, for the whole program; emptied when a panel is built.
std::set<std::string>& buyer_looks_in_use();
// Up to 20 random draws among the skin's looks "root/buyers/buyer_" + n for one not in use, else
// look 0. The looks are counted on the first call; a skin without look 0 counts none, and look 0
// is then what the skin's image lookup refuses.
std::string pick_buyer_look();

class BouquetsControl : public kit::Control {
public:
    class Buyer;

    // The level and the gold flights outlive the panel.
    BouquetsControl(const std::string& skin_path, BouquetsLevel& level, BuyerGoldFlights* gold_effect);
    ~BouquetsControl() override;

    void update(float dt);
    bool is_done() const { return done_; }
    bool is_closing() const { return closing_; }
    float alpha() const { return alpha_; }
    std::int32_t open_orders() const { return open_orders_; }
    const std::list<boost::shared_ptr<Buyer>>& buyers() const { return buyers_; }

    // The centre of the buyer that ordered this very comb; (0, 0) when none did.
    math::Point2<int> buyer_target(const CombPtr& comb) const;
    // The landing of the comb's flight: the buyer that ordered it takes it and owes its price.
    void deliver_comb(const CombPtr& comb);
    // The level is won: every buyer goes with its balloon (gold not collected is lost) and the
    // panel fades out.
    void finish();

    bool any_buyer_present() const;
    bool all_buyers_ready() const;
    void save_buyers(BuyerRecordList& records) const;
    void restore_buyers(const BuyerRecordList& records);

    // For the tutorials: the buyer asking to order, the one that ordered the comb, the one owing
    // gold, the one under the point (given the click first). Null when none fits.
    Buyer* find_ordering_buyer() const;
    Buyer* find_buyer_of(const CombPtr& comb) const;
    Buyer* find_paid_buyer() const;
    Buyer* click_buyer_at(const math::Point2<int>& point) const;

    void on_draw(Kit::Graphics* g) override;

private:
    BouquetsLevel* level_;
    BuyerGoldFlights* gold_effect_;
    CombGenerator generator_;
    std::vector<CellType> kinds_;
    Kit::ImagePtr roll_;
    std::list<boost::shared_ptr<Buyer>> buyers_;
    std::int32_t open_orders_ = 0;
    bool closing_ = false;
    bool done_ = false;
    float alpha_ = 1.0f;
};

class BouquetsControl::Buyer : public kit::Control {
public:
    Buyer(kit::Control* panel, const std::string& skin_path, BouquetsLevel& level, const CombGenerator& generator,
          const std::vector<CellType>& kinds, BuyerGoldFlights* gold_effect);
    ~Buyer() override;

    bool is_present() const { return static_cast<bool>(picture_); }
    const Kit::ImagePtr& picture() const { return picture_; }
    const std::string& look() const { return look_; }
    const CombPtr& order() const { return order_; }
    std::int32_t gold() const { return gold_; }
    float order_timer() const { return order_timer_; }
    float arrival_timer() const { return arrival_timer_; }
    bool is_hovered() const { return hovered_; }
    // The balloon shown now, or null.
    const BuyerBalloon* balloon() const { return balloon_.get(); }

    // The panel's step for this place; true when the buyer was present.
    bool step(float dt);
    void arrive(const std::string& look);
    void ask_to_order();
    // A click on the buyer or its clickable balloon: collect the gold, else place the order.
    void on_click();
    void place_order();
    void show_order();
    void take_comb();
    void show_gold();
    void collect_gold();
    void hide_balloon();
    // Leaves at once: the look is free again, the balloon and any order or gold are gone.
    void discard();
    BuyerRecord record() const;
    void restore(const BuyerRecord& record);

    boost::shared_ptr<kit::Tooltip> get_tooltip() override;
    void test_event(kit::TestResult& result, const kit::events::Event& event) override;
    void process_event(kit::ProcessResult& result, const kit::events::Event& event) override;
    void on_draw(Kit::Graphics* g) override;

private:
    void leave_();
    void show_balloon_(const Kit::ImagePtr& picture, bool clickable);
    Kit::ImagePtr order_icon_() const;

    BouquetsLevel* level_;
    const CombGenerator* generator_;
    const std::vector<CellType>* kinds_;
    BuyerGoldFlights* gold_effect_;
    Kit::ImagePtr picture_;
    Kit::ImagePtr gold_picture_;
    math::Point2<int> gold_target_;
    math::Point2<int> gold_start_;
    std::string look_;
    CombPtr order_;
    std::int32_t gold_ = 0;
    float order_timer_;
    float arrival_timer_;
    bool hovered_ = false;
    std::unique_ptr<BuyerBalloon> balloon_;
};

}  // namespace velto::petalines
