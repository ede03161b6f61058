#pragma once
// The properties file format: an XML document whose elements are property sets.
//
// - An element's path is the chain of element names from the top-level element down to it,
//   joined by "/". A path ending in "." gets the count of elements met so far with that same
//   path appended, in five digits: three sibling "row." elements under "panel/list" are the sets
//   "panel/list/row.00001" to "panel/list/row.00003". Descendants continue from the numbered path.
// - An element with attributes defines the set of its path (unless an earlier element did); each
//   attribute is one property. Descendants are read in every case.
// - Writing puts each set with properties back at its path; a numbered component selects the
//   n-th element of its name, appending empty ones before it as needed.
#include "properties/property_manager.h"

#include <pugixml.hpp>

#include <map>
#include <string>

namespace velto::properties {

// Creates, registers and fills the sets of the document's elements. Elements beyond the 99999th
// of one numbered path, which five digits cannot number, and elements whose path would pass 4096
// characters are skipped with their descendants and a log line.
void read_properties_document(PropertyManager& manager, pugi::xml_node document);

// Appends the sets (in path order) to the document. A set with an empty path component among
// "."-paths, a numbered component that names no positive number, or a name that XML cannot hold
// is left out with a log line; properties excluded from saving, or forwarding to a saved
// property, get no attribute.
void write_properties_document(const std::map<std::string, PropertiesPtr>& sets, pugi::xml_node document);

}  // namespace velto::properties
