#pragma once
// One element of the levels document, looked up by its path, for readers that need a single
// section and not the levels' descriptions.
#include "velto/kit/xml/document.h"

#include <string>

namespace velto::petalines {

// The element at `path` ("root/comb_prob"), or none when the document cannot be read or lacks it.
kit::xml::NodePtr read_levels_section(const std::string& document, const std::string& path);

}  // namespace velto::petalines
