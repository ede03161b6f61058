/*
 * Keeps a comb's game as a weak handle, saved and loaded as an object reference, and draws or
 * measures the icon only once it has been rendered.
 */
#include "petalines/combs/comb.h"

#include "kit/graphics/graphics.h"
#include "velto/io/ref_ptr_io.h"

namespace velto::petalines {

// lock() yields null once the game is gone, so an expired handle is written as no object.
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
