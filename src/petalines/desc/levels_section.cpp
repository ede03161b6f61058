/*
 * Reads the levels document and returns the single element at a path, or an empty pointer.
 */
#include "petalines/desc/levels_section.h"

namespace velto::petalines {

kit::xml::NodePtr read_levels_section(const std::string& document, const std::string& path)
{
    kit::xml::Document nodes;
    // A document that fails to read gives an empty pointer, the same as a path that is not found.
    if (!kit::xml::read_nodes(nodes, document))
        return {};
    return kit::xml::find_child(nodes.roots(), path);
}

}  // namespace velto::petalines
