// The buyers over a fake frame clock: arrival within the comb budget, the request held while the
// pointer rests on the buyer, orders never equal to a comb on offer nor one the board shows,
// delivery, the gold balloon, coins leaving top first 5 pixels apart, the fade of the panel (at
// its origin), and the buyer record.
#include "petalines/buyers/bouquets_control.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/util/random.h"
#include "petalines/board/game_events_listener_list.h"
#include "petalines/cells/cell_grid.h"
#include "petalines/combs/comb_shapes.h"
#include "petalines/combs/combs_manager.h"
#include "petalines/controls/hud/image_with_text_control.h"
#include "petalines/fixture/hud_fixture.h"
#include "petalines/fixture/skin_fixture.h"
#include "petalines/fixture/stream_pair.h"
#include "petalines/fixture/working_levels_document.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/text_spot.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace velto::petalines;
using hud_fixture::send;
using velto::math::Dimensions2;
using velto::math::Point2;

// Buyers order small combs only, worth 3 gold (petalines_fixture::working_levels_document).

constexpr std::uint32_t roll_pixel = 0xFFFFFFFF;

// Builds the skin for the panel tests. The roll is 40 x 120, the size the panel is given, and the
// coin is 8 x 6. With with_looks false the buyer pictures are left out, so the first buyer to
// arrive fails. There are only two looks for three places, so a third buyer has to reuse one.
petalines_fixture::SkinExtras bouquets_skin(bool with_looks = true)
{
    petalines_fixture::SkinExtras extras;
    extras.images = {{"root/bouquets/roll", 40, 120, roll_pixel},
                     {"root/buyers/gold", 8, 6, 0xFFFFD700},
                     {"root/flower", 10, 8, 0xFF00FF00}};
    if (with_looks) {
        extras.images.push_back({"root/buyers/buyer_0", 30, 30, 0xFF0000FF});
        extras.images.push_back({"root/buyers/buyer_1", 30, 30, 0xFF00FFFF});
    }
    extras.fonts = {"root/buyers/font", "root/tooltips/tooltip/font"};
    // Every coin flies to (700, 20). The start offset (4, 10) is added to the buyer's absolute
    // position to place the lowest coin.
    extras.skin_xml = "<bouquets><gold_target position=\"700,20\"/><gold_start offset=\"4,10\"/></bouquets>";
    // The tooltip test expects "3" while a buyer waits, "2" once it has ordered and "x3" when it
    // owes 3 gold, so %gold% is replaced by the gold the buyer owes.
    extras.texts_xml = "<tooltips bouquet_order=\"1\" bouquet_comb_hint=\"2\" bouquet_order_hint=\"3\" "
                       "bouquet_gold_hint=\"x%gold%\"/>";
    return extras;
}

// A coin as it was handed to the flights: delay is how long the coin waits before it leaves, and
// completion pays the level when the coin lands.
struct Flight {
    Point2<int> start, target;
    float delay;
    boost::function<void()> completion;
};

// Records coins instead of animating them. is_idle is true only while no recorded coin is still
// waiting to land, and the closing test relies on that.
class RecordedFlights : public BuyerGoldFlights {
public:
    void add_flight(const Kit::ImagePtr&, const Point2<int>& start, const Point2<int>& target, const Dimensions2<int>&,
                    float delay, boost::function<void()> completion) override
    {
        flights.push_back({start, target, delay, std::move(completion)});
    }
    bool is_idle() const override { return flights.empty(); }
    void update(float) override {}
    void draw(Kit::Graphics&) override {}
    // Lands every coin in the order they were added.
    void land_all()
    {
        // Moving the coins out before landing them makes is_idle true while the completions run. A
        // coin added during a completion stays for a later call. The clear puts the moved-from
        // vector into a known empty state.
        std::vector<Flight> landing = std::move(flights);
        flights.clear();
        for (const Flight& flight : landing)
            flight.completion();
    }
    std::vector<Flight> flights;
};

