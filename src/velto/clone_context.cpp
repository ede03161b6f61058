#include "velto/clone_context.h"

#include <string>

namespace velto {

namespace {

CloneContext*& current()
{
    static CloneContext* context = nullptr;
    return context;
}

}  // namespace

CloneContext::CloneContext() : previous_(current())
{
    current() = this;
}

CloneContext::~CloneContext()
{
    current() = previous_;
}

void* CloneContext::find_copy(const void* source) const
{
    auto it = copies_.find(source);
    return it == copies_.end() ? nullptr : it->second;
}

CloneContext* current_clone_context()
{
    return current();
}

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
