/*
 * Runs the survival kind of level: a board filled by a simple initer, and a SurvivalClock stepped
 * every frame that first counts down and then drains the player's gold. update_kind steps the
 * clock, shows its time and takes a coin when one falls due, while is_lost adds the expired clock
 * with no gold to the base's dead limit. The shop button only sets a flag, which
 * make_inactive_mode turns into a single shop screen whose closing rebuilds the bonus bar. save
 * and load put the clock's two floats after the base's and the generator's records.
 */
#include "petalines/levels/kinds/survival_level.h"

#include "petalines/controls/hud/beside_board.h"
#include "petalines/controls/hud/time_control.h"
#include "petalines/desc/level_desc.h"
#include "petalines/io/record_io.h"
#include "petalines/stats/game_stat.h"
#include "petalines/users/user.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/buttons/image_push_button.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/bind/bind.hpp>

namespace velto::petalines {

// initer_ is built on generator_, which the class declares before it; the clock starts with
// services.survival_time seconds and a full second before the first coin.
SurvivalLevel::SurvivalLevel(LevelGame* game, const LevelDesc& desc, const KindServices& services)
    : Level(game, desc),
      services_(services),
      generator_(desc),
      initer_(desc, generator_),
      clock_(services.survival_time)
{
    cell_skin_.load(desc.petalines_set, desc.skin_size_set, desc.board.position,
                    {desc.board.dimensions.x, desc.board.dimensions.y});
}

SurvivalLevel::~SurvivalLevel() { destroy_kind_controls(); }

bool SurvivalLevel::scores_one_point(const CellIndex& /*cell*/) const { return false; }

void SurvivalLevel::init_board() { initer_.init(board_); }

bool SurvivalLevel::is_lost() const
{
    if (Level::is_lost())
        return true;
    // Without game statistics there is no gold, so an expired clock alone loses the level.
    return clock_.is_expired() && (!services_.game_stat || services_.game_stat->gold() <= 0);
}

void SurvivalLevel::update_kind(float dt)
{
    // Missing statistics count as 0 gold, and SurvivalClock::advance reports a coin due only when
    // gold is above 0, so no coin is ever due without statistics.
    const std::int32_t gold = services_.game_stat ? services_.game_stat->gold() : 0;
    const bool coin_due = clock_.advance(dt, gold);
    if (time_control_)
        time_control_->set_time(clock_.time_left());
    if (!coin_due)
        return;
    services_.play("/board/survival_gold_tick");
    // game_stat is present here, since a coin was due only with gold above 0: gold 5 becomes 4.
    services_.game_stat->set_gold(gold - 1);
    // The root control is marked for redrawing so the lower gold shows.
    if (screen_control_)
        screen_control_->mark_dirty();
}

void SurvivalLevel::make_kind_controls(kit::Control& root)
{
    screen_control_ = &root;
    // The button starts hidden (see the end of this method) and shows only once the board has slid
    // to its place.
    shop_button_ = std::make_unique<kit::ImagePushButton>(&root, "root/survival_shop_button",
                                                          kit::lang_property_manager_id);
    // A click only sets shop_requested_; the shop screen itself comes from make_inactive_mode.
    shop_button_->set_on_click(boost::bind(&SurvivalLevel::request_shop, this));
    shop_button_->use_own_hand_cursor();
    time_control_ = std::make_unique<TimeControl>("root/time");
    time_control_->set_time(clock_.time_left());
    root.add_child(time_control_.get());
    const kit::Skin* skin = kit::skin();
    hud::set_text_tooltip_beside_board(*shop_button_, skin ? skin->text("root/tooltips/@shop_button") : std::wstring());
    shop_button_->hide();
}

void SurvivalLevel::destroy_kind_controls()
{
    shop_button_.reset();
    time_control_.reset();
    screen_control_ = nullptr;
}

InactiveModeRequest SurvivalLevel::make_inactive_mode(HintSession& session)
{
    // Nothing unless the button was clicked; the flag is cleared at once, so one click opens the
    // shop once.
    if (!shop_requested_)
        return {};
    shop_requested_ = false;
    return {session.make_shop_screen(), boost::bind(&SurvivalLevel::on_shop_closed, this)};
}

void SurvivalLevel::on_shop_closed()
{
    // Only while the controls exist: destroy_kind_controls clears screen_control_.
    if (screen_control_)
        make_select_bonus_control(*screen_control_);
}

ScreenPtr SurvivalLevel::make_tutorial_screen(HintSession& session)
{
    if (ScreenPtr screen = Level::make_tutorial_screen(session))
        return screen;
    // Considered once per level and only after the clock has run out; the flag is set before the
    // user's flag is checked, so the check is not repeated every frame.
    if (hint_considered_ || !clock_.is_expired())
        return {};
    hint_considered_ = true;
    if (session.current_user().has_flag("survival_time"))
        return {};
    HintRequest hint;
    hint.flag = "survival_time";
    hint.text_path = "root/tutorial/@time_sutvival";
    hint.point = {70, 100};
    hint.flip_horizontal = true;
    hint.flip_vertical = true;
    hint.holes = {{"root/tutorial/time_survival_fader", nullptr, {0, 40}},
                  {"root/tutorial/time_survival_fader", nullptr, {640, 360}}};
    return session.make_hint_screen(hint);
}

void SurvivalLevel::on_side_panel_moved(const math::Point2<int>& board_position)
{
    // The board stands exactly at the cell skin's origin only after slide_in_step snaps it there
    // at the end of sliding in.
    if (shop_button_ && board_position == cell_skin_.origin())
        shop_button_->set_visible(true);
}

void SurvivalLevel::save(io::OStream& out)
{
    write_record_version(out);
    Level::save(out);
    generator_.save(out);
    // The clock's two values follow the generator's record, in the order load reads them back.
    io::write_pod32(out, clock_.time_left());
    io::write_pod32(out, clock_.gold_countdown());
}

void SurvivalLevel::load(io::IStream& in)
{
    read_record_version(in);
    Level::load(in);
    generator_.load(in);
    // The clock is replaced only if the stream is still good after both reads; a failed read
    // leaves the current clock.
    float time_left = 0;
    float gold_countdown = 1.0f;
    io::read_pod32(in, time_left);
    io::read_pod32(in, gold_countdown);
    if (in)
        clock_ = SurvivalClock(time_left, gold_countdown);
}

}  // namespace velto::petalines
