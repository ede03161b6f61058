// XML documents (configuration, resource lists, properties): the input is a document, read
// element by element to its end or its first failure.
#include "fuzz_support.h"
#include "kit/resources/xml_parser.h"

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    Kit::XMLParser parser;
    if (!parser.OpenFile(fuzz::write_input(data, size, "input.xml")))
        return 0;
    Kit::XMLElement element;
    // Every element takes at least one character, so the document bounds the loop.
    while (parser.NextElement(&element)) {
    }
    (void)parser.HasFailed();
    return 0;
}
