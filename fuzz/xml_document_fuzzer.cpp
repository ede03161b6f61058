// The GUI layer's XML documents (language texts, property documents): the input is a document,
// read by both readers (the node tree and the pugixml reader) and written back.
#include "fuzz_support.h"
#include "velto/kit/xml/document.h"
#include "velto/kit/xml/node_reader.h"

#include <stdexcept>

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = fuzz::write_input(data, size, "document.xml");
    velto::kit::xml::Document document;
    velto::kit::xml::read_nodes(document, path);
    (void)velto::kit::xml::to_bytes(document);
    try {
        velto::kit::xml::PugiXmlNodeReader reader(path);
        (void)velto::kit::xml::find(reader, "a/b");
    } catch (const std::runtime_error&) {
        // A document that cannot be parsed is refused with this exception.
    }
    return 0;
}
