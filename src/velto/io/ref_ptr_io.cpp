#include "velto/io/ref_ptr_io.h"

#include "velto/io/stream_log.h"

namespace velto::io {

namespace {

bool owned(IStream& in, const Object* object) { return static_cast<bool>(in.boost_registry().find_ptr(object)); }

void keep_owner(IStream& in, const Object* object, const stream::CountedOwner& owner)
{
    stream::BoostRegistry& owners = in.boost_registry();
    if (!owners.find_ptr(object))
        owners.register_shared(object, owners.find_shared(object), owner);
}

// A new object nobody owns (its count block was missing or damaged): the stream keeps it until
// it closes.
void adopt(IStream& in, Object* object)
{
    keep_owner(in, object, stream::CountedOwner(object, new PtrRefsImpl<Object>(object, 0, 0)));
}

}  // namespace

void write_counted(OStream& out, const Object* object, PtrRefs* refs)
{
    out.write_object(object);
    // The stored count is always 0: a reader's holders count afresh.
    restore_refs_count restore(refs);
    if (refs)
        refs->strong = 0;
    out.write_raw_object(refs ? refs->count_address() : nullptr, 4, count_block_tag);
}

stream::CountedOwner read_counted(IStream& in)
{
    Object* object = in.read_object();
    // A new count block may own the object only when nothing owns it yet. An object still loading
    // is owned by the record that loads it; a strong reference back to it would be a cycle.
    const bool adoptable = object && !in.is_loading(object) && !owned(in, object);
    RefsIoFactory<Object> factory(adoptable ? object : nullptr);
    void* count = nullptr;
    try {
        count = in.read_raw_object(&factory);
    } catch (...) {
        if (adoptable)
            adopt(in, object);
        throw;
    }
    PtrRefs* block = count ? PtrRefs::from_count(count) : nullptr;
    stream::CountedOwner result;
    if (block) {
        if (block->weak == 0)
            block->strong = 0;
        stream::CountedOwner holder(block->object, block);
        if (object && block->object == object)
            result = holder;
        else if (holder.refs()->weak == 1)  // a new block nobody else holds: it stays bound, so it stays alive
            in.keep_alive_list().push_back(boost::shared_ptr<void>(new stream::CountedOwner(holder)));
    }
    if (result) {
        keep_owner(in, object, result);
        return result;
    }
    if (adoptable && !owned(in, object))
        adopt(in, object);
    if (object || block) {
        stream_log::error("Counted pointer does not match its count block.");
        in.setstate(Stream::state_fail);
    }
    return {};
}

}  // namespace velto::io
