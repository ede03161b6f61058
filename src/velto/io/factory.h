#pragma once
// Process-wide registry of factories keyed by class name. Object streams recreate objects by the
// class name stored in a file; the clone context copies polymorphic parts by their class name.
//
// Class names are part of the file format and are registered as literal strings, spelled the way
// stored files spell them ("class velto::g::Controller", "struct ..."). One line registers a class:
//
//     static const velto::Factory<Controller> controller_factory("class velto::g::Controller");
//
// Put that line in a source file the program links anyway (the one with the class's methods):
// a static library drops object files nobody references, and their registrations with them.
#include "velto/errors/exception.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace velto {

namespace io {
class Object;
}

// Objects travel through the untyped factory interface as one agreed address: classes derived from
// io::Object as their io::Object base, every other class as itself.
template <class T>
void* factory_address(T* object)
{
    auto* mutable_object = const_cast<std::remove_const_t<T>*>(object);
    if constexpr (std::is_base_of_v<io::Object, std::remove_const_t<T>>)
        return static_cast<void*>(static_cast<io::Object*>(mutable_object));
    else
        return static_cast<void*>(mutable_object);
}

template <class T>
T* from_factory_address(void* address)
{
    if constexpr (std::is_base_of_v<io::Object, T>)
        return static_cast<T*>(static_cast<io::Object*>(address));
    else
        return static_cast<T*>(address);
}

class AbstractFactory {
public:
    // Registers the factory under the name; an empty name leaves it unregistered.
    explicit AbstractFactory(std::string name);
    virtual ~AbstractFactory();
    AbstractFactory(const AbstractFactory&) = delete;
    AbstractFactory& operator=(const AbstractFactory&) = delete;

    // Raw storage for one object, not constructed (released with `release_storage`).
    virtual void* allocate() = 0;
    // Destroys an object this factory made; none is ignored.
    virtual void destroy(void* object) = 0;
    // A new default-constructed object.
    virtual void* create() = 0;
    // Copy-constructs the source into storage from `allocate` and returns the object.
    virtual void* uninitialized_copy(void* storage, const void* source) = 0;

    // Bytes `create` provides: the most a raw block read into created storage may fill.
    virtual std::size_t object_size() const = 0;
    // The object address an object constructed in `storage` will have.
    virtual void* address_in(void* storage) const { return storage; }
    // Gives back storage from `allocate` whose object was never constructed.
    virtual void release_storage(void* storage);
    // Whether `create` makes io::Object instances (and not raw storage or other classes).
    virtual bool makes_objects() const { return false; }

    const std::string& name() const { return name_; }
    AbstractFactory* next() const { return next_; }

protected:
    // Also makes the factory the one found for the C++ type (see `registered_class_name`).
    void register_type(const std::type_info& type);

private:
    std::string name_;
    AbstractFactory* next_ = nullptr;
    const std::type_info* type_ = nullptr;
};

// The newest factory registered under the name or, failing that, under its short namespace form.
AbstractFactory* find_factory(std::string_view name);
// Rewrites long namespace spellings ("graphics::") to short ones ("g::"); true when any changed.
bool normalize_factory_name(std::string& name);

// The registered class name of an object's dynamic type, or none when its class has no factory.
const std::string* registered_class_name(const std::type_info& type);
template <class T>
const std::string* registered_class_name(const T& object)
{
    return registered_class_name(typeid(object));
}
// The same for writers that must have the name: throws FactoryExc for an unregistered class.
const std::string& class_name_of(const std::type_info& type);
template <class T>
const std::string& class_name_of(const T& object)
{
    return class_name_of(typeid(object));
}

class FactoryExc : public Exception {
public:
    FactoryExc(std::string class_name, int code) : class_name_(std::move(class_name)), code_(code) {}
    const std::string& class_name() const { return class_name_; }
    int code() const { return code_; }
    const char* type_name() const noexcept override { return "class velto::FactoryExc"; }

protected:
    // "Factory<name> not found".
    void format_message(char* buffer) const override;

private:
    std::string class_name_;
    int code_;
};

[[noreturn]] void throw_factory_exception(const char* name);
[[noreturn]] void throw_factory_exception(const std::string& name);

// Marks a factory registered under an older spelling of a class name: it reads that name, while
// writers keep using the class's own factory name.
struct FactoryAlias {};
inline constexpr FactoryAlias factory_alias{};

// The factory of one class. `N` is the factory flavour of stored files; 3 is the only one.
template <class T, int N = 3>
class Factory : public AbstractFactory {
public:
    explicit Factory(std::string name) : AbstractFactory(std::move(name)) { register_type(typeid(T)); }
    Factory(std::string name, FactoryAlias) : AbstractFactory(std::move(name)) {}

    void* allocate() override { return ::operator new(sizeof(T)); }
    void destroy(void* object) override { delete from_factory_address<T>(object); }
    void* create() override { return factory_address(new T()); }
    void* uninitialized_copy(void* storage, const void* source) override
    {
        const T& from = *from_factory_address<T>(const_cast<void*>(source));
        return factory_address(::new (storage) T(from));
    }
    std::size_t object_size() const override { return sizeof(T); }
    bool makes_objects() const override { return std::is_base_of_v<io::Object, T>; }
    void* address_in(void* storage) const override { return factory_address(static_cast<T*>(storage)); }
};

}  // namespace velto
