#include "velto/io/clone_context.h"

#include <string>

namespace velto {

namespace {

// One per thread: scenes load (and copy their parts) on loader threads at the same time.
CloneContext*& current()
{
    static thread_local CloneContext* context = nullptr;
    return context;
}

}  // namespace

CloneContext::CloneContext() : previous_(current()) { current() = this; }

CloneContext::~CloneContext() { current() = previous_; }

void* CloneContext::find_copy(const void* source) const
{
    auto it = copies_.find(source);
    return it == copies_.end() ? nullptr : it->second;
}

boost::shared_ptr<void> CloneContext::find_owner(const void* copy) const
{
    auto it = owners_.find(copy);
    return it == owners_.end() ? boost::shared_ptr<void>() : it->second;
}

CloneContext* current_clone_context() { return current(); }

void* clone_object(const void* source, std::string_view type_name, CloneContext& context)
{
    AbstractFactory* factory = find_factory(type_name);
    if (!factory)
        throw_factory_exception(std::string(type_name));
    void* storage = factory->allocate();
    if (!storage)
        throw_factory_exception(factory->name());
    // Recorded before the copy runs, so parts leading back to the source find the copy under way.
    context.record(source, factory->address_in(storage));
    try {
        return factory->uninitialized_copy(storage, source);
    } catch (...) {
        context.forget(source);
        factory->release_storage(storage);
        throw;
    }
}

void* clone(const void* source, std::string_view type_name)
{
    CloneContext context;  // current for its lifetime; the previous one returns with its end
    return clone_object(source, type_name, context);
}

}  // namespace velto
