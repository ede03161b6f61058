/*
 * Draws a gauge that fills from the bottom in proportion to current over total, with the icon
 * drawn between the back and the fill and the fore image on top. set_current and increment mark
 * the control for redrawing.
 */
#include "petalines/controls/hud/covered_cells_progress_control.h"

#include "kit/graphics/graphics.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"

namespace velto::petalines {

RemoveSpecCellsProgressControl::RemoveSpecCellsProgressControl(const std::string& skin_path)
    : kit::Control(skin_path, kit::lang_property_manager_id),
      back_(kit::skin()->image("root/gathered_petalines_control/back")),
      fore_(kit::skin()->image("root/gathered_petalines_control/fore")),
      fill_(kit::skin()->image("root/gathered_petalines_control/fill")),
      icon_center_{back_->GetWidth() / 2, back_->GetHeight() / 2},
      icon_size_(kit::skin()->dimensions(skin_path + "/flower_image"))
{}

RemoveSpecCellsProgressControl::~RemoveSpecCellsProgressControl() = default;

void RemoveSpecCellsProgressControl::set_current(std::int32_t current)
{
    current_ = current;
    mark_dirty();
}

void RemoveSpecCellsProgressControl::increment()
{
    ++current_;
    mark_dirty();
}

int RemoveSpecCellsProgressControl::fill_rows() const
{
    // Nothing to clear is shown as nothing cleared rather than divided by.
    if (total_ == 0)
        return 0;
    // The division is done in double and the result is rounded half up. Example: back height 100,
    // current 1, total 3 gives 33.33 + 0.5, truncated to 33 rows.
    const float fraction = static_cast<float>(static_cast<double>(current_) / static_cast<double>(total_));
    return static_cast<int>(static_cast<float>(back_->GetHeight()) * fraction + 0.5f);
}

void RemoveSpecCellsProgressControl::on_draw(Kit::Graphics* g)
{
    const int w = back_->GetWidth(), h = back_->GetHeight();
    const int k = fill_rows();
    g->DrawImage(back_, 0, 0);
    if (icon_)
        g->DrawImage(icon_, w / 2 - icon_size_.width / 2, h / 2 - icon_size_.height / 2, icon_size_.width,
                     icon_size_.height);
    if (k > 0)
        g->DrawImage(fill_, 0, h - k, Kit::Rect(0, h - k, w, k));
    g->DrawImage(fore_, 0, 0);
}

}  // namespace velto::petalines
