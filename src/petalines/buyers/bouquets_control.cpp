/*
 * Runs the bouquets panel: three buyers who arrive, ask for a comb, are paid with it and send
 * coins to the gold counter. update steps each buyer and brings back an absent buyer whose arrival
 * timer has run out, while the comb manager can take a comb and open orders stay below the combs
 * left. When nothing is left to do, update fades the panel out. Clicks reach a buyer's on_click
 * from its balloon or its own control; on_click places an order or collects gold, and deliver_comb
 * turns an order into gold. A process-wide set of looks in use keeps present buyers from sharing a
 * picture. save_buyers and restore_buyers copy buyer state to and from records, and restoring
 * recounts open orders.
 */
#include "petalines/buyers/bouquets_control.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/util/random.h"
#include "petalines/combs/combs_manager.h"
#include "petalines/controls/hud/hud_services.h"
#include "petalines/controls/hud/picture_tooltip.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace velto::petalines {

namespace {

// Looks are skin images named by this prefix plus an index counted from 0.
const std::string look_prefix = "root/buyers/buyer_";

float uniform() { return static_cast<float>(Kit::Rand()) / 32767.0f; }

// A new transparent image of the size, with a drawing context over it.
boost::shared_ptr<Kit::MemoryImage> blank_image(int width, int height)
{
    auto image = boost::make_shared<Kit::MemoryImage>();
    // Negative sizes are clamped to 0.
    image->Create(std::max(width, 0), std::max(height, 0));
    image->Clear();
    return image;
}

}  // namespace

std::set<std::string>& buyer_looks_in_use()
{
    static std::set<std::string> looks;
    return looks;
}

std::string pick_buyer_look()
{
    // Counted once per run: indices are tried from 0 until an image is missing, so looks 0 to 6
    // give a count of 7.
    static int count = 0;
    // A skin without looks is counted again next time; look 0 then fails as a missing image.
    if (count == 0)
        while (kit::skin()->find_image(look_prefix + std::to_string(count)))
            ++count;
    if (count > 0)
        for (int tries = 0; tries < 20; ++tries) {
            const std::string look = look_prefix + std::to_string(Kit::Rand() % count);
            if (!buyer_looks_in_use().count(look))
                return look;
        }
    return look_prefix + "0";
}

// The panel.

BouquetsControl::BouquetsControl(const std::string& skin_path, BouquetsLevel& level, BuyerGoldFlights* gold_effect)
    : kit::Control(skin_path, kit::lang_property_manager_id),
      level_(&level),
      gold_effect_(gold_effect),
      generator_(level.game_handle()),
      kinds_(level.kinds()),
      roll_(kit::skin()->image(skin_path + "/roll"))
{
    // The set is process-wide, so it is cleared here in case a previous panel's buyers are still
    // listed.
    buyer_looks_in_use().clear();
    for (int n = 1; n <= 3; ++n)
        buyers_.push_back(boost::make_shared<Buyer>(this, skin_path + "/buyer_" + std::to_string(n), level, generator_,
                                                    kinds_, gold_effect));
}

BouquetsControl::~BouquetsControl() = default;

void BouquetsControl::update(float dt)
{
    if (closing_) {
        // alpha_ falls by dt each update until 0, and then done_ is set.
        mark_dirty();
        alpha_ -= dt;
        if (alpha_ <= 0) {
            alpha_ = 0;
            done_ = true;
        }
        return;
    }
    CombsManager& combs = level_->combs();
    bool anyone_present = false;
    for (const boost::shared_ptr<Buyer>& buyer : buyers_) {
        if (buyer->step(dt)) {
            anyone_present = true;
            continue;
        }
        // open_orders_ grows on each arrival and falls on each delivery. With 2 combs left and 2
        // open orders, no one else arrives.
        if (buyer->arrival_timer() <= 0 && combs.can_add_comb() && open_orders_ < combs.combs_left()) {
            ++open_orders_;
            buyer->arrive(pick_buyer_look());
        }
    }
    // The panel starts closing only when no buyer is present, no comb can be added, no coin is
    // still flying and the comb manager is empty.
    if (!anyone_present && !combs.can_add_comb() && (!gold_effect_ || gold_effect_->is_idle()) && combs.is_empty())
        closing_ = true;
}

math::Point2<int> BouquetsControl::buyer_target(const CombPtr& comb) const
{
    if (const Buyer* buyer = find_buyer_of(comb)) {
        const math::Point2<int> at = buyer->get_absolute_position();
        const math::Dimensions2<int> size = buyer->get_dimensions();
        return {at.x + size.width / 2, at.y + size.height / 2};
    }
    // {0,0} is returned when no buyer holds the comb.
    return {0, 0};
}

