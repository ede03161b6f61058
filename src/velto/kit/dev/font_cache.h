#pragma once
// The process-wide cache of system fonts the developer tools draw with: one font per face and
// point size, made on first use. Main thread only.
#include "kit/text/font.h"

#include <string>

namespace velto::kit {

Kit::FontPtr get_font(const std::string& face, int point_size);
// Drops every cached font (at application shut-down).
void clear_font_cache();

}  // namespace velto::kit
