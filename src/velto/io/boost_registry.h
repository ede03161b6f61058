#pragma once
// Per-stream table from a raw object address to the shared owners made for it, so that an object
// read once is shared by every owner read later in the same stream, whether a counted pointer
// (RefPtr) or a Boost shared pointer asks for it.
#include "velto/memory/ref_ptr.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <utility>

namespace velto::io::stream {

// A counted owner of an untyped object: holds one reference of its count block.
class CountedOwner {
public:
    CountedOwner() = default;
    CountedOwner(void* object, PtrRefs* refs) : object_(object), refs_(refs)
    {
        if (refs_)
            refs_->add_ref();
    }
    CountedOwner(const CountedOwner& other) : CountedOwner(other.object_, other.refs_) {}
    CountedOwner& operator=(CountedOwner other) noexcept
    {
        std::swap(object_, other.object_);
        std::swap(refs_, other.refs_);
        return *this;
    }
    ~CountedOwner()
    {
        if (refs_)
            refs_->release();
    }
    void* object() const { return object_; }
    PtrRefs* refs() const { return refs_; }
    explicit operator bool() const { return refs_ != nullptr; }

private:
    void* object_ = nullptr;
    PtrRefs* refs_ = nullptr;
};

class BoostRegistry {
public:
    virtual ~BoostRegistry() = default;

    // Copies of the stored owners, or empty ones.
    CountedOwner find_ptr(const void* raw) const
    {
        auto it = entries_.find(raw);
        return it == entries_.end() ? CountedOwner() : it->second.counted;
    }
    boost::shared_ptr<void> find_shared(const void* raw) const
    {
        auto it = entries_.find(raw);
        return it == entries_.end() ? boost::shared_ptr<void>() : it->second.shared;
    }
    // Stores both owners of the object, replacing an earlier entry.
    void register_shared(const void* raw, boost::shared_ptr<void> shared, CountedOwner counted)
    {
        entries_[raw] = Entry{std::move(shared), std::move(counted)};
    }

    // Typed front ends: the counted pointer recorded for a shared pointer's object, and back.
    template <class T>
    static void lookup_ptr(RefPtr<T>& out, const BoostRegistry& registry, const boost::shared_ptr<T>& shared)
    {
        CountedOwner owner = registry.find_ptr(factory_address(shared.get()));
        out = owner ? RefPtr<T>(shared.get(), owner.refs()) : RefPtr<T>();
    }
    template <class T>
    static void lookup_shared(boost::shared_ptr<T>& out, const BoostRegistry& registry, const RefPtr<T>& counted)
    {
        boost::shared_ptr<void> shared = registry.find_shared(factory_address(counted.get()));
        out = shared ? boost::shared_ptr<T>(shared, counted.get()) : boost::shared_ptr<T>();
    }
    template <class T>
    static void register_shared(BoostRegistry& registry, const boost::shared_ptr<T>& shared, const RefPtr<T>& counted)
    {
        void* raw = factory_address(counted ? counted.get() : shared.get());
        registry.register_shared(raw, boost::shared_ptr<void>(shared, static_cast<void*>(shared.get())),
                                 CountedOwner(raw, counted.refs()));
    }

private:
    struct Entry {
        boost::shared_ptr<void> shared;
        CountedOwner counted;
    };
    std::map<const void*, Entry> entries_;
};

}  // namespace velto::io::stream
