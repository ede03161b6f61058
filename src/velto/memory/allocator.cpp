/*
 * Keeps allocators in a singly linked stack headed by g_current and joined by next_. allocate and
 * deallocate go to the top allocator, after ensuring the default allocator exists, which links
 * itself in at the bottom.
 */
#include "velto/memory/allocator.h"

#include "velto/errors/exception.h"

#include <new>

namespace velto {

namespace {

// Null until the first allocator is constructed.
Allocator* g_current = nullptr;

}  // namespace

Allocator::Allocator() : next_(g_current) { g_current = this; }

Allocator::Allocator(Beneath) : next_(nullptr)
{
    // Walks to the null end, so the default goes under every allocator already installed.
    Allocator** bottom = &g_current;
    while (*bottom)
        bottom = &(*bottom)->next_;
    *bottom = this;
}

// Made on first use and destroyed at exit.
void Allocator::ensure_default() { static Allocator default_allocator{Beneath{}}; }

Allocator::~Allocator()
{
    if (g_current == this)
        g_current = next_;
}

// The nothrow form returns null on failure, and allocate turns that into the exception.
void* Allocator::do_allocate(std::size_t size) { return ::operator new(size, std::nothrow); }

void Allocator::do_deallocate(void* storage) { ::operator delete(storage); }

void* Allocator::allocate(std::size_t size)
{
    ensure_default();
    void* storage = g_current ? g_current->do_allocate(size) : nullptr;
    if (!storage)
        hooked_throw(throw_location{"..\\src\\velto\\Allocator", 25, "velto::Allocator::allocate"},
                     Exception("Allocator: Memory allocation failed."));
    return storage;
}

void Allocator::deallocate(void* storage)
{
    ensure_default();
    if (g_current)
        g_current->do_deallocate(storage);
}

}  // namespace velto
