/*
 * Shows the adventure and survival high-score tables side by side, the survival one shifted right
 * by a skin offset. The constructor reads fonts, colours and positions from the skin into _Impl_;
 * on_draw paints both tables and their headers each frame, highlighting the row reached in the
 * screen's mode or, when the score got no row, drawing it on a separate out line. Icons for
 * running rows are built once, and the OK button, Escape and Enter all pop the screen.
 */
#include "petalines/screens/dialogs/high_score_screen.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/util/string_util.h"
#include "petalines/io/game_log.h"
#include "petalines/screens/menu_layout.h"
#include "petalines/screens/menu_services.h"
#include "petalines/ui/text_tooltips.h"
#include "velto/kit/gui/buttons/string_push_button.h"
#include "velto/kit/gui/screen_effect.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/spots/static_image.h"
#include "velto/kit/gui/spots/string_spot.h"
#include "velto/log/log.h"

#include <boost/bind/bind.hpp>

#include <string>
#include <vector>

namespace velto::petalines {

namespace {
const std::string highscores_root = "root/highscores";
const std::string adventure = "adventure";
const std::string survival = "survival";
}  // namespace

struct HighScoresScreen::_Impl_ {
    MenuApp& app;
    std::string mode;
    std::unique_ptr<kit::StringPushButton> ok;
    // Row of the marked table to highlight; a place of -1 with a score other than -1 draws the
    // score on the out line instead.
    int place;
    int score;
    Kit::FontPtr font;
    Kit::Color line_color;
    Kit::Color selected_color;
    math::Point2<int> first_line;
    math::Point2<int> out_line;
    std::wstring out_line_text;
    // x is the width from a row's name to the right edge of its points, y the distance between
    // rows; both come from the first_line offset.
    math::Point2<int> row_step;
    // Extra x for the survival table; the adventure table sits at first_line itself.
    int right_side_x_offset = 0;
    std::unique_ptr<kit::ScreenEffect> push_effect;
    kit::StringSpot adventure_header, survival_header;
    std::vector<std::unique_ptr<kit::StaticImage>> in_game_icons;
    // Set first thing in build_icons, so on_activated and on_calculate build the icons only once
    // between them.
    bool icons_built = false;

    _Impl_(MenuApp& app_, std::string mode_, int place_, int score_)
        : app(app_), mode(std::move(mode_)), place(place_), score(score_)
    {}

    int x_offset(const std::string& table) const { return table == adventure ? 0 : right_side_x_offset; }

