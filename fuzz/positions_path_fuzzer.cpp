// A positions path in its stream form (a header of width, height and count, then the points):
// whatever the bytes hold, reading never takes more points than the input carries, and a path
// that read cleanly writes back the bytes it was read from.
#include "velto/kit/gui/paths/positions_path.h"

#include "fuzz_support.h"
#include "velto/io/stream.h"

#include <cstdlib>
#include <sstream>
#include <string>

FUZZ_TARGET(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::stringbuf in_buffer(bytes);
    velto::io::IStream in(&in_buffer);
    velto::kit::PositionsPath path;
    in >> path;
    if (static_cast<std::size_t>(path.size()) * 8 > size)
        std::abort();
    if (!in || size < 16 || bytes.compare(12, 4, std::string("\xFE\xFF\xFF\xFF", 4)) == 0)
        return 0;
    std::stringbuf out_buffer;
    {
        velto::io::OStream out(&out_buffer);
        out << path;
    }
    // The first number is ignored on reading and written as 0.
    const std::string written = out_buffer.str();
    if (written.compare(4, std::string::npos, bytes, 4, written.size() - 4) != 0)
        std::abort();
    return 0;
}
