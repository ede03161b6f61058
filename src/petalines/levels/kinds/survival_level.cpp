#include "petalines/levels/kinds/survival_level.h"

#include "petalines/game/game_stat.h"
#include "petalines/io/record_io.h"
#include "petalines/levels/level_desc.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/buttons/image_push_button.h"

#include <boost/bind/bind.hpp>

namespace velto::petalines {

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

SurvivalLevel::~SurvivalLevel() = default;

bool SurvivalLevel::scores_one_point(const CellIndex& /*cell*/) const { return false; }

void SurvivalLevel::init_board() { initer_.init(board_); }

bool SurvivalLevel::is_lost() const
{
    if (Level::is_lost())
        return true;
    return clock_.is_expired() && (!services_.game_stat || services_.game_stat->gold() <= 0);
}

void SurvivalLevel::update_kind(float dt)
{
    const std::int32_t gold = services_.game_stat ? services_.game_stat->gold() : 0;
    if (!clock_.advance(dt, gold))
        return;
    services_.play("/board/survival_gold_tick");
    services_.game_stat->set_gold(gold - 1);
    if (screen_control_)
        screen_control_->mark_dirty();
}

void SurvivalLevel::make_kind_controls(kit::Control& root)
{
    screen_control_ = &root;
    shop_button_ = std::make_unique<kit::ImagePushButton>(&root, "root/survival_shop_button",
                                                          kit::lang_property_manager_id);
    shop_button_->set_on_click(boost::bind(&SurvivalLevel::request_shop, this));
    shop_button_->use_own_hand_cursor();
    shop_button_->hide();
}

void SurvivalLevel::destroy_kind_controls()
{
    shop_button_.reset();
    screen_control_ = nullptr;
}

void SurvivalLevel::on_side_panel_moved(const math::Point2<int>& board_position)
{
    if (shop_button_ && board_position == cell_skin_.origin())
        shop_button_->set_visible(true);
}

bool SurvivalLevel::take_shop_request()
{
    const bool requested = shop_requested_;
    shop_requested_ = false;
    return requested;
}

void SurvivalLevel::save(io::OStream& out)
{
    write_record_version(out);
    Level::save(out);
    generator_.save(out);
    io::write_pod32(out, clock_.time_left());
    io::write_pod32(out, clock_.gold_countdown());
}

void SurvivalLevel::load(io::IStream& in)
{
    read_record_version(in);
    Level::load(in);
    generator_.load(in);
    float time_left = 0;
    float gold_countdown = 1.0f;
    io::read_pod32(in, time_left);
    io::read_pod32(in, gold_countdown);
    if (in)
        clock_ = SurvivalClock(time_left, gold_countdown);
}

}  // namespace velto::petalines