    void build_icons(kit::Control* parent);
    void draw_table(Kit::Graphics* g, const std::string& table);
    void draw_text(Kit::Graphics* g, const std::wstring& text, int x, int y, const Kit::Color& color) const;
};

void HighScoresScreen::_Impl_::build_icons(kit::Control* parent)
{
    icons_built = true;
    for (const std::string& table : {adventure, survival}) {
        const HighScoreTable& rows = app.high_scores(table);
        const int x = first_line.x + x_offset(table);
        int y = first_line.y;
        for (int i = 0; i < rows.size(); ++i, y += row_step.y) {
            if (!rows.at(i).in_game)
                continue;
            // A skin image that is missing or not a memory image leaves the icon 0 by 0.
            auto image = boost::dynamic_pointer_cast<Kit::MemoryImage>(
                kit::skin()->image(highscores_root + "/in_game"));
            auto icon = std::make_unique<kit::StaticImage>(parent);
            icon->set_image(image);
            const int width = image ? image->GetWidth() : 0;
            const int height = image ? image->GetHeight() : 0;
            icon->set_dimensions({width, height});
            // The icon sits 7 pixels left of the name, centred on the font's height: a 20-pixel
            // icon beside a 16-pixel font is raised 2 pixels.
            icon->set_position({x - width - 7, y - (height - font->GetHeight()) / 2});
            icon->set_tooltip(make_text_tooltip("root/tooltips/tooltip", kit::skin()->text("root/tooltips/@in_game")));
            in_game_icons.push_back(std::move(icon));
        }
    }
}

void HighScoresScreen::_Impl_::draw_text(Kit::Graphics* g, const std::wstring& text, int x, int y,
                                         const Kit::Color& color) const
{
    font->DrawString(g, x, y, text, color, g->mClipRect);
}

void HighScoresScreen::_Impl_::draw_table(Kit::Graphics* g, const std::string& table)
{
    // Only the table of the screen's mode shows the highlight or the out line; the other gets -1
    // for both.
    const bool marked = mode == table;
    const int p = marked ? place : -1;
    const int s = marked ? score : -1;
    const HighScoreTable& rows = app.high_scores(table);
    const int offset = x_offset(table);
    const int x = first_line.x + offset;
    const int ascent = font->GetAscent();
    int y = first_line.y;
    for (int i = 0; i < rows.size(); ++i, y += row_step.y) {
        const HighScoreEntry& entry = rows.at(i);
        const Kit::Color& color = i == p ? selected_color : line_color;
        // Text is drawn from its baseline, hence the ascent; the points are right-aligned by
        // subtracting their width from row_step.x.
        draw_text(g, Kit::StringToWString(entry.name), x, y + ascent, color);
        const std::wstring points = std::to_wstring(entry.points);
        draw_text(g, points, x + row_step.x - font->StringWidth(points), y + ascent, color);
    }
    // The score got no row in this table, so it is drawn with out_line_text at the out line in the
    // highlight colour.
    if (p == -1 && s != -1) {
        const std::wstring points = std::to_wstring(s);
        draw_text(g, out_line_text, out_line.x + offset, out_line.y + ascent, selected_color);
        draw_text(g, points, out_line.x + row_step.x + offset - font->StringWidth(points), out_line.y + ascent,
                  selected_color);
    }
}

HighScoresScreen::HighScoresScreen(MenuApp& app, const std::string& mode, int place, int score)
    : BasicScreen(&app.screen_system(), highscores_root), impl_(std::make_unique<_Impl_>(app, mode, place, score))
{
    _Impl_& d = *impl_;
    d.ok = std::make_unique<kit::StringPushButton>(control(), highscores_root + "/ok", "root/button/normal",
                                                   "root/buttons/ok");
    kit::Skin& s = *kit::skin();
    d.right_side_x_offset = s.int_value(highscores_root + "/first_line", "right_side_x_offset");
    d.push_effect = app.create_fader_effect(*this, 0.5f);
    d.font = s.font(highscores_root + "/font");
    d.line_color = s.color(highscores_root + "/line");
    d.selected_color = s.color(highscores_root + "/selected_line");
    d.first_line = s.position(highscores_root + "/first_line");
    d.out_line = s.position(highscores_root + "/out_line");
    d.out_line_text = s.text(highscores_root + "/@out_line");
    d.row_step = s.offset(highscores_root + "/first_line");
    // The bound this stays valid for as long as the button, which _Impl_ owns and which goes with
    // the screen.
    d.ok->set_on_click(boost::bind(&HighScoresScreen::close, this));

    set_up_header(d.adventure_header, "root/header/font", "root/headers/@adventure_header",
                  highscores_root + "/adventure_header");
    set_up_header(d.survival_header, "root/header/font", "root/headers/@survival_header",
                  highscores_root + "/survival_header");
    log_line(game_log(), "HighScoresScreen Constructed") << std::endl;
}

HighScoresScreen::~HighScoresScreen() = default;

// The icons join the highscores_root control here, before it is drawn: adding children while the control's
// children are being drawn would change the list being walked.
void HighScoresScreen::on_activated()
{
    BasicScreen::on_activated();
    if (!impl_->icons_built)
        impl_->build_icons(control());
}

void HighScoresScreen::on_calculate()
{
    // The same one-time build as on_activated, for whichever of the two runs first.
    BasicScreen::on_calculate();
    if (!impl_->icons_built)
        impl_->build_icons(control());
}

void HighScoresScreen::on_draw(Kit::Graphics* g)
{
    impl_->draw_table(g, adventure);
    impl_->draw_table(g, survival);
    impl_->adventure_header.draw(g);
    impl_->survival_header.draw(g);
}

// Pops whatever screen is on top of the screen system.
void HighScoresScreen::close() { impl_->app.screen_system().pop(); }
void HighScoresScreen::on_escape() { close(); }
void HighScoresScreen::on_enter() { close(); }

// The fader is owned by _Impl_; the pointer lives only as long as this screen.
kit::ScreenEffect* HighScoresScreen::create_push_effect() { return impl_->push_effect.get(); }

int HighScoresScreen::in_game_icon_count() const { return static_cast<int>(impl_->in_game_icons.size()); }

// at() throws std::out_of_range for an index outside the built icons.
kit::Control& HighScoresScreen::in_game_icon(int index) const { return *impl_->in_game_icons.at(index); }

}  // namespace velto::petalines
