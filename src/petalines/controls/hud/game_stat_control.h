#pragma once
// The points and the gold of the running game. The control polls the game statistics each time it
// is drawn and builds a number's text and tooltip anew only when the number changed.
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/spots/image_spot.h"
#include "velto/kit/gui/spots/string_spot.h"

#include <cstdint>
#include <string>

namespace velto::petalines {

class GameStat;

class GameStatControl : public kit::Control {
public:
    // The statistics are not owned and outlive the control.
    GameStatControl(const std::string& skin_path, GameStat& stat);
    ~GameStatControl() override;

    // Brings the texts up to the statistics, as a draw does first.
    void refresh();
    std::int32_t shown_points() const { return shown_points_; }
    std::int32_t shown_gold() const { return shown_gold_; }
    const kit::StringSpot& points_text() const { return points_text_; }
    const kit::StringSpot& gold_text() const { return gold_text_; }

    void on_draw(Kit::Graphics* g) override;

private:
    void update_points_();
    void update_gold_();

    GameStat* stat_;
    kit::ImageSpot gold_back_;
    kit::ImageSpot points_back_;
    kit::StringSpot gold_text_;
    kit::StringSpot points_text_;
    kit::Control points_tooltip_area_;
    kit::Control gold_tooltip_area_;
    std::int32_t shown_points_ = -1;
    std::int32_t shown_gold_ = -1;
};

}  // namespace velto::petalines