// The picture ignores the kind. Positions step by 10 x 8, the flower image size, so cell (1, 1)
// sits at (10, 8).
Kit::ImagePtr flower_image(CellType) { return velto::kit::skin()->image("root/flower"); }
std::pair<std::int32_t, std::int32_t> cell_position(std::int32_t x, std::int32_t y) { return {x * 10, y * 8}; }

// A level of one flower kind on a 2 x 2 board.
class TestLevel : public BouquetsLevel {
public:
    // listeners_ is declared before combs_ and so is built first, which combs_ needs because it
    // takes the list in its constructor. board_ is sized in the body, after the members are built.
    explicit TestLevel(std::int32_t comb_budget) : combs_(listeners_, comb_budget)
    {
        board_.resize(2, 2);
        // The kinds run along the diagonals, so three cells of kind 0 never touch. The board
        // therefore shows no small comb of kind 0, and a buyer may order one.
        set_board({0, 1, 1, 0});
    }
    void set_board(const std::vector<int>& kinds)
    {
        // Index i maps to x = i % 2 and y = i / 2, so i = 2 is cell (0, 1).
        for (int i = 0; i < 4; ++i)
            board_.at(i % 2, i / 2).set_kind(CellType(kinds[static_cast<std::size_t>(i)]));
    }
    CombsManager& combs() override { return combs_; }
    CombGameHandle game_handle() const override { return {}; }
    std::vector<CellType> kinds() const override { return {CellType(0)}; }
    CombBoard comb_board() override { return {board_, {}}; }
    CombIconSkin comb_icon_skin() override
    {
        CombIconSkin skin;
        skin.flower_image = &flower_image;
        skin.cell_position = &cell_position;
        // Half of the 10-pixel cell pitch.
        skin.half_cell_width = 5;
        return skin;
    }
    // The level's comb budget used up, as the combs manager's own record says it.
    void use_up_comb_budget()
    {
        // The record lists no combs, so this is called only after the ordered comb has been taken
        // off the offer, as the closing test does.
        petalines_fixture::StreamPair streams;
        const std::int32_t record[3] = {0, 0, 0};  // version, no combs, budget 0
        streams.out.write_bytes(record, sizeof record);
        streams.start_reading();
        combs_.read(streams.in);
    }
    // wallet sums the landed coins. It stays 0 until the recorded flights are landed.
    void add_gold(std::int32_t gold) override { wallet += gold; }

    std::int32_t wallet = 0;

private:
    GameEventsListenerList listeners_;
    CombsManager combs_;
    CellGrid board_;
};

using Buyer = BouquetsControl::Buyer;

// The members are built in the order declared, so the skin files exist before the level and the
// panel use them. They are destroyed in reverse, so the panel, which holds a pointer to flights,
// goes before flights.
struct Panel {
    petalines_fixture::SkinFixture files;
    hud_fixture::Caught caught;
    TestLevel level;
    RecordedFlights flights;
    std::unique_ptr<BouquetsControl> panel;

    explicit Panel(std::int32_t comb_budget, bool with_looks = true)
        : files(bouquets_skin(with_looks)), level(comb_budget)
    {
        // The seed is set before construction because the constructor draws each buyer's timers.
        // That is 1 to 2 s to arrive and 1 to 6 s to ask, so every run sees the same ones.
        Kit::SeedRand15(21);
        panel = std::make_unique<BouquetsControl>("root/bouquets", level, &flights);
        // The panel is as large as the roll. The buyers are stacked 40 pixels apart inside it at x
        // 5, each 30 x 30, which the click and hover points below rely on.
        panel->set_position({600, 100});
        panel->set_dimensions({40, 120});
        int i = 0;
        for (const auto& buyer : panel->buyers()) {
            buyer->set_position({5, 40 * i++});
            buyer->set_dimensions({30, 30});
        }
    }
    // i must be below the number of places, which is three.
    Buyer& buyer(int i) const { return **std::next(panel->buyers().begin(), i); }
    int present() const
    {
        return static_cast<int>(std::count_if(panel->buyers().begin(), panel->buyers().end(),
                                              [](const auto& b) { return b->is_present(); }));
    }
    // Steps the frame clock by 0.1 s until the condition holds; false after the time limit.
    template <class Condition>
    bool run_until(Condition condition, float limit = 20.0f)
    {
        // The condition is checked before each step, so nothing is stepped if it already holds. t
        // gathers rounding error, so limits sit between steps: with 2.05, t runs from 0 to about
        // 2.0, which is 21 updates or 2.1 s.
        for (float t = 0; t < limit; t += 0.1f) {
            if (condition())
                return true;
            panel->update(0.1f);
        }
        // One last check after the final step, so the condition also sees the state left by the
        // last update.
        return condition();
    }
    Point2<int> centre(const Buyer& b) const
    {
        // Half of the 30-pixel buyer, so clicks and hovers land in its middle.
        const Point2<int> at = b.get_absolute_position();
        return {at.x + 15, at.y + 15};
    }
    int sounds(const std::string& key) const
    {
        return static_cast<int>(std::count(caught.sounds.begin(), caught.sounds.end(), key));
    }
};

