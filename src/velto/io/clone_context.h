#pragma once
// Deep copies of object graphs through the factory registry. Each polymorphic part is copied by
// the factory of its class; a context remembers every source already copied, so parts shared
// inside the graph stay shared in the copy and references back to an object under copy reach its
// copy. A copy constructor copies each of its polymorphic parts with `clone_part`, or with
// `clone_shared` for parts held by Boost shared pointers.
#include "velto/io/factory.h"

#include <boost/shared_ptr.hpp>

#include <optional>
#include <string_view>
#include <unordered_map>

namespace velto {

class CloneContext {
public:
    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    // The copy already made of the source (by factory address), or none.
    void* find_copy(const void* source) const;
    void record(const void* source, void* copy) { copies_[source] = copy; }
    void forget(const void* source) { copies_.erase(source); }

    // The shared owner of a copy (by factory address) made by `clone_shared`, or none.
    boost::shared_ptr<void> find_owner(const void* copy) const;
    void record_owner(const void* copy, boost::shared_ptr<void> owner) { owners_[copy] = std::move(owner); }

private:
    std::unordered_map<const void*, void*> copies_;
    std::unordered_map<const void*, boost::shared_ptr<void>> owners_;
    CloneContext* previous_;
};

// The context of the clone in progress, or none.
CloneContext* current_clone_context();

// Copies the source (by factory address) with the factory registered under `type_name`, in the
// context. FactoryExc when no factory (or no storage) is found.
void* clone_object(const void* source, std::string_view type_name, CloneContext& context);
// The same in a new context made current for the duration.
void* clone(const void* source, std::string_view type_name);

// Typed front ends; the type name is the registered class name of the source's dynamic type.
template <class T>
T* clone_object(const T* source, CloneContext& context)
{
    return from_factory_address<T>(clone_object(factory_address(source), class_name_of(*source), context));
}

template <class T>
T* clone(const T* source)
{
    return from_factory_address<T>(clone(factory_address(source), class_name_of(*source)));
}

// What a copy constructor does for one polymorphic part: none stays none; inside a clone the part
// already copied is reused, else copied in the current context; outside one a new clone starts.
template <class T>
T* clone_part(const T* part)
{
    if (!part)
        return nullptr;
    CloneContext* context = current_clone_context();
    if (!context)
        return clone(part);
    if (void* copy = context->find_copy(factory_address(part)))
        return from_factory_address<T>(copy);
    return clone_object(part, *context);
}

// The same for a part held by shared pointers: every holder of one part in a clone shares one
// copy. Outside a clone, the call is a clone of its own.
template <class T>
boost::shared_ptr<T> clone_shared(const boost::shared_ptr<T>& part)
{
    if (!part)
        return {};
    std::optional<CloneContext> own;
    CloneContext* context = current_clone_context();
    if (!context)
        context = &own.emplace();
    if (void* copy = context->find_copy(factory_address(part.get())))
        if (boost::shared_ptr<void> owner = context->find_owner(copy))
            return boost::shared_ptr<T>(owner, from_factory_address<T>(copy));
    boost::shared_ptr<T> copy(clone_object(part.get(), *context));
    context->record_owner(factory_address(copy.get()), copy);
    return copy;
}

}  // namespace velto
