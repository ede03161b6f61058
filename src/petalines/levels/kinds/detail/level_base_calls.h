#pragma once
// The kinds run the level base's own part of a hook before theirs (its record, its loss test, its
// effect layer). These calls reach the base's public operation where the base has one and do
// nothing (or answer false) where it has none, so the kinds build against either.
#include "velto/io/stream.h"

namespace velto::kit {
class Control;
}

namespace velto::petalines::kinds_detail {

template <class Base>
void save_base_record(const Base& level, io::OStream& out)
{
    if constexpr (requires { level.Base::save(out); })
        level.Base::save(out);
}

template <class Base>
void load_base_record(Base& level, io::IStream& in)
{
    if constexpr (requires { level.Base::load(in); })
        level.Base::load(in);
}

template <class Base>
bool base_is_lost(const Base& level)
{
    if constexpr (requires { level.Base::is_lost(); })
        return level.Base::is_lost();
    else
        return false;
}

template <class Base>
void base_set_effect_layer(Base& level, kit::Control* layer)
{
    if constexpr (requires { level.Base::set_effect_layer(layer); })
        level.Base::set_effect_layer(layer);
}

}  // namespace velto::petalines::kinds_detail
