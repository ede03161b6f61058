#pragma once
// The library's one way to throw: report the exception and its place to the throw hook, stop in
// the debugger when the hook asks, then throw.
#include <csignal>

#include "velto/exception.h"

namespace velto {

template <class E>
[[noreturn]] void hooked_throw(const throw_location& where, const E& exception)
{
    if (exception_hook(where, exception))
        std::raise(SIGTRAP);
    throw exception;
}

}  // namespace velto