void BouquetsControl::deliver_comb(const CombPtr& comb)
{
    if (Buyer* buyer = find_buyer_of(comb)) {
        buyer->take_comb();
        // The open-order count falls only when some buyer actually held the comb.
        --open_orders_;
    }
}

void BouquetsControl::finish()
{
    // Discarding first frees each buyer's look and balloon before the buyers are released.
    for (const boost::shared_ptr<Buyer>& buyer : buyers_)
        buyer->discard();
    buyers_.clear();
    closing_ = true;
}

bool BouquetsControl::any_buyer_present() const
{
    return std::any_of(buyers_.begin(), buyers_.end(), [](const auto& buyer) { return buyer->is_present(); });
}

bool BouquetsControl::all_buyers_ready() const
{
    // On an empty buyer list this is true, as std::all_of is.
    return std::all_of(buyers_.begin(), buyers_.end(), [](const auto& buyer) { return buyer->is_present(); });
}

void BouquetsControl::save_buyers(BuyerRecordList& records) const
{
    records.clear();
    for (const boost::shared_ptr<Buyer>& buyer : buyers_)
        records.push_back(buyer->record());
}

void BouquetsControl::restore_buyers(const BuyerRecordList& records)
{
    // A buyer counts as an open order if it is present, unpaid and without an order, or if its
    // record holds an order.
    open_orders_ = 0;
    auto record = records.begin();
    // Records or buyers past the end of the shorter list are ignored.
    for (auto buyer = buyers_.begin(); buyer != buyers_.end() && record != records.end(); ++buyer, ++record) {
        (*buyer)->restore(*record);
        const bool waiting = (*buyer)->is_present() && !(*buyer)->order() && (*buyer)->gold() <= 0;
        if (waiting || record->order)
            ++open_orders_;
    }
}

BouquetsControl::Buyer* BouquetsControl::find_ordering_buyer() const
{
    for (const boost::shared_ptr<Buyer>& buyer : buyers_)
        if (buyer->is_present() && !buyer->order() && buyer->gold() <= 0 && buyer->order_timer() <= 0)
            return buyer.get();
    return nullptr;
}

BouquetsControl::Buyer* BouquetsControl::find_buyer_of(const CombPtr& comb) const
{
    for (const boost::shared_ptr<Buyer>& buyer : buyers_)
        if (comb && buyer->order() == comb)
            return buyer.get();
    return nullptr;
}

BouquetsControl::Buyer* BouquetsControl::find_paid_buyer() const
{
    for (const boost::shared_ptr<Buyer>& buyer : buyers_)
        if (buyer->is_present() && buyer->gold() > 0)
            return buyer.get();
    return nullptr;
}

BouquetsControl::Buyer* BouquetsControl::click_buyer_at(const math::Point2<int>& point) const
{
    // The first buyer in list order under the point takes the click.
    for (const boost::shared_ptr<Buyer>& buyer : buyers_)
        if (buyer->hit_test(point)) {
            buyer->on_click();
            return buyer.get();
        }
    return nullptr;
}

void BouquetsControl::on_draw(Kit::Graphics* g)
{
    // At full opacity the roll is drawn plainly. Otherwise it is tinted by alpha, and the colour
    // and colorize state are put back afterwards.
    if (alpha_ == 1.0f) {
        g->DrawImage(roll_, 0, 0);
        return;
    }
    // The fading roll stays where the opaque one was drawn: at the control's origin.
    const Kit::Color kept = g->GetColor();
    const bool colorized = g->GetColorizeImages();
    // An alpha of 0.5 becomes 128 after rounding.
    g->SetColor(Kit::Color(255, 255, 255, static_cast<int>(alpha_ * 255.0f + 0.5f)));
    g->SetColorizeImages(true);
    g->DrawImage(roll_, 0, 0);
    g->SetColorizeImages(colorized);
    g->SetColor(kept);
}

// One buyer.

BouquetsControl::Buyer::Buyer(kit::Control* panel, const std::string& skin_path, BouquetsLevel& level,
                              const CombGenerator& generator, const std::vector<CellType>& kinds,
                              BuyerGoldFlights* gold_effect)
    : kit::Control(panel, skin_path, kit::lang_property_manager_id),
      level_(&level),
      generator_(&generator),
      kinds_(&kinds),
      gold_effect_(gold_effect),
      gold_picture_(kit::skin()->image("root/buyers/gold")),
      gold_target_(kit::skin()->position("root/bouquets/gold_target")),
      gold_start_(kit::skin()->offset("root/bouquets/gold_start"))
{
    // With uniform() at 0.5, the first request comes after 3.5 s of presence and the arrival after
    // 1.5 s.
    order_timer_ = 1.0f + 5.0f * uniform();
    arrival_timer_ = 1.0f + uniform();
}

BouquetsControl::Buyer::~Buyer() { discard(); }

