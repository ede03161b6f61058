/*
 * Shows the gather level's goal as a row of boxes, one per flower kind, each filled from the
 * bottom by how much of that kind has been gathered. GatheredSlots keeps the counts and places,
 * and `looks_` keeps, per kind, the box position, the flower picture and the hover area. add_kind
 * makes both entries; add_gathered updates the count and either drops the look when the kind
 * completes or rebuilds its hover area. on_draw walks the slots and reads the matching looks, so
 * every kind in the slots needs a look made by add_kind first.
 */
#include "petalines/controls/level_kinds/gathered_petalines_control.h"

#include "petalines/controls/hud/picture_tooltip.h"
#include "petalines/controls/level_kinds/detail/current_skin.h"
#include "petalines/view/cell_skin.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/text/placeholders.h"

namespace velto::petalines {

GatheredLooks GatheredLooks::from_skin(const std::string& skin_path)
{
    // The images and flower size are read from the skin now, but the place positions are looked up
    // on each call.
    kit::Skin& skin = level_kinds_detail::current_skin("GatheredPetalinesControl");
    GatheredLooks looks;
    looks.flower_size = skin.dimensions(skin_path + "/flower_image");
    looks.back = skin.image(skin_path + "/back");
    looks.fore = skin.image(skin_path + "/fore");
    looks.fill = skin.image(skin_path + "/fill");
    // Captures the path by value and asks for the current skin at call time, so a position
    // reflects whatever skin is current when add_kind runs.
    looks.place_position = [skin_path](std::int32_t place) {
        return level_kinds_detail::current_skin("GatheredPetalinesControl")
            .position(skin_path + "/p" + std::to_string(place));
    };
    return looks;
}

GatheredPetalinesControl::GatheredPetalinesControl(const std::string& skin_path, CellSkin* cell_skin)
    : GatheredPetalinesControl(skin_path, cell_skin, GatheredLooks::from_skin(skin_path))
{}

GatheredPetalinesControl::GatheredPetalinesControl(const std::string& skin_path, CellSkin* cell_skin,
                                                   GatheredLooks looks)
    : Control(skin_path, kit::lang_property_manager_id), cell_skin_(cell_skin), pictures_(std::move(looks))
{}

GatheredPetalinesControl::~GatheredPetalinesControl() = default;

void GatheredPetalinesControl::add_kind(std::int32_t kind)
{
    const GatheredSlot& slot = slots_.add_kind(kind);
    Look& look = looks_[kind];
    look.picture = cell_skin_->flower_image(static_cast<CellType>(kind), cell_healthy);
    // An empty position function puts every box at the control's origin.
    look.position = pictures_.place_position ? pictures_.place_position(slot.place) : math::Point2<int>{0, 0};
    // Builds the box's hover area only after its position is set, because the area is placed at
    // that position.
    update_hover_area(kind);
}

bool GatheredPetalinesControl::add_gathered(std::int32_t kind, std::int32_t count)
{
    // Also true for a kind that has already completed, since completing removes its slot; such a
    // call changes nothing and returns false.
    if (slots_.lacks_kind(kind))
        return false;
    mark_dirty();
    // On completion the slot is already gone from `slots_`, so erasing the look also destroys the
    // box's hover area; otherwise the area is rebuilt so its tooltip shows the new count.
    if (slots_.add_gathered(kind, count) == GatheredSlots::Added::completed)
        looks_.erase(kind);
    else
        update_hover_area(kind);
    return true;
}

math::Point2<int> GatheredPetalinesControl::slot_position(std::int32_t kind) const
{
    const auto found = looks_.find(kind);
    // A kind without a look, such as a completed one, reports the origin.
    return found == looks_.end() ? math::Point2<int>{0, 0} : found->second.position;
}

bool GatheredPetalinesControl::slot_center(std::int32_t kind, math::Point2<int>& out) const
{
    if (slots_.lacks_kind(kind))
        return false;
    const math::Point2<int> at = slot_position(kind);
    // Centre of the back image placed at the box position: a box at (100, 20) with a 64 by 80 back
    // image gives (132, 60).
    out = {at.x + pictures_.back->GetWidth() / 2, at.y + pictures_.back->GetHeight() / 2};
    return true;
}

kit::Control* GatheredPetalinesControl::hover_area(std::int32_t kind) const
{
    const auto found = looks_.find(kind);
    // The area stays owned by the look; the pointer goes stale when the kind completes.
    return found == looks_.end() ? nullptr : found->second.hover_area.get();
}

void GatheredPetalinesControl::update_hover_area(std::int32_t kind)
{
    Look& look = looks_[kind];
    // A fresh child area replaces any earlier one when it is moved into the look below, so each
    // call resets the tooltip.
    auto area = std::make_unique<kit::Control>(this, std::string(), kit::lang_property_manager_id);
    area->set_position(look.position);
    area->set_dimensions({pictures_.back->GetWidth(), pictures_.back->GetHeight()});
    WPlaceholderMap placeholders;
    // `at` throws std::out_of_range for a kind without a slot, so this is only called while the
    // kind's slot exists.
    set_placeholder(placeholders, L"%gathered%", slots_.slots().at(kind).gathered);
    set_placeholder(placeholders, L"%max%", slots_.target());
    const kit::Skin* skin = kit::skin();
    // Without a current skin the tooltip gets an empty text.
    const std::wstring text = skin ? skin->format_text("root/tooltips/@gather_petalines_hint", placeholders)
                                   : std::wstring();
    area->set_tooltip(hud::make_picture_tooltip(*area, look.picture, 0.75f, text));
    look.hover_area = std::move(area);
}

void GatheredPetalinesControl::on_draw(Kit::Graphics* g)
{
    const int bw = pictures_.back->GetWidth();
    const int bh = pictures_.back->GetHeight();
    for (const auto& [kind, slot] : slots_.slots()) {
        // Uses `operator[]`, which would insert an empty look at the origin for a slot that
        // add_kind did not make.
        const Look& look = looks_[kind];
        const int x = look.position.x;
        const int y = look.position.y;
        // Example: 2 of a target of 3 in an 80-pixel box gives a fill 53 pixels high.
        const int fill_height = gathered_fill_height(slot.gathered, slots_.target(), bh);
        g->DrawImage(pictures_.back, x, y);
        if (look.picture)
            g->DrawImage(look.picture, x + bw / 2 - pictures_.flower_size.width / 2,
                         y + bh / 2 - pictures_.flower_size.height / 2, pictures_.flower_size.width,
                         pictures_.flower_size.height);
        // Only the bottom strip of the fill image is drawn, taken from the same rows it covers, so
        // the fill rises inside the box rather than the image being squashed.
        if (fill_height > 0)
            g->DrawImage(pictures_.fill, x, y + bh - fill_height, Kit::Rect(0, bh - fill_height, bw, fill_height));
        // The foreground goes last so it covers both the flower and the fill.
        g->DrawImage(pictures_.fore, x, y);
    }
}

}  // namespace velto::petalines
