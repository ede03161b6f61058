#pragma once
// The game screen's entry from the adventure map: the map picture zooms in towards the chosen
// location, and once the zoom passes three quarters the game screen's picture fades in over it.
// Both advance in is_running by the application's frame time; the run ends on the first frame
// after the fade reached 1.
#include "kit/graphics/rect.h"
#include "velto/kit/gui/screen_effect.h"
#include "velto/math/point2.h"

#include <boost/shared_ptr.hpp>

namespace Kit {
class KitAppBase;
class MemoryImage;
}  // namespace Kit

namespace velto::petalines {

class AdventureStartLevelPushScreenEffect : public velto::kit::PushScreenEffect {
public:
    AdventureStartLevelPushScreenEffect(velto::kit::BasicScreen* screen, Kit::KitAppBase* app);
    ~AdventureStartLevelPushScreenEffect() override;

    // Takes the game screen's picture; zoom and fade from 0.
    void start() override;
    bool is_running() override;
    void draw(Kit::Graphics* g) override;

    void set_map_snapshot(const boost::shared_ptr<Kit::MemoryImage>& snapshot);
    // The game screen uses the effect only with a snapshot.
    const boost::shared_ptr<Kit::MemoryImage>& map_snapshot() const;
    void set_max_zoom(float zoom);
    // In map-picture coordinates: the point that ends in the middle of the window.
    void set_zoom_center(int x, int y);
    // In map-picture coordinates: the top-left of the map part visible when the push began.
    void set_map_offset(int x, int y);

    float zoom() const { return zoom_; }
    float fade() const { return fade_; }
    // The part of the map picture stretched over the window at the present zoom.
    Kit::Rect source_rect() const;

private:
    Kit::KitAppBase* app_;
    float zoom_rate_ = 4.0f / 3.0f;
    float fade_rate_ = 4.0f / 3.0f;
    float frame_time_ = 0;
    float zoom_ = 0;
    float fade_ = 0;
    math::Point2<int> zoom_center_{0, 0};
    math::Point2<int> map_offset_{0, 0};
    float max_zoom_ = 1.5f;
    boost::shared_ptr<Kit::MemoryImage> screen_picture_;
    boost::shared_ptr<Kit::MemoryImage> map_snapshot_;
};

}  // namespace velto::petalines