bool BouquetsControl::Buyer::step(float dt)
{
    if (is_present()) {
        if (order_timer_ > 0 && !order_) {
            order_timer_ -= dt;
            if (order_timer_ <= 0) {
                // The request waits while the pointer rests on the buyer.
                if (hovered_)
                    order_timer_ = 0.01f;
                else
                    ask_to_order();
            }
        }
        return true;
    }
    if (arrival_timer_ > 0)
        arrival_timer_ -= dt;
    return false;
}

void BouquetsControl::Buyer::arrive(const std::string& look)
{
    hud::play_sound("/bouquets/wait");
    // Marking the look keeps pick_buyer_look from handing it to another buyer.
    buyer_looks_in_use().insert(look);
    look_ = look;
    picture_ = kit::skin()->image(look);
    mark_dirty();
}

void BouquetsControl::Buyer::ask_to_order()
{
    hud::play_sound("/bouquets/order");
    hide_balloon();
    const Kit::FontPtr font = kit::skin()->font("root/buyers/font");
    const std::wstring text = kit::skin()->text("root/tooltips/@bouquet_order");
    auto image = blank_image(font->StringWidth(text), font->GetHeight());
    {
        Kit::Graphics g(image.get());
        g.SetFont(font);
        g.SetColor(Kit::Color(255, 255, 255));
        // Drawing at the ascent puts the tops of the glyphs at the image's top edge.
        g.DrawString(text, 0, font->GetAscent());
    }
    // The request balloon is clickable, so a click on it reaches on_click and places the order.
    show_balloon_(image, true);
}

void BouquetsControl::Buyer::on_click()
{
    if (!is_present())
        return;
    // Pending gold takes precedence; an order is placed only when the buyer has neither gold nor
    // an order.
    if (gold_ > 0)
        collect_gold();
    else if (!order_)
        place_order();
}

void BouquetsControl::Buyer::place_order()
{
    // Clearing the timer stops step from asking again. If all 20 tries fail, the buyer stays
    // without an order and find_ordering_buyer can still pick it.
    order_timer_ = 0;
    CombsManager& combs = level_->combs();
    const CombBoard board = level_->comb_board();
    for (int tries = 0; tries < 20; ++tries) {
        CombPtr comb = generator_->make_comb(*kinds_);
        // Skipped: combs already held by the manager, and combs that fit somewhere on the current
        // board. Only a comb with no placement now becomes an order.
        if (!comb || combs.contains(*comb))
            continue;
        CombPlacements placements;
        comb->find_placements(board, placements);
        if (!placements.empty())
            continue;
        order_ = comb;
        order_->render_icon(level_->comb_icon_skin());
        combs.add_comb(order_);
        show_order();
        return;
    }
}

Kit::ImagePtr BouquetsControl::Buyer::order_icon_() const
{
    // The icon is drawn onto a fresh image on each call.
    auto image = blank_image(order_->icon_width(), order_->icon_height());
    Kit::Graphics g(image.get());
    order_->draw_icon(g);
    return image;
}

void BouquetsControl::Buyer::show_order()
{
    hud::play_sound("/bouquets/comb");
    hide_balloon();
    show_balloon_(order_icon_(), false);
}

void BouquetsControl::Buyer::take_comb()
{
    // The gold is the comb's price; order_ must be set when this runs.
    gold_ = order_->price();
    order_.reset();
    show_gold();
}

void BouquetsControl::Buyer::show_gold()
{
    hud::play_sound("/bouquets/gold");
    hide_balloon();
    const Kit::FontPtr font = kit::skin()->font("root/buyers/font");
    // With 3 gold the balloon shows the coin picture followed by "x3".
    const std::wstring text = L"x" + std::to_wstring(gold_);
    const int picture_width = gold_picture_->GetWidth(), picture_height = gold_picture_->GetHeight();
    auto image = blank_image(picture_width + font->StringWidth(text), picture_height);
    {
        Kit::Graphics g(image.get());
        g.DrawImage(gold_picture_, 0, 0);
        g.SetFont(font);
        g.SetColor(Kit::Color(255, 255, 255));
        // The baseline at (picture height - font height) / 2 + ascent centres the text on the
        // coin.
        g.DrawString(text, picture_width, (picture_height - font->GetHeight()) / 2 + font->GetAscent());
    }
    show_balloon_(image, true);
}