// One buyer's whole round trip: arrival, request, order, delivery, collection and payment.
TEST(BouquetsControl, BuyersArriveWithinTheCombBudgetAndCarryAnOrderToCollectedGold)
{
    Panel p(2);
    // There are three places whatever the budget is.
    ASSERT_EQ(p.panel->buyers().size(), 3u);
    EXPECT_EQ(p.present(), 0);
    for (const auto& buyer : p.panel->buyers()) {
        EXPECT_GE(buyer->arrival_timer(), 1.0f);
        EXPECT_LE(buyer->arrival_timer(), 2.0f);
        EXPECT_GE(buyer->order_timer(), 1.0f);
        EXPECT_LE(buyer->order_timer(), 6.0f);
    }

    // Within two seconds two buyers came; the budget of 2 keeps the third place empty.
    p.run_until([] { return false; }, 2.05f);
    // By 2.1 s every arrival timer (at most 2 s) has run out, yet the budget of 2 lets only two
    // buyers come.
    EXPECT_EQ(p.present(), 2);
    EXPECT_EQ(p.panel->open_orders(), 2);
    EXPECT_EQ(p.sounds("/bouquets/wait"), 2);
    std::set<std::string> looks;
    for (const auto& buyer : p.panel->buyers())
        if (buyer->is_present())
            looks.insert(buyer->look());
    // The shared set of looks held by present buyers. Two present buyers hold different looks.
    EXPECT_EQ(looks, buyer_looks_in_use());
    EXPECT_EQ(looks.size(), 2u) << "two looks for two buyers";

    // The first buyer asks within six seconds of arriving: a clickable request balloon.
    Buyer* asking = nullptr;
    // The lambda stores the buyer it finds, so asking points at it afterwards. The 20 s limit is
    // well past the 6 s longest order timer.
    ASSERT_TRUE(p.run_until([&] { return (asking = p.panel->find_ordering_buyer()) != nullptr; }));
    ASSERT_TRUE(asking->balloon());
    EXPECT_TRUE(asking->balloon()->is_clickable());
    EXPECT_EQ(p.sounds("/bouquets/order"), 1);

    // A click on the balloon places the order: a small comb the board does not show, on offer now.
    asking->balloon()->click();
    ASSERT_TRUE(asking->order());
    const CombPtr order = asking->order();
    EXPECT_EQ(order->kind_a(), CellType(0));
    // Clicking the request puts the ordered comb on the combs manager's offer.
    EXPECT_TRUE(p.level.combs().contains(*order));
    EXPECT_FALSE(asking->balloon()->is_clickable()) << "the comb balloon takes no click";
    EXPECT_GT(asking->balloon()->picture->GetWidth(), 0) << "it shows the comb's icon";
    EXPECT_EQ(p.sounds("/bouquets/comb"), 1);
    const Point2<int> target = p.panel->buyer_target(order);
    EXPECT_EQ(target, p.centre(*asking));
    // buyer_target matches the ordered object itself: an equal comb made separately has no buyer
    // and gives (0, 0).
    EXPECT_EQ(p.panel->buyer_target(boost::make_shared<SmallComb>(CellType(0), CombGameHandle())), (Point2<int>{0, 0}))
        << "an equal comb that nobody ordered has no target";

    // Clicking the ordered buyer does nothing; the delivered comb makes it owe the comb's price.
    EXPECT_TRUE(send<velto::kit::SelectPressEvent>(*asking, p.centre(*asking)));
    EXPECT_EQ(asking->order(), order);
    // The comb is taken off the offer before it is delivered, as the level does with a formed
    // comb.
    p.level.combs().remove_comb(order);
    p.panel->deliver_comb(order);
    EXPECT_FALSE(asking->order());
    // 3 is the small comb's price from the levels document.
    EXPECT_EQ(asking->gold(), 3);
    EXPECT_EQ(p.panel->open_orders(), 1);
    EXPECT_TRUE(asking->balloon()->is_clickable());
    // The gold balloon: the coin picture and "x3" beside it, as high as the coin picture.
    EXPECT_EQ(asking->balloon()->picture->GetHeight(), 6);
    EXPECT_GT(asking->balloon()->picture->GetWidth(), 8);
    EXPECT_EQ(p.panel->find_paid_buyer(), asking);

    // Collecting: the buyer leaves, three coins top first, 5 pixels apart, each worth 1.
    const Point2<int> at = asking->get_absolute_position();
    const std::string look = asking->look();
    EXPECT_TRUE(send<velto::kit::SelectPressEvent>(*asking, p.centre(*asking)));
    EXPECT_FALSE(asking->is_present());
    EXPECT_FALSE(asking->balloon());
    EXPECT_EQ(buyer_looks_in_use().count(look), 0u);
    EXPECT_EQ(p.sounds("/bouquets/gather_gold"), 1);
    ASSERT_EQ(p.flights.flights.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Flight& coin = p.flights.flights[static_cast<std::size_t>(i)];
        // Coin i starts 5 * i pixels above the gold start: coin 0 at y + 10, coin 2 at y. Its
        // delay is 0.2 * (2 - i), so coin 2, the top one, leaves at once and coin 0 after 0.4 s.
        EXPECT_EQ(coin.start, (Point2<int>{at.x + 4, at.y + 10 - 5 * i})) << i;
        EXPECT_EQ(coin.target, (Point2<int>{700, 20}));
        EXPECT_FLOAT_EQ(coin.delay, 0.2f * static_cast<float>(2 - i)) << i;
    }
    // An empty place waits 5 to 10 s before the next buyer.
    EXPECT_GE(asking->arrival_timer(), 5.0f);
    EXPECT_LE(asking->arrival_timer(), 10.0f);
    // Nothing is paid until the coins land: 3 coins worth 1 each.
    EXPECT_EQ(p.level.wallet, 0);
    p.flights.land_all();
    EXPECT_EQ(p.level.wallet, 3);
}

