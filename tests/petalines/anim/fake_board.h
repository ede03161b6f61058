#pragma once
// Stand-ins for the cell views, the view grid, the board control and the board manager, holding
// just the state the board controllers read and write.
#include "petalines/cells/cell_grid.h"
#include "velto/math/point2.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <vector>

namespace fake_board {

using velto::math::Point2;

// The update step of the controllers' tests, in seconds.
constexpr float frame = 0.032f;

struct View {
    Point2<int> pos;
    Point2<float> fpos;
    float alpha_ = 1.0f;
    float scale_ = 1.0f;
    int busy = 0;

    const Point2<float>& float_position() const { return fpos; }
    void set_float_position(float x, float y)
    {
        fpos = {x, y};
        pos = {static_cast<int>(x + 0.5f), static_cast<int>(y + 0.5f)};
    }
    Point2<int> position() const { return pos; }
    void set_position(int x, int y)
    {
        pos = {x, y};
        fpos = {static_cast<float>(x), static_cast<float>(y)};
    }
    float alpha() const { return alpha_; }
    void set_alpha(float a) { alpha_ = std::clamp(a, 0.0f, 1.0f); }
    float scale() const { return scale_; }
    void set_scale(float s) { scale_ = std::max(s, 0.0f); }
    void add_busy() { ++busy; }
    void release_busy() { --busy; }
    bool is_busy() const { return busy > 0; }
};

// Views placed 50 px apart, odd rows shifted by 25.
struct Views {
    int width = 0;
    std::vector<boost::shared_ptr<View>> views;
    Views(int w, int h) : width(w)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                views.push_back(boost::make_shared<View>());
                views.back()->set_position(x * 50 + (y % 2) * 25, y * 40);
            }
    }
    boost::shared_ptr<View>& at(int x, int y) { return views.at(static_cast<std::size_t>(x + y * width)); }
    View& operator()(int x, int y) { return *at(x, y); }
};

struct Board {
    int dirty = 0;
    void mark_dirty() { ++dirty; }
};

struct Manager {
    velto::petalines::CellGrid grid;
    Views views;
    Board board;
    Manager(int w, int h) : views(w, h) { grid.resize(w, h); }
    velto::petalines::CellGrid& cells() { return grid; }
    Views& cell_views() { return views; }
    Board* board_control() { return &board; }
};

}  // namespace fake_board
