#pragma once
// The gauge of the clear kinds: it fills from the bottom as the special cells are cleared, with
// the picture of the special overlay between its back and its fill. A total of 0 draws an empty
// gauge.
#include "kit/graphics/image.h"
#include "velto/kit/gui/control.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <cstdint>
#include <string>

namespace velto::petalines {

class RemoveSpecCellsProgressControl : public kit::Control {
public:
    // The back, fore and fill images come from "root/gathered_petalines_control" whatever the
    // path; the icon size is the path's "/flower_image" dimensions.
    explicit RemoveSpecCellsProgressControl(const std::string& skin_path);
    ~RemoveSpecCellsProgressControl() override;

    void set_total(std::int32_t total) { total_ = total; }
    void set_current(std::int32_t current);
    // No upper bound.
    void increment();
    void set_icon(const Kit::ImagePtr& icon) { icon_ = icon; }
    std::int32_t total() const { return total_; }
    std::int32_t current() const { return current_; }
    // Relative to the control; the levels aim their flights and bursts there.
    const math::Point2<int>& icon_center() const { return icon_center_; }
    const math::Dimensions2<int>& icon_size() const { return icon_size_; }
    // Rows of the fill drawn: the back's height times current / total, rounded half up.
    int fill_rows() const;

    void on_draw(Kit::Graphics* g) override;

private:
    Kit::ImagePtr icon_;
    std::int32_t total_ = 0;
    std::int32_t current_ = 0;
    Kit::ImagePtr back_;
    Kit::ImagePtr fore_;
    Kit::ImagePtr fill_;
    math::Point2<int> icon_center_;
    math::Dimensions2<int> icon_size_;
};

}  // namespace velto::petalines
