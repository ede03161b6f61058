/*
 * Implements the shared result dialog. The constructor sets up the OK button, the fader and a
 * table of table_rows rows by two columns from the skin; the derived constructors then fill it
 * with add_header and add_row, rows going down from 0 in the order of the calls. Drawing shows the
 * headlines, then the table; close pops through the screen system when there is one.
 */
#include "petalines/screens/dialogs/result_dialog.h"

#include "kit/app/kit_app_base.h"
#include "petalines/screens/detail/screen_skin.h"
#include "petalines/screens/dialogs/stat_texts.h"
#include "petalines/stats/game_stat.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/bind/bind.hpp>

#include <cstdint>

namespace velto::petalines {

namespace {

using detail::current_skin;
using detail::white;

}  // namespace

const std::string ResultDialog::stat_path = "root/level_stat";

// No screen system is passed here, which is why close checks screen_system() for null before
// popping.
ResultDialog::ResultDialog(const std::string& skin_path, int table_rows)
    : BasicScreen(nullptr, skin_path),
      ok_(control(), skin_path + "/ok", "root/button/normal", "root/buttons/ok"),
      fader_(this, Kit::kit_app_instance, 0.25f)
{
    ok_.set_on_click(boost::bind(&ResultDialog::close, this));
    velto::kit::Skin& skin = current_skin();
    table_.set_position(skin.position(skin_path + "/table"));
    table_.set_font(skin.font(skin_path + "/table/font"));
    table_.set_color(white);
    // Column 0 holds the labels and column 1 the values, which the loop below aligns to the right
    // in every row.
    table_.resize(table_rows, 2);
    table_.set_row_setting(-1, skin.int_value(skin_path + "/table/row", "height"));
    table_.set_column_setting(0, skin.int_value(skin_path + "/table/col_0", "width"));
    table_.set_column_setting(1, skin.int_value(skin_path + "/table/col_1", "width"));
    for (int row = 0; row < table_rows; ++row)
        table_.set_cell_setting(row, 1, velto::kit::StringTableSpot::align_right);
}

ResultDialog::~ResultDialog() = default;

void ResultDialog::add_header(const std::string& position_key, const std::string& text_key)
{
    velto::kit::Skin& skin = current_skin();
    auto header = std::make_unique<velto::kit::StringSpot>();
    header->set_position(skin.position(skin_path() + position_key));
    header->set_centered();
    header->set_font(skin.font("root/fonts/headers"));
    header->set_color(white);
    header->set_text(skin.text(text_key));
    // The header's size is taken from its measured text after the text is set.
    header->set_dimensions(header->get_text_dimensions());
    headers_.push_back(std::move(header));
}

void ResultDialog::add_row(const std::string& label_key, const std::wstring& value)
{
    // The row index is the count of rows already added; a row past the table's size is neither
    // stored in rows_ nor shown.
    const int row = static_cast<int>(rows_.size());
    // Every dialog's rows fit its table; one more would be a fault of the dialog's own list.
    if (row >= table_.get_row_count())
        return;
    rows_.emplace_back(current_skin().text(label_key), value);
    table_.set_text(row, 0, rows_.back().first);
    table_.set_text(row, 1, rows_.back().second);
}

void ResultDialog::add_game_rows(const GameStat& stat)
{
    // Example: if points_per_gold() returned 50, 12 gold would add 600, and 3400 points would show
    // a total of 4000.
    const std::int32_t gold_points = stat.total_gold() * points_per_gold();
    // These nine rows need a table of at least nine rows; add_row drops any row past the table's
    // end.
    add_row(stat_path + "/@points", format_number(stat.total_points()));
    add_row(stat_path + "/@gold", format_number(stat.total_gold()));
    add_row(stat_path + "/@points_for_gold", format_number(gold_points));
    add_row(stat_path + "/@total_points", format_number(stat.total_points() + gold_points));
    add_row(stat_path + "/@turns", format_number(stat.total_turns()));
    add_row(stat_path + "/@max_avalanche", format_number(stat.max_avalanche()));
    add_row(stat_path + "/@combs", format_number(stat.total_combs()));
    add_row(stat_path + "/@butterflyes", format_number(stat.total_butterflies()));
    add_row(stat_path + "/@time_text", format_play_time(stat.time()));
}

void ResultDialog::on_escape() { close(); }

void ResultDialog::on_enter() { close(); }

void ResultDialog::on_draw(Kit::Graphics* g)
{
    for (const auto& header : headers_)
        header->draw(g);
    table_.draw(g);
}

// The fader is a member, so the pointer stays valid as long as the dialog does.
velto::kit::ScreenEffect* ResultDialog::create_push_effect() { return &fader_; }

void ResultDialog::close()
{
    if (velto::kit::ScreenSystem* system = screen_system())
        system->pop();
}

}  // namespace velto::petalines
