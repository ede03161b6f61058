#pragma once
// The navigator bar at the edge of the adventure map: one small picture per location, side by
// side and shrunk to the bar's locations area; pointing at one scrolls the map to its location
// and lights the location up, clicking selects it. The bar also shows the player's points and
// gold as the in-game statistics do.
#include "kit/graphics/image.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/spots/string_spot.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace velto::petalines {

class GameStat;

// Starts the map's smooth scroll to a map position (the map scroller's scroll_to).
using MapScrollTo = boost::function<void(const math::Point2<int>& target)>;

class MapNavigatorControl : public velto::kit::Control {
public:
    using OnClick = boost::function<void(const std::string& location)>;

    class PointControl : public velto::kit::Control {
    public:
        // The picture is the skin image "root/global_map/locations/" + image name; the point takes
        // its size.
        PointControl(MapNavigatorControl* navigator, const std::string& name, const std::string& image_name,
                     const math::Point2<int>& target, const MapScrollTo& scroll_to, const OnClick& on_click,
                     const boost::function<void()>& on_enter, const boost::function<void()>& on_leave);
        ~PointControl() override;

        boost::shared_ptr<velto::kit::Tooltip> get_tooltip() override;
        // Every pointer event.
        void test_event(velto::kit::TestResult& result, const velto::kit::events::Event& event) override;
        // Only the move that enters the point is handled.
        void process_event(velto::kit::ProcessResult& result, const velto::kit::events::Event& event) override;
        // The picture stretched to the point's size.
        void on_draw(Kit::Graphics* g) override;

        math::Dimensions2<int> image_dimensions() const;
        const std::string& name() const { return name_; }
        bool is_hovered() const { return hovered_; }

    private:
        MapScrollTo scroll_to_;
        OnClick on_click_;
        boost::function<void()> on_enter_, on_leave_;
        std::string name_;
        std::string image_name_;
        math::Point2<int> target_;
        Kit::ImagePtr image_;
        bool hovered_ = false;
    };
    using PointPtr = boost::shared_ptr<PointControl>;

    // The bar image, the locations area, the texts' hover areas from the skin path; the stat is
    // read at every draw.
    MapNavigatorControl(const std::string& skin_path, const MapScrollTo& scroll_to, const OnClick& on_click,
                        GameStat* stat);
    ~MapNavigatorControl() override;

    // A point stored under the name before is replaced; every point is laid out again.
    void add_point(const std::string& name, const std::string& image_name, const math::Point2<int>& target,
                   const boost::function<void()>& on_enter, const boost::function<void()>& on_leave);
    void remove_point(const std::string& name);
    // Null when there is none.
    PointControl* point(const std::string& name) const;

    // Refreshes changed numbers, then draws the bar, the gold and the points.
    void on_draw(Kit::Graphics* g) override;

    const velto::kit::StringSpot& points_text() const { return points_text_; }
    const velto::kit::StringSpot& gold_text() const { return gold_text_; }
    // The hover areas of the numbers, which carry their tooltips.
    velto::kit::Control& points_tooltip_area() { return points_tooltip_area_; }
    velto::kit::Control& gold_tooltip_area() { return gold_tooltip_area_; }

private:
    // Side by side from the area's left edge, each shrunk (never enlarged) to the area's height and
    // centred in it.
    void layout_points();
    void update_points();
    void update_gold();

    GameStat* stat_;
    MapScrollTo scroll_to_;
    OnClick on_click_;
    std::map<std::string, PointPtr> points_;
    Kit::ImagePtr bar_;
    math::Point2<int> area_position_;
    math::Dimensions2<int> area_size_;
    velto::kit::StringSpot points_text_, gold_text_;
    velto::kit::Control points_tooltip_area_, gold_tooltip_area_;
    std::int32_t shown_points_ = -1;
    std::int32_t shown_gold_ = -1;
};

}  // namespace velto::petalines
