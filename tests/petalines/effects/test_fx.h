#pragma once
// A stand-in binding for the effects: spots that play for a set time and record which skin key
// they were loaded from, where they were put and how often drawn, paths given as point lists,
// and a controller that moves along a path at its speed, segment by segment, and reports
// travelled / total as its progress. The tests over it check the controllers' arithmetic and
// random draws point by point; skin_effects_test.cpp runs them over the real spots and paths.
#include "kit/graphics/graphics.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_fx {

using velto::math::Dimensions2;
using velto::math::Point2;

struct Spot {
    std::string key;
    float life = 1.0f;  // seconds of animation
    bool playing = false;
    Point2<float> position{-1, -1};
    int draws = 0;
    std::vector<int>* draw_log = nullptr;
    int id = 0;

    void play() { playing = true; }
    bool is_playing() const { return playing; }
    void calculate(float dt)
    {
        life -= dt;
        if (life <= 0)
            playing = false;
    }
    void set_float_position(float x, float y) { position = {x, y}; }
    Dimensions2<int> get_animation_dimensions() const { return {8, 6}; }
    void draw(Kit::Graphics*)
    {
        ++draws;
        if (draw_log)
            draw_log->push_back(id);
    }
};

struct Path {
    std::vector<Point2<int>> points;
    const Point2<int>& position(unsigned i) const
    {
        if (i >= points.size())
            throw std::out_of_range("Attempt to take non-existent positions-path's position");
        return points[i];
    }
    int size() const { return static_cast<int>(points.size()); }
    void push_back(const Point2<int>& p) { points.push_back(p); }
    void translate(const Point2<int>& offset)
    {
        for (auto& p : points)
            p = {p.x + offset.x, p.y + offset.y};
    }
    void rotate(float angle, const Point2<int>& c)
    {
        const float cs = std::cos(angle), sn = std::sin(angle);
        for (auto& p : points) {
            const float dx = static_cast<float>(p.x - c.x), dy = static_cast<float>(p.y - c.y);
            p = {static_cast<int>(static_cast<float>(c.x) + dx * cs - dy * sn + 0.5f),
                 static_cast<int>(static_cast<float>(c.y) + dx * sn + dy * cs + 0.5f)};
        }
    }
    void scale(float sx, float sy, const Point2<int>& c)
    {
        for (auto& p : points)
            p = {static_cast<int>(static_cast<float>(c.x) + sx * static_cast<float>(p.x - c.x) + 0.5f),
                 static_cast<int>(static_cast<float>(c.y) + sy * static_cast<float>(p.y - c.y) + 0.5f)};
    }
};

// Every point within the rectangle from the origin with the size, bounds included.
inline bool is_inside(const Path& path, const Point2<int>& origin, const Dimensions2<int>& size)
{
    for (const auto& p : path.points)
        if (p.x < origin.x || p.y < origin.y || p.x > origin.x + size.width || p.y > origin.y + size.height)
            return false;
    return true;
}

class PathController {
public:
    explicit PathController(Path* path) : path_(path) {}
    void set_reversed(bool)
    {
        total_ = 0;
        for (int i = 0; i + 1 < path_->size(); ++i)
            total_ += length(i);
        travelled_ = 0;
        finished_ = false;
        position_ = at(0);
    }
    void update(float dt)
    {
        if (finished_ || speed_ <= 0)
            return;
        travelled_ += speed_ * dt;
        if (travelled_ >= total_) {
            travelled_ = total_;
            finished_ = true;
        }
        float left = travelled_;
        int i = 0;
        while (i + 1 < path_->size() && left > length(i)) {
            left -= length(i);
            ++i;
        }
        if (i + 1 >= path_->size()) {
            position_ = at(path_->size() - 1);
            return;
        }
        const float f = length(i) > 0 ? left / length(i) : 0;
        const Point2<float> a = at(i), b = at(i + 1);
        position_ = {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
    }
    const Point2<float>& get_position() const { return position_; }
    void set_speed(float speed) { speed_ = speed; }
    float get_speed() const { return speed_; }
    bool is_finished() const { return finished_; }
    float get_progress() const { return total_ > 0 ? travelled_ / total_ : 0; }

private:
    Point2<float> at(int i) const
    {
        const auto& p = path_->position(static_cast<unsigned>(i));
        return {static_cast<float>(p.x), static_cast<float>(p.y)};
    }
    float length(int i) const
    {
        const Point2<float> a = at(i), b = at(i + 1);
        return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    }

    Path* path_;
    float speed_ = 1.0f;
    float travelled_ = 0, total_ = 0;
    bool finished_ = true;
    Point2<float> position_;
};

// What the effects loaded, and the skin they loaded it from.
struct Library {
    std::map<std::string, Path> paths;
    std::vector<boost::shared_ptr<Spot>> spots;
    std::vector<int> draw_log;
    float spot_life = 1.0f;
    Dimensions2<int> window{800, 600};
};

struct Fx {
    using Spot = test_fx::Spot;
    using Path = test_fx::Path;
    using PathController = test_fx::PathController;

    Library* library = nullptr;

    boost::shared_ptr<Spot> load_spot(const std::string& key) const
    {
        auto spot = boost::make_shared<Spot>();
        spot->key = key;
        spot->life = library->spot_life;
        spot->id = static_cast<int>(library->spots.size());
        library->spots.push_back(spot);
        return spot;
    }
    Path load_path(const std::string& key) const
    {
        const auto at = library->paths.find(key);
        if (at == library->paths.end())
            throw std::runtime_error("Image resource not found: " + key);
        return at->second;
    }
    Dimensions2<int> window_size() const { return library->window; }
};

}  // namespace test_fx
