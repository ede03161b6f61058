#pragma once
// The process-wide cache of system fonts: one font per face and point size, made on first use
// for the application's device. The GUI library's system-font specs ("sys(face, size)"), the
// property window and the live editing overlay all draw with it; the application empties it at
// shut-down. Main thread only.
#include "kit/text/sys_font.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace velto::kit {

boost::shared_ptr<Kit::SysFont> get_font(const std::string& face, std::int32_t size);
// Drops every cached font; fonts still held elsewhere live on with their holders.
void clear_font_cache();

}  // namespace velto::kit
