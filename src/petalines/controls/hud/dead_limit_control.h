#pragma once
// The spider of every level: how many more flower cells may die before the level is lost. The
// number is the limit less the dead count; the tooltip over the spider's area tells the limit,
// the dead and the rest.
#include "kit/graphics/image.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/spots/string_spot.h"

#include <cstdint>
#include <string>

namespace velto::petalines {

class DeadLimitControl : public kit::Control {
public:
    // A dead count above the limit is taken as the limit.
    DeadLimitControl(const std::string& skin_path, std::int32_t limit, std::int32_t dead_count);
    ~DeadLimitControl() override;

    bool is_limit_reached() const { return dead_count_ == limit_; }
    // One more dead flower, never past the limit.
    void add_dead();
    // One fewer, without a lower bound.
    void remove_dead();
    std::int32_t limit() const { return limit_; }
    std::int32_t dead_count() const { return dead_count_; }
    const kit::StringSpot& number() const { return number_; }
    kit::Control& tooltip_area() { return tooltip_area_; }

    void on_draw(Kit::Graphics* g) override;

private:
    void update_number_();
    void update_tooltip_();
    void changed_();

    kit::Control tooltip_area_;
    Kit::ImagePtr spider_;
    kit::StringSpot number_;
    std::int32_t limit_;
    std::int32_t dead_count_;
};

}  // namespace velto::petalines