void BouquetsControl::Buyer::collect_gold()
{
    hud::play_sound("/bouquets/gather_gold");
    leave_();
    const math::Point2<int> at = get_absolute_position();
    BouquetsLevel* level = level_;
    // One flight per coin, each adding 1 on landing; with no flights object no gold is added. With
    // 3 gold, coins 0, 1 and 2 start 0, 5 and 10 pixels up, with delays 0.4, 0.2 and 0 s.
    for (std::int32_t i = 0; i < gold_; ++i) {
        if (!gold_effect_)
            break;
        // The top coin leaves first, the bottom one last.
        gold_effect_->add_flight(gold_picture_, {at.x + gold_start_.x, at.y + gold_start_.y - 5 * i}, gold_target_,
                                 {gold_picture_->GetWidth(), gold_picture_->GetHeight()},
                                 static_cast<float>(gold_ - i - 1) * 0.2f, [level] { level->add_gold(1); });
    }
    gold_ = 0;
    // New timers for the next request and the next arrival, the arrival coming after at least 5 s.
    order_timer_ = 1.0f + 5.0f * uniform();
    arrival_timer_ = 5.0f + 5.0f * uniform();
    hide_balloon();
    mark_dirty();
}

void BouquetsControl::Buyer::leave_()
{
    // Only a non-empty look is freed.
    if (!look_.empty())
        buyer_looks_in_use().erase(look_);
    look_.clear();
    picture_.reset();
}

void BouquetsControl::Buyer::discard()
{
    hide_balloon();
    leave_();
    order_.reset();
    gold_ = 0;
}

void BouquetsControl::Buyer::hide_balloon() { balloon_.reset(); }

void BouquetsControl::Buyer::show_balloon_(const Kit::ImagePtr& picture, bool clickable)
{
    // The balloon is owned by the buyer, so the this captured in its call-back lives as long as
    // the balloon does.
    balloon_ = std::make_unique<BuyerBalloon>();
    balloon_->picture = picture;
    if (clickable)
        balloon_->on_click = [this] { on_click(); };
    show_buyer_balloon(*balloon_, *this);
}

BuyerRecord BouquetsControl::Buyer::record() const { return {look_, order_, gold_, order_timer_, arrival_timer_}; }

void BouquetsControl::Buyer::restore(const BuyerRecord& record)
{
    // The current picture and balloon go before the record's state is taken.
    picture_.reset();
    hide_balloon();
    order_ = record.order;
    gold_ = record.gold;
    look_ = record.look;
    arrival_timer_ = record.arrival_timer;
    order_timer_ = record.order_timer;
    if (!look_.empty()) {
        // The restored look is marked in use again and its picture reloaded.
        buyer_looks_in_use().insert(look_);
        picture_ = kit::skin()->image(look_);
    }
    // An absent buyer shows no balloon.
    if (!is_present())
        return;
    if (order_) {
        // A comb read from a stream has no icon yet.
        order_->render_icon(level_->comb_icon_skin());
        show_order();
    } else if (gold_ > 0) {
        show_gold();
    } else if (order_timer_ <= 0) {
        ask_to_order();
    }
}

boost::shared_ptr<kit::Tooltip> BouquetsControl::Buyer::get_tooltip()
{
    if (!is_present())
        return {};
    Kit::ImagePtr picture;
    float scale;
    std::wstring text;
    // Holding an order, the tooltip shows the order icon at 0.75 with the comb hint. Unpaid, it
    // shows the buyer's own picture at 0.85. With gold, it shows the coin picture and the amount.
    if (order_) {
        picture = order_icon_();
        scale = 0.75f;
        text = kit::skin()->text("root/tooltips/@bouquet_comb_hint");
    } else if (gold_ < 1) {
        picture = picture_;
        scale = 0.85f;
        text = kit::skin()->text("root/tooltips/@bouquet_order_hint");
    } else {
        picture = gold_picture_;
        scale = 0.75f;
        WPlaceholderMap placeholders;
        set_placeholder(placeholders, L"%gold%", gold_);
        text = kit::skin()->format_text("root/tooltips/@bouquet_gold_hint", placeholders);
    }
    return hud::make_picture_tooltip(*this, picture, scale, text);
}

void BouquetsControl::Buyer::test_event(kit::TestResult& result, const kit::events::Event& event)
{
    // Every cursor event is claimed; filtering happens in process_event.
    if (dynamic_cast<const kit::events::CursorEvent*>(&event))
        result.set(1);
}

void BouquetsControl::Buyer::process_event(kit::ProcessResult& result, const kit::events::Event& event)
{
    if (event.is_consumed())
        return;
    if (const auto* moved = dynamic_cast<const kit::PositionEvent*>(&event)) {
        // Each move updates the hover flag, which turns false once the pointer is outside.
        hovered_ = hit_test(moved->get_position());
        return;
    }
    const auto* press = dynamic_cast<const kit::SelectPressEvent*>(&event);
    // Presses are ignored while the buyer is absent.
    if (press && is_present() && hit_test(press->get_position())) {
        on_click();
        result.set(1);
    }
}

void BouquetsControl::Buyer::on_draw(Kit::Graphics* g)
{
    if (picture_)
        g->DrawImage(picture_, 0, 0);
}

}  // namespace velto::petalines