TEST(BouquetsControl, ARestingPointerHoldsTheRequestAndAClickSkipsTheWait)
{
    // With a budget of 3 all places fill.
    Panel p(3);
    ASSERT_TRUE(p.run_until([&] { return p.present() == 3; }));
    Buyer& held = p.buyer(0);
    send<velto::kit::PositionEvent>(held, p.centre(held));
    ASSERT_TRUE(held.is_hovered());
    p.run_until([] { return false; }, 7.0f);
    EXPECT_FALSE(held.balloon()) << "no request while the pointer rests on the buyer";
    // The order timer stops at 0.01 while the pointer rests, even after 7 s, past the 6 s longest
    // wait.
    EXPECT_FLOAT_EQ(held.order_timer(), 0.01f);
    send<velto::kit::PositionEvent>(held, {0, 0});
    EXPECT_FALSE(held.is_hovered());
    // One step after the pointer leaves, the held timer runs out and the request appears.
    p.panel->update(0.1f);
    ASSERT_TRUE(held.balloon());
    EXPECT_TRUE(held.balloon()->is_clickable());

    // A fresh buyer still waiting: a click places its order at once.
    Panel q(1);
    ASSERT_TRUE(q.run_until([&] { return q.present() == 1; }));
    Buyer* waiting = nullptr;
    for (const auto& b : q.panel->buyers())
        if (b->is_present())
            waiting = b.get();
    ASSERT_GT(waiting->order_timer(), 0.0f);
    // click_buyer_at returns the buyer under the point and orders at once, setting its timer to
    // zero. (0, 0) lies outside every buyer.
    EXPECT_EQ(q.panel->click_buyer_at(q.centre(*waiting)), waiting);
    EXPECT_TRUE(waiting->order());
    EXPECT_EQ(waiting->order_timer(), 0.0f);
    EXPECT_EQ(q.panel->click_buyer_at({0, 0}), nullptr);
}

