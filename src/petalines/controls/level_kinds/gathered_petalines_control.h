#pragma once
// The goal control of the gather level: one glass box per flower kind still to gather, with the
// kind's flower picture, filled from the bottom in proportion to the count gathered. Each box has
// a hover area of its own; a box goes when its kind is complete, and the control is complete when
// no box is left. It takes no input.
#include "kit/graphics/graphics.h"
#include "kit/graphics/image.h"
#include "petalines/controls/level_kinds/gathered_slots.h"
#include "velto/kit/gui/control.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <boost/function.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace velto::petalines {

class CellSkin;

// The pictures of the boxes and where the n-th box added goes.
struct GatheredLooks {
    math::Dimensions2<int> flower_size;
    Kit::ImagePtr back;
    Kit::ImagePtr fore;
    Kit::ImagePtr fill;
    boost::function<math::Point2<int>(std::int32_t place)> place_position;

    // "<path>/flower_image" (its size), "<path>/back", "<path>/fore", "<path>/fill" and the
    // positions "<path>/p<n>" of the current skin; a missing image throws the skin's error.
    static GatheredLooks from_skin(const std::string& skin_path);
};

class GatheredPetalinesControl : public kit::Control {
public:
    // The cell skin must outlive the control.
    GatheredPetalinesControl(const std::string& skin_path, CellSkin* cell_skin);
    GatheredPetalinesControl(const std::string& skin_path, CellSkin* cell_skin, GatheredLooks looks);
    ~GatheredPetalinesControl() override;

    // Set before the first add_kind: it counts for every kind.
    void set_target(std::int32_t target) { slots_.set_target(target); }
    void add_kind(std::int32_t kind);
    bool add_gathered(std::int32_t kind, std::int32_t count);
    bool lacks_kind(std::int32_t kind) const { return slots_.lacks_kind(kind); }
    // The centre of the kind's box in the control's coordinates; false, leaving `out`, without one.
    bool slot_center(std::int32_t kind, math::Point2<int>& out) const;
    const math::Dimensions2<int>& flower_image_dimensions() const { return pictures_.flower_size; }
    bool is_complete() const { return slots_.is_complete(); }
    const GatheredSlots& slots() const { return slots_; }
    // The box's top-left corner in the control.
    math::Point2<int> slot_position(std::int32_t kind) const;
    kit::Control* hover_area(std::int32_t kind) const;

    void on_draw(Kit::Graphics* g) override;

private:
    struct Look {
        math::Point2<int> position;
        Kit::ImagePtr picture;
        std::unique_ptr<kit::Control> hover_area;
    };

    void update_hover_area(std::int32_t kind);

    CellSkin* cell_skin_;
    GatheredSlots slots_;
    std::map<std::int32_t, Look> looks_;
    GatheredLooks pictures_;
};

}  // namespace velto::petalines
