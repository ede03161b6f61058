#pragma once
// Counted pointers in object streams: an object record for the object, then a 4-byte raw block
// tagged "long" for the count block (stored as 0). Holders of one block write the same block id,
// so they read back sharing one block. Boost shared pointers travel in the same form, through a
// counted owner the stream keeps per object address.
//
// Readers keep every object they read alive until the stream is closed (through its shared-owner
// registry), so back-references inside one stream always reach a live object.
#include "velto/io/boost_registry.h"
#include "velto/io/factory.h"
#include "velto/io/stream.h"
#include "velto/memory/ref_ptr.h"

#include <boost/shared_ptr.hpp>

namespace velto::io {

constexpr std::string_view count_block_tag = "long";

// Reads an object and its count block; an owner of both, or empty for none or a damaged record
// (which also fails the stream).
stream::CountedOwner read_counted(IStream& in);
// Writes the object (under its registered class name) and its count block.
void write_counted(OStream& out, const Object* object, PtrRefs* refs);

template <class T>
void write_ref_ptr(OStream& out, const RefPtr<T>& pointer)
{
    static_assert(std::is_base_of_v<Object, T>, "counted pointers in streams hold io::Object classes");
    write_counted(out, pointer.get(), pointer.refs());
}

template <class T>
void read_ref_ptr(IStream& in, RefPtr<T>& pointer)
{
    static_assert(std::is_base_of_v<Object, T>, "counted pointers in streams hold io::Object classes");
    pointer.reset();
    stream::CountedOwner owner = read_counted(in);
    if (!owner)
        return;
    T* object = dynamic_cast<T*>(static_cast<Object*>(owner.object()));
    if (!object) {
        // An object of another class where this pointer's class was written: a damaged file.
        in.setstate(Stream::state_fail);
        return;
    }
    pointer = RefPtr<T>(object, owner.refs());
}

namespace detail {

// A count block that keeps a Boost shared pointer's object alive instead of owning it.
template <class T>
class SharedRefs : public PtrRefs {
public:
    explicit SharedRefs(const boost::shared_ptr<T>& shared)
        : PtrRefs(factory_address(shared.get()), 0, 0, &release_shared, &destroy_block), shared_(shared)
    {}

private:
    static void release_shared(PtrRefs* block) { static_cast<SharedRefs*>(block)->shared_.reset(); }
    static void destroy_block(PtrRefs* block) { delete static_cast<SharedRefs*>(block); }
    boost::shared_ptr<T> shared_;
};

}  // namespace detail

template <class T>
void write_shared_ptr(OStream& out, const boost::shared_ptr<T>& shared)
{
    RefPtr<T> counted;
    if (shared) {
        stream::BoostRegistry::lookup_ptr(counted, out.boost_registry(), shared);
        if (!counted) {
            counted = RefPtr<T>(shared.get(), new detail::SharedRefs<T>(shared));
            stream::BoostRegistry::register_shared(out.boost_registry(), shared, counted);
        }
    }
    write_ref_ptr(out, counted);
}

template <class T>
void read_shared_ptr(IStream& in, boost::shared_ptr<T>& shared)
{
    shared.reset();
    RefPtr<T> counted;
    read_ref_ptr(in, counted);
    if (!counted)
        return;
    stream::BoostRegistry::lookup_shared(shared, in.boost_registry(), counted);
    if (shared)
        return;
    shared = boost::shared_ptr<T>(counted.get(), [owner = counted](T*) mutable { owner.reset(); });
    stream::BoostRegistry::register_shared(in.boost_registry(), shared, counted);
}

// A plain object reference (no count block) read into a shared pointer. Every holder of one object
// read from the stream shares one owner, which the stream also keeps until it closes. None, or an
// object still loading (its own record owns it), gives an empty pointer; an object of another
// class fails the stream.
template <class T>
void read_shared_object(IStream& in, boost::shared_ptr<T>& shared)
{
    static_assert(std::is_base_of_v<Object, T>, "shared objects in streams hold io::Object classes");
    shared.reset();
    Object* object = in.read_object();
    if (!object || in.is_loading(object))
        return;
    stream::BoostRegistry& owners = in.boost_registry();
    if (!owners.find_ptr(object)) {
        boost::shared_ptr<Object> owner(object);
        stream::BoostRegistry::register_shared(owners, owner,
                                               RefPtr<Object>(object, new detail::SharedRefs<Object>(owner)));
    }
    T* typed = dynamic_cast<T*>(object);
    if (!typed) {
        in.setstate(Stream::state_fail);
        return;
    }
    RefPtr<T> counted(typed, owners.find_ptr(object).refs());
    stream::BoostRegistry::lookup_shared(shared, owners, counted);
    if (shared)
        return;
    shared = boost::shared_ptr<T>(typed, [owner = counted](T*) mutable { owner.reset(); });
    stream::BoostRegistry::register_shared(owners, shared, counted);
}

}  // namespace velto::io