TEST(BouquetsControl, AnOrderIsNeitherOnOfferNorOnTheBoard)
{
    Panel p(3);
    ASSERT_TRUE(p.run_until([&] { return p.present() == 3; }));
    // The board shows a triangle of kind 0: every small comb of kind 0 is refused.
    p.level.set_board({0, 0, 0, 1});
    p.buyer(0).on_click();
    EXPECT_FALSE(p.buyer(0).order());
    EXPECT_TRUE(p.level.combs().is_empty());

    // Without the triangle the next click orders; a second buyer cannot order an equal comb.
    p.level.set_board({0, 1, 1, 0});
    p.buyer(0).on_click();
    ASSERT_TRUE(p.buyer(0).order());
    // An equal comb is already on offer, so the second buyer gets nothing. Only one comb sound
    // plays in all.
    p.buyer(1).on_click();
    EXPECT_FALSE(p.buyer(1).order());
    EXPECT_EQ(p.level.combs().combs().size(), 1u);
    EXPECT_EQ(p.sounds("/bouquets/comb"), 1);
}

TEST(BouquetsControl, APanelWithNothingLeftFadesOutOverOneSecondAtItsOrigin)
{
    // With a budget of 0 no buyer can come, so the first update starts the fade.
    Panel p(0);
    p.panel->update(0.1f);
    EXPECT_TRUE(p.panel->is_closing());
    EXPECT_FALSE(p.panel->is_done());
    // The fade starts after the first update and lasts 1 s, so 0.5 s later alpha is 0.5. A further
    // 0.3 s leaves 0.2, and another 0.3 s ends it.
    p.panel->update(0.5f);
    EXPECT_FLOAT_EQ(p.panel->alpha(), 0.5f);

    // The roll is drawn where the opaque one is: at the control's origin, not its position again.
    Kit::MemoryImage target;
    // 700 x 300 covers both the origin and the control's position (600, 100).
    target.Create(700, 300);
    target.Clear();
    {
        Kit::Graphics g(&target);
        p.panel->on_draw(&g);
    }
    // Pixel (5, 5) sits at index y * 700 + x. The top 8 bits are alpha: 0.5 x 255 + 0.5 is 128.
    const std::uint32_t at_origin = target.GetBits()[5 * 700 + 5];
    EXPECT_NEAR(static_cast<int>(at_origin >> 24), 128, 2) << "alpha 0.5 x 255 + 0.5";
    // Pixel (605, 105) lies inside the roll had it been drawn at the position.
    EXPECT_EQ(target.GetBits()[105 * 700 + 605], 0u) << "nothing at the control's position";

    p.panel->update(0.3f);
    EXPECT_FALSE(p.panel->is_done());
    p.panel->update(0.3f);
    EXPECT_TRUE(p.panel->is_done());
    EXPECT_EQ(p.panel->alpha(), 0.0f);
}

TEST(BouquetsControl, ThePanelClosesOnlyOnceTheBudgetIsUsedNobodyIsLeftAndTheCoinsLanded)
{
    // Closing needs all of three things at once: the budget used up, nobody present and no coin in
    // flight.
    Panel p(1);
    ASSERT_TRUE(p.run_until([&] { return p.present() == 1; }));
    Buyer* buyer = nullptr;
    for (const auto& b : p.panel->buyers())
        if (b->is_present())
            buyer = b.get();
    buyer->on_click();
    const CombPtr order = buyer->order();
    ASSERT_TRUE(order);
    // The level takes the formed comb off the offer and its budget is used up.
    p.level.combs().remove_comb(order);
    // Called after remove_comb, since the record it reads lists no combs.
    p.level.use_up_comb_budget();
    p.panel->deliver_comb(order);
    p.panel->update(0.1f);
    EXPECT_FALSE(p.panel->is_closing()) << "the paid buyer is still there";
    buyer->on_click();
    p.panel->update(0.1f);
    EXPECT_FALSE(p.panel->is_closing()) << "coins are still flying";
    p.flights.land_all();
    p.panel->update(0.1f);
    EXPECT_TRUE(p.panel->is_closing());
}

