#pragma once
// The maker's counted pointer: an object pointer and a count block with a strong and a weak count.
// The strong count is the block's first word and its address is the block's address, because the
// count is what object streams store (a 4-byte raw block tagged "long").
#include "velto/io/factory.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace velto {

template <class T>
struct CheckedDeleter {
    void operator()(T* object) const
    {
        static_assert(sizeof(T) > 0, "deleting an incomplete type");
        delete object;
    }
};

// The count block. Standard layout, so the block and its strong count share one address.
class PtrRefs {
public:
    std::int32_t strong = 0;
    std::int32_t weak = 0;
    void* object = nullptr;
    // How the object and the block go (public: standard layout needs one access level).
    void (*dispose_)(PtrRefs*);
    void (*destroy_)(PtrRefs*);

    static PtrRefs* from_count(void* count) { return static_cast<PtrRefs*>(count); }
    void* count_address() { return &strong; }

    void add_ref()
    {
        ++strong;
        ++weak;
    }
    // Lowers both counts: the object goes with the last strong reference, the block with the last weak one.
    void release()
    {
        if (--strong == 0)
            dispose();
        if (--weak == 0)
            destroy_(this);
    }
    void dispose()
    {
        if (object)
            dispose_(this);
        object = nullptr;
    }

protected:
    using Fn = void (*)(PtrRefs*);
    using BlockFn = void (*)(PtrRefs*);
    PtrRefs(void* owned, std::int32_t strong_count, std::int32_t weak_count, Fn dispose_fn, BlockFn destroy_fn)
        : strong(strong_count), weak(weak_count), object(owned), dispose_(dispose_fn), destroy_(destroy_fn)
    {}
};
static_assert(std::is_standard_layout_v<PtrRefs>, "a block and its strong count must share one address");

// A count block owning one T (held by its factory address), deleted with D.
template <class T, class D = CheckedDeleter<T>>
class PtrRefsImpl : public PtrRefs {
public:
    PtrRefsImpl(T* owned, std::int32_t strong_count, std::int32_t weak_count)
        : PtrRefs(owned ? factory_address(owned) : nullptr, strong_count, weak_count, &dispose_object, &destroy_block)
    {}

private:
    static void dispose_object(PtrRefs* block) { D()(from_factory_address<T>(block->object)); }
    static void destroy_block(PtrRefs* block) { delete static_cast<PtrRefsImpl*>(block); }
};

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    // Takes ownership of a new object.
    explicit RefPtr(T* object) : object_(object), refs_(object ? new PtrRefsImpl<T>(object, 1, 1) : nullptr) {}
    // Shares a block, adding a reference.
    RefPtr(T* object, PtrRefs* refs) : object_(object), refs_(refs)
    {
        if (refs_)
            refs_->add_ref();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.object_, other.refs_) {}
    RefPtr(RefPtr&& other) noexcept
        : object_(std::exchange(other.object_, nullptr)), refs_(std::exchange(other.refs_, nullptr))
    {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get(), other.refs())
    {}
    RefPtr& operator=(RefPtr other) noexcept
    {
        std::swap(object_, other.object_);
        std::swap(refs_, other.refs_);
        return *this;
    }
    ~RefPtr() { reset(); }

    void reset()
    {
        object_ = nullptr;
        if (PtrRefs* refs = std::exchange(refs_, nullptr))
            refs->release();
    }

    T* get() const { return object_; }
    PtrRefs* refs() const { return refs_; }
    T& operator*() const { return *object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const T* object) const { return object_ == object; }
    bool operator==(const RefPtr& other) const { return object_ == other.object_; }

private:
    T* object_ = nullptr;
    PtrRefs* refs_ = nullptr;
};

// Puts a block's saved strong count back when a write leaves its scope, also by an exception.
class restore_refs_count {
public:
    explicit restore_refs_count(PtrRefs* refs) : refs_(refs), saved_(refs ? refs->strong : 0) {}
    ~restore_refs_count()
    {
        if (refs_)
            refs_->strong = saved_;
    }
    restore_refs_count(const restore_refs_count&) = delete;
    restore_refs_count& operator=(const restore_refs_count&) = delete;

private:
    PtrRefs* refs_;
    std::int32_t saved_;
};

// Hands out count blocks for the one object a counted-pointer reader has just read. Made on the
// stack for one read and never registered.
template <class T>
class RefsIoFactory : public AbstractFactory {
public:
    explicit RefsIoFactory(T* object) : AbstractFactory(std::string()), object_(object) {}

    void set_object(T* object) { object_ = object; }
    T* object() const { return object_; }

    void* allocate() override { return ::operator new(sizeof(PtrRefsImpl<T>)); }
    // Releases one reference of the block whose count address it is given. A block nobody has
    // taken yet never owned its object: it goes alone.
    void destroy(void* count) override
    {
        if (!count)
            return;
        PtrRefs* block = PtrRefs::from_count(count);
        if (block->weak == 0) {
            block->object = nullptr;
            block->destroy_(block);
            return;
        }
        block->release();
    }
    // A new block (both counts 0) owning the held object; returns its count's address.
    void* create() override { return (new PtrRefsImpl<T>(object_, 0, 0))->count_address(); }
    void* uninitialized_copy(void*, const void*) override
    {
        throw_factory_exception("m::Factory::uninitialized_copy(): The factory does not support this method.");
    }
    std::size_t object_size() const override { return sizeof(std::int32_t); }

private:
    T* object_;
};

}  // namespace velto
