#pragma once
// The two high-score tables side by side, adventure on the left and survival to its right, under
// a header each. A result just earned is marked: its row in the highlight colour, or, when it
// missed its table, an extra line below that table. Rows of games still being played carry a
// small icon, made once before the screen is first drawn. Ok, Escape and Enter close it.
#include "velto/kit/gui/basic_screen.h"

#include <memory>
#include <string>

namespace velto::petalines {

class MenuApp;

class HighScoresScreen : public velto::kit::BasicScreen {
public:
    // mode: "adventure" or "survival" for a marked result, empty for none; place: its row (-1
    // when it missed the table); score: its points (-1 for none).
    HighScoresScreen(MenuApp& app, const std::string& mode, int place, int score);
    ~HighScoresScreen() override;

    void on_activated() override;
    void on_calculate() override;
    void on_escape() override;
    void on_enter() override;
    void on_draw(Kit::Graphics* g) override;
    velto::kit::ScreenEffect* create_push_effect() override;

    void close();
    // The in-game icons made so far, children of the root control.
    int in_game_icon_count() const;
    velto::kit::Control& in_game_icon(int index) const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
