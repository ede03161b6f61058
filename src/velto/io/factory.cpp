/*
 * Keeps process-wide tables that map class names and C++ types to factories. Constructing a named
 * factory registers it under its name, stacking it over any earlier factory of that name through
 * `next_`, and destroying it restores the factory it covered. `register_type` adds a factory to
 * the list for its C++ type, and writers take the name of the newest entry there. Lookups by name
 * fall back to the short namespace spelling, and the exception helpers raise FactoryExc for names
 * that are not found.
 */
#include "velto/io/factory.h"

#include <boost/core/demangle.hpp>

#include <cstdio>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace velto {

namespace {

struct FactoryTables {
    std::unordered_map<std::string, AbstractFactory*> by_name;
    // Every factory made for a C++ type, newest last.
    std::unordered_map<std::type_index, std::vector<AbstractFactory*>> by_type;
};

// Function-local, so factories of other libraries may register during static initialisation.
FactoryTables& tables()
{
    static FactoryTables t;
    return t;
}

}  // namespace

AbstractFactory::AbstractFactory(std::string name) : name_(std::move(name))
{
    if (name_.empty())
        return;
    // A new name takes the slot directly. A repeated name replaces the holder and remembers it:
    // after A and then B register "class X", lookups give B, and B's `next_` is A.
    auto [it, inserted] = tables().by_name.try_emplace(name_, this);
    if (!inserted) {
        next_ = it->second;
        it->second = this;
    }
}

AbstractFactory::~AbstractFactory()
{
    // `type_` is set only by `register_type`, so unnamed and alias factories skip this. An emptied
    // list is dropped, so `registered_class_name` reports no name.
    if (type_) {
        auto it = tables().by_type.find(std::type_index(*type_));
        if (it != tables().by_type.end()) {
            std::erase(it->second, this);
            if (it->second.empty())
                tables().by_type.erase(it);
        }
    }
    if (name_.empty())
        return;
    // Registrations are undone in reverse order, so this factory is the newest under its name.
    auto it = tables().by_name.find(name_);
    if (it == tables().by_name.end())
        return;
    // Puts back the factory this one covered, or removes the name when none was covered.
    if (next_)
        it->second = next_;
    else
        tables().by_name.erase(it);
}

void AbstractFactory::release_storage(void* storage) { ::operator delete(storage); }

void AbstractFactory::register_type(const std::type_info& type)
{
    // Only named factories enter the type list, so the names it yields are never empty.
    if (name_.empty())
        return;
    type_ = &type;
    tables().by_type[std::type_index(type)].push_back(this);
}

bool normalize_factory_name(std::string& name)
{
    static constexpr std::string_view forms[][2] = {
        {"windows::", "win::"},    {"graphics::", "g::"},   {"mathematics::", "math::"},
        {"scene_graph::", "sg::"}, {"direct3d::", "d3d::"},
    };
    bool changed = false;
    for (const auto& [long_form, short_form] : forms) {
        // Every occurrence is replaced, one long form after another. "class
        // velto::graphics::Controller" becomes "class velto::g::Controller".
        for (std::size_t at = name.find(long_form); at != std::string::npos; at = name.find(long_form, at)) {
            name.replace(at, long_form.size(), short_form);
            changed = true;
        }
    }
    return changed;
}

AbstractFactory* find_factory(std::string_view name)
{
    const auto& by_name = tables().by_name;
    // A copy, because the normalisation below rewrites the key in place.
    std::string key(name);
    if (auto it = by_name.find(key); it != by_name.end())
        return it->second;
    // A second lookup is tried only when the spelling actually changed.
    if (!normalize_factory_name(key))
        return nullptr;
    auto it = by_name.find(key);
    return it == by_name.end() ? nullptr : it->second;
}

const std::string* registered_class_name(const std::type_info& type)
{
    const auto& by_type = tables().by_type;
    auto it = by_type.find(std::type_index(type));
    if (it == by_type.end() || it->second.empty())
        return nullptr;
    // The back of the list is the most recently registered factory for the type.
    return &it->second.back()->name();
}

const std::string& class_name_of(const std::type_info& type)
{
    if (const std::string* name = registered_class_name(type))
        return *name;
    // Without a registered name, the message carries the demangled C++ type name.
    throw_factory_exception(boost::core::demangle(type.name()));
}

void FactoryExc::format_message(char* buffer) const
{
    // Writes at most 2048 bytes, including the terminator, so the caller's buffer must hold that
    // many.
    std::snprintf(buffer, 2048, "Factory<%s> not found", class_name_.c_str());
}

void throw_factory_exception(const char* name)
{
    // A null name is reported as an empty class name. Both overloads use code 0.
    hooked_throw({"..\\src\\velto\\AbstractFactory", 301, "velto::throw_factory_exception"},
                 FactoryExc(name ? name : "", 0));
}

void throw_factory_exception(const std::string& name)
{
    hooked_throw({"..\\src\\velto\\AbstractFactory", 306, "velto::throw_factory_exception"}, FactoryExc(name, 0));
}

}  // namespace velto
