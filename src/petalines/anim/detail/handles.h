#pragma once
// The board controllers reach views, the board control and the view grid through whatever handle
// their owners give: a reference, a plain pointer or a shared pointer.
#include <concepts>

namespace velto::petalines::detail {

template <class T>
requires requires(T& handle) { *handle; }
decltype(auto) deref(T& handle) { return *handle; }

template <class T>
requires(!requires(T & handle) { *handle; }) T& deref(T& object) { return object; }

// The address of the object behind any handle, null for an empty pointer.
template <class T>
auto* address_of(T& handle)
{
    if constexpr (requires { *handle; })
        return handle ? &*handle : nullptr;
    else
        return &handle;
}

}  // namespace velto::petalines::detail
