/*
 * Writes and reads one buyer's saved state behind a record version, with the fields in the same
 * order on both sides.
 */
#include "petalines/buyers/buyer_record.h"

#include "petalines/io/record_io.h"
#include "velto/io/ref_ptr_io.h"

namespace velto::petalines {

void write_buyer_record(io::OStream& out, const BuyerRecord& record)
{
    write_record_version(out);
    out.write_object(record.order.get());
    io::write_pod32(out, record.gold);
    out.write_string(record.look);
    io::write_pod32(out, record.arrival_timer);
    io::write_pod32(out, record.order_timer);
}

void read_buyer_record(io::IStream& in, BuyerRecord& record)
{
    read_record_version(in);
    // The pointer is emptied before the stream fills it, so that the reference read here starts
    // from no comb.
    record.order.reset();
    io::read_shared_object(in, record.order);
    io::read_pod32(in, record.gold);
    in.read_string(record.look);
    io::read_pod32(in, record.arrival_timer);
    io::read_pod32(in, record.order_timer);
}

}  // namespace velto::petalines
