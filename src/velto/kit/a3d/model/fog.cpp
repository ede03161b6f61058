/*
 * Reads the fog's scene-file record field by field, in the order the header gives, straight into
 * the fog's members.
 */
#include "velto/kit/a3d/model/fog.h"

namespace velto::kit::a3d {

void Fog::read_record(io::IStream& in)
{
    std::int32_t version = 0;
    io::read_pod32(in, version);
    ControlledObjMixin::read(in);
    std::uint8_t enabled = enabled_;
    in.read_byte(enabled);
    // Any nonzero byte counts as enabled.
    enabled_ = enabled != 0;
    io::read_pod32(in, density_);
    std::uint32_t packed = colour_.ToInt();
    io::read_pod32(in, packed);
    colour_ = Kit::Color(static_cast<int>(packed));
}

}  // namespace velto::kit::a3d
