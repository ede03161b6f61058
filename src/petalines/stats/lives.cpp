/*
 * Reads a mode's starting lives from the levels document and writes or reads the count as a
 * versioned record.
 */
#include "petalines/stats/lives.h"

#include "petalines/io/record_io.h"
#include "velto/kit/config/xml_value_map.h"

namespace velto::petalines {

Lives::Lives(const std::string& mode, const std::string& levels_document)
{
    velto::kit::XmlValueMap values;
    // When the document fails to load, count_ keeps its default of 1.
    if (values.load(levels_document))
        count_ = values.get_int("lives/at_start/@" + mode, 0);
}

void write_lives(io::OStream& out, const Lives& lives)
{
    write_record_version(out);
    io::write_pod32(out, lives.count());
}

void read_lives(io::IStream& in, Lives& lives)
{
    read_record_version(in);
    io::read_pod32(in, lives.count_);
}

}  // namespace velto::petalines
