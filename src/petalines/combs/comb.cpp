#include "petalines/combs/comb.h"

#include "kit/graphics/graphics.h"
#include "velto/io/ref_ptr_io.h"

namespace velto::petalines {

bool CombBoard::fits(const CellIndex& index, CellType kind) const
{
    // Only flower kinds are ever asked for; a comb whose record held anything else must not
    // take empty positions or grass for its kind.
    if (kind < cell_type_first_flower || kind > cell_type_last_flower)
        return false;
    if (is_busy && is_busy(index))
        return false;
    const Cell& cell = cells.at(index);
    return cell.health() != cell_dead && cell.kind() == kind;
}

void Comb::save_holder(io::OStream& out) const { out.write_object(holder_.lock().get()); }

void Comb::load_holder(io::IStream& in)
{
    boost::shared_ptr<io::Object> game;
    io::read_shared_object(in, game);
    holder_ = game;
}

void Comb::draw_icon(Kit::Graphics& graphics) const
{
    if (icon_)
        graphics.DrawImage(icon_.get(), 0, 0);
}

int Comb::icon_width() const { return icon_ ? icon_->GetWidth() : 0; }

int Comb::icon_height() const { return icon_ ? icon_->GetHeight() : 0; }

}  // namespace velto::petalines