TEST(BouquetsControl, WinningDiscardsTheBuyersAndTheirGold)
{
    Panel p(2);
    ASSERT_TRUE(p.run_until([&] { return p.present() == 2; }));
    // Only two of the three places fill, so buyer 0's place may be empty and give nullptr. Buyer 1
    // is then present.
    Buyer* paid = p.panel->click_buyer_at(p.centre(p.buyer(0)));
    if (!paid)
        paid = p.panel->click_buyer_at(p.centre(p.buyer(1)));
    ASSERT_TRUE(paid && paid->order());
    p.panel->deliver_comb(paid->order());
    ASSERT_EQ(paid->gold(), 3);
    // finish drops the gold still owed: no coins fly, the wallet stays 0 and every look is
    // released.
    p.panel->finish();
    EXPECT_TRUE(p.flights.flights.empty()) << "the gold owed is lost";
    EXPECT_TRUE(p.panel->is_closing());
    EXPECT_FALSE(p.panel->any_buyer_present());
    EXPECT_TRUE(buyer_looks_in_use().empty());
    EXPECT_EQ(p.level.wallet, 0);
}

TEST(BouquetsControl, ASkinWithoutTheFirstLookFailsWithTheSkinsError)
{
    // Without the looks the first arrival throws the skin's error. 3 s covers the 1 to 2 s arrival
    // timers.
    Panel p(1, false);
    try {
        p.run_until([] { return false; }, 3.0f);
        FAIL() << "a buyer arrived without a look";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Image resource not found"), std::string::npos) << e.what();
    }
}

TEST(BouquetsControl, TheThirdBuyerTakesLookZeroWhenTheLooksRunOut)
{
    // The two looks are used up by the first two buyers, so the third gets buyer_0. The list is
    // sorted before comparing.
    Panel p(3);
    ASSERT_TRUE(p.run_until([&] { return p.present() == 3; }));
    std::vector<std::string> looks;
    for (const auto& b : p.panel->buyers())
        looks.push_back(b->look());
    std::sort(looks.begin(), looks.end());
    EXPECT_EQ(looks, (std::vector<std::string>{"root/buyers/buyer_0", "root/buyers/buyer_0", "root/buyers/buyer_1"}));
}

TEST(BouquetsControl, BuyersAreSavedAndRestoredWithTheirBalloonsAndOpenOrders)
{
    Panel p(3);
    ASSERT_TRUE(p.run_until([&] { return p.present() == 3; }));
    p.buyer(0).on_click();
    ASSERT_TRUE(p.buyer(0).order());
    BuyerRecordList saved;
    // Every place is saved, present or not, so there are three records.
    p.panel->save_buyers(saved);
    ASSERT_EQ(saved.size(), 3u);

    // Through a stream: the order is an object reference, the rest plain values.
    petalines_fixture::StreamPair streams;
    for (const BuyerRecord& record : saved)
        write_buyer_record(streams.out, record);
    streams.start_reading();
    // Sized to three because read_buyer_record fills a record that already exists.
    BuyerRecordList read(3);
    for (BuyerRecord& record : read)
        read_buyer_record(streams.in, record);
    // The stream has not failed after reading all three records.
    ASSERT_TRUE(streams.in.usable());
    auto original = saved.begin();
    for (const BuyerRecord& record : read) {
        EXPECT_EQ(record.look, original->look);
        EXPECT_EQ(record.gold, original->gold);
        EXPECT_EQ(record.order_timer, original->order_timer);
        EXPECT_EQ(record.arrival_timer, original->arrival_timer);
        EXPECT_EQ(static_cast<bool>(record.order), static_cast<bool>(original->order));
        ++original;
    }
    ASSERT_TRUE(read.front().order);
    // The read order is equal to the saved one, not the same object.
    EXPECT_TRUE(read.front().order->equals(*saved.front().order));

    // A panel of the restored level: buyers, balloons and their sounds again, open orders counted.
    Panel q(3);
    q.caught.sounds.clear();
    q.panel->restore_buyers(read);
    EXPECT_EQ(q.present(), 3);
    // A waiting buyer counts as an open order just as an ordered one does.
    EXPECT_EQ(q.panel->open_orders(), 3) << "one ordered, two waiting";
    ASSERT_TRUE(q.buyer(0).balloon());
    EXPECT_FALSE(q.buyer(0).balloon()->is_clickable());
    EXPECT_EQ(q.sounds("/bouquets/comb"), 1);
    // Two distinct looks in the shared set.
    EXPECT_EQ(buyer_looks_in_use().size(), 2u);
}

}  // namespace

