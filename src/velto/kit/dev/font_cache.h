#pragma once
// The process-wide cache of system fonts, shared by the GUI layer's "sys(face, size)" fonts and the
// developer tools: one font per face and point size, made on first use. Main thread only.
#include "kit/text/sys_font.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace velto::kit {

boost::shared_ptr<Kit::SysFont> get_font(const std::string& face, std::int32_t point_size);
// Drops every cached font (at application shut-down).
void clear_font_cache();

}  // namespace velto::kit
