#pragma once
// The replaceable allocation policy for raw blocks. Creating an allocator makes it current
// (the one it replaced becomes its next); destroying it restores its next. A default allocator
// over the global operators is made on first use, beneath any allocator installed before: the
// first one installed stays current.
#include <cstddef>

namespace velto {

class Allocator {
public:
    Allocator();
    virtual ~Allocator();
    Allocator(const Allocator&) = delete;
    Allocator& operator=(const Allocator&) = delete;

    // Storage from the current allocator; throws velto::Exception
    // "Allocator: Memory allocation failed." (through the throw hook) when it gives none.
    static void* allocate(std::size_t size);
    static void deallocate(void* storage);

    Allocator* next() const { return next_; }

protected:
    virtual void* do_allocate(std::size_t size);
    virtual void do_deallocate(void* storage);

private:
    struct Beneath {};
    // The default allocator: it goes to the bottom of the stack instead of the top.
    explicit Allocator(Beneath);
    static void ensure_default();

    Allocator* next_;
};

}  // namespace velto