namespace {

TEST(BuyerBalloon, StandsLeftOfTheBuyerWithItsBottomAtHalfTheBuyersWidth)
{
    struct Case {
        Point2<int> buyer;
        int buyer_width;
        Dimensions2<int> balloon;
        float border;
        Point2<int> at;
    };
    // x is buyer.x - balloon width + border / 2 rounded: 600 - 50 + 4 = 554. The bottom sits at
    // buyer.y + width / 2: 100 + 15 - 20 = 95, and 0 + 20 - 60 = -40.
    for (const Case& c : {Case{{600, 100}, 30, {50, 20}, 0.0f, {550, 95}},
                          Case{{600, 100}, 31, {50, 20}, 7.0f, {554, 95}},  // 3.5 rounds to 4; 31 / 2 is 15
                          Case{{10, 0}, 40, {80, 60}, 2.0f, {-69, -40}}}) {
        EXPECT_EQ(place_balloon(c.buyer, c.buyer_width, c.balloon, c.border), c.at) << c.border;
    }
}

TEST(BouquetsControl, TheBuyersTooltipFollowsItsState)
{
    Panel p(3);
    Buyer& first = p.buyer(0);
    // An empty place gives no tooltip and builds no content.
    EXPECT_EQ(first.get_tooltip(), nullptr);
    EXPECT_EQ(p.caught.content_tooltips, 0) << "none while the place is empty";
    ASSERT_TRUE(p.run_until([&] { return p.present() == 3; }));
    // Each call in a new state builds one content, three in all.
    first.get_tooltip();
    first.on_click();
    ASSERT_TRUE(first.order());
    first.get_tooltip();
    const CombPtr order = first.order();
    p.level.combs().remove_comb(order);
    p.panel->deliver_comb(order);
    first.get_tooltip();
    ASSERT_EQ(p.caught.contents.size(), 3u);

    // Waiting: the buyer's own picture at 0.85; ordered: the comb's icon at 0.75; paid: the coin.
    struct Expected {
        float scale;
        std::wstring text;
        int picture_width;
    };
    // Waiting shows the buyer picture (30 wide) at 0.85 with "3", ordered shows the comb icon at
    // 0.75 with "2", and paid shows the 8-wide coin at 0.75 with "x3".
    const Expected expected[] = {{0.85f, L"3", 30}, {0.75f, L"2", order->icon_width()}, {0.75f, L"x3", 8}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto* content = dynamic_cast<const ImageWithTextControl*>(p.caught.contents[i].get());
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->image_spot().get_scale(), expected[i].scale) << i;
        EXPECT_EQ(content->image_spot().get_image_dimensions().width, expected[i].picture_width) << i;
        const auto& text = dynamic_cast<const velto::kit::TextSpot&>(content->text_spot());
        EXPECT_EQ(text.get_text(), expected[i].text) << i;
        // In its own shape; beside the board it stands below the picture where the room is narrow.
        EXPECT_EQ(content->text_spot().get_position().x,
                  static_cast<int>(expected[i].picture_width * expected[i].scale + 0.5f) + 5)
            << "a gap of 5 after the scaled picture";
    }
}

}  // namespace
